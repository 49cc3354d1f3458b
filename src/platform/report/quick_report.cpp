#include "platform/report/quick_report.h"

#include "platform/report/quick_report_internal.h"
#include "platform/table/environment.h"
#include "platform/table/in_stretches.h"
#include "platform/table/text.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QPageSize>

namespace report {

using namespace quick;

namespace {

constexpr std::int64_t kRowsAPiece = 4000;

// The texts a thread has met in a column, while they repeat: a name, a code or a place met
// again is the same text, made once.
struct KnownTexts {
    static constexpr int kTried = 1024; // texts looked up before the hits are judged
    QHash<QByteArrayView, QString> texts;
    int lookups = 0, hits = 0;
    bool kept = true;
};

// A text cell as the report shows it (reportText), from its stored bytes: decoded once, without
// the blanks that fill its field.
QString storedText(const table::ColumnStore& store, int row, KnownTexts& known) {
    std::string_view bytes = store.textBytes(static_cast<size_t>(row));
    while (!bytes.empty() && bytes.back() == ' ')
        bytes.remove_suffix(1);
    const QByteArrayView key(bytes.data(), static_cast<qsizetype>(bytes.size()));
    if (known.kept) {
        ++known.lookups;
        if (auto it = known.texts.constFind(key); it != known.texts.constEnd()) {
            ++known.hits;
            return *it;
        }
    }
    QString text = store.narrowText().decode(bytes);
    if (!text.isEmpty() && text.back().isSpace())
        text = table::trimEnd(text);
    if (known.kept) {
        known.texts.insert(key, text);
        // Texts that seldom repeat (streets, telephones) are not worth keeping.
        if (known.lookups == KnownTexts::kTried && known.hits < KnownTexts::kTried / 2) {
            known.kept = false;
            known.texts = {};
        }
    }
    return text;
}

} // namespace

QString reportText(const table::Column& column, const table::Value& value) {
    switch (value.kind()) {
    case table::Value::Kind::Null:
        return {};
    case table::Value::Kind::Text: {
        return table::trimEnd(value.toTextView());
    }
    case table::Value::Kind::Number:
        return table::Environment::formatNumber(value.toNumber(), column.decimals);
    case table::Value::Kind::Date:
        return value.toDate().isValid() ? table::Environment::formatDate(value.toDate())
                                        : QString();
    case table::Value::Kind::Logical:
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case table::Value::Kind::DateTime: {
        QDateTime dt = value.toDateTime();
        return dt.isValid() ? table::Environment::formatDate(dt.date()) + QLatin1Char(' ') +
                                  dt.time().toString(QStringLiteral("HH:mm:ss"))
                            : QString();
    }
    }
    return {};
}

QuickReport::QuickReport(std::vector<Column> columns, std::vector<QStringList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
    judgeOrientation();
}

void QuickReport::judgeOrientation() {
    // Judged from the texts' lengths, without fonts, so that the page setup is known before
    // anything is measured on a device: headings and totals are bold, about 0.68 em a letter;
    // cells about 0.52 em.
    double across = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
        qsizetype longest = 0;
        for (const auto& row : rows_) {
            if (static_cast<qsizetype>(c) < row.size())
                longest = std::max(longest, row[static_cast<qsizetype>(c)].size());
        }
        const qsizetype total = totals_.value(static_cast<qsizetype>(c)).size();
        across += std::max({columns_[c].heading.size() * 0.68, longest * 0.52, total * 0.68,
                            kMinColumnChars * 0.52}) *
                      kSmallestPoints +
                  kCellPaddingPt;
    }
    const QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMarginsMm,
                               QPageLayout::Millimeter);
    tooWideForPortrait_ = across > portrait.paintRect(QPageLayout::Point).width();
}

void QuickReport::setHeading(const QString& title, const QString& date) {
    title_ = title.trimmed();
    date_ = date.trimmed();
}

void QuickReport::setTotals(QStringList totals, const QString& label) {
    totals.resize(columnCount());
    if (std::all_of(totals.begin(), totals.end(), [](const QString& t) { return t.isEmpty(); }))
        totals.clear();
    totals_ = std::move(totals);
    totalsLabel_ = label;
    judgeOrientation();
}

QuickReport QuickReport::fromTable(const table::WorkTable& t) {
    std::vector<Column> columns;
    for (const auto& c : t.columns())
        columns.push_back({c.name, table::isNumericType(c.type)});
    // The cells of a long table made on several cores: the table is only read.
    const std::vector<int> visible = t.visibleRows();
    const auto count = static_cast<std::int64_t>(visible.size());
    std::vector<QStringList> rows(visible.size());
    table::inPieces(
        workers(static_cast<int>(count), kRowsPerThread),
        static_cast<int>((count + kRowsAPiece - 1) / kRowsAPiece), count,
        [&](int, std::int64_t begin, std::int64_t end) {
            std::vector<KnownTexts> known(static_cast<size_t>(t.columnCount()));
            for (auto i = static_cast<size_t>(begin); i < static_cast<size_t>(end); ++i) {
                QStringList cells;
                cells.reserve(t.columnCount());
                for (int c = 0; c < t.columnCount(); ++c) {
                    const table::ColumnStore& store = t.columnStore(c);
                    cells.append(store.isNarrowText()
                                     ? storedText(store, visible[i], known[static_cast<size_t>(c)])
                                     : reportText(t.column(c), t.value(visible[i], c)));
                }
                rows[i] = std::move(cells);
            }
        });
    QuickReport report(std::move(columns), std::move(rows));
    QStringList totals;
    for (int c = 0; c < t.columnCount(); ++c)
        totals.append(table::isNumericType(t.column(c).type)
                          ? reportText(t.column(c), table::Value::number(t.sum(c)))
                          : QString());
    report.setTotals(std::move(totals));
    return report;
}

QPageLayout QuickReport::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4),
                       isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait, kMarginsMm,
                       QPageLayout::Millimeter);
}

QFont QuickReport::font() const {
    QFont f;
    if (isWide()) {
        // Asked for by name; the font database falls back to the nearest sans serif it has.
        f.setFamilies({QStringLiteral("Arial CE"), QStringLiteral("Arial"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        f.setPointSizeF(8);
    } else {
        f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                       QStringLiteral("DejaVu Sans")});
        f.setPointSizeF(10);
    }
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QFont QuickReport::styled(const QFont& body, Style style) {
    QFont f = body;
    if (style == Style::Body)
        return f;
    f.setBold(true);
    if (style == Style::Title)
        f.setPointSizeF(body.pointSizeF() * 1.5);
    return f;
}

} // namespace report
