#include "platform/report/quick_report.h"

#include "platform/report/quick_report_internal.h"
#include "platform/table/environment.h"
#include "platform/table/text.h"

#include <QDateTime>
#include <QPageSize>

namespace report {

using namespace quick;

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
    // Judged from the texts' lengths, without fonts, so that the page setup is known before
    // anything is measured on a device: headings are bold capitals, about 0.68 em a letter;
    // cells about 0.52 em.
    double across = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
        qsizetype longest = 0;
        for (const auto& row : rows_) {
            if (static_cast<qsizetype>(c) < row.size())
                longest = std::max(longest, row[static_cast<qsizetype>(c)].size());
        }
        across +=
            std::max({columns_[c].heading.size() * 0.68, longest * 0.52, kMinColumnChars * 0.52}) *
                kSmallestPoints +
            kCellPaddingPt;
    }
    const QPageLayout portrait(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMarginsMm,
                               QPageLayout::Millimeter);
    tooWideForPortrait_ = across > portrait.paintRect(QPageLayout::Point).width();
}

QuickReport QuickReport::fromTable(const table::WorkTable& t) {
    std::vector<Column> columns;
    for (const auto& c : t.columns())
        columns.push_back({c.name, table::isNumericType(c.type)});
    // The cells of a long table made on several cores: the table is only read.
    const std::vector<int> visible = t.visibleRows();
    std::vector<QStringList> rows(visible.size());
    inStretches(static_cast<int>(visible.size()), kRowsPerThread, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            QStringList cells;
            cells.reserve(t.columnCount());
            for (int c = 0; c < t.columnCount(); ++c)
                cells.append(reportText(t.column(c), t.value(visible[static_cast<size_t>(i)], c)));
            rows[static_cast<size_t>(i)] = std::move(cells);
        }
    });
    return QuickReport(std::move(columns), std::move(rows));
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

} // namespace report
