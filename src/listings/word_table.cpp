#include "listings/word_table.h"

#include "platform/office/docx_table_fit.h"
#include "platform/table/environment.h"
#include "platform/table/in_stretches.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace listings {

namespace {

// Rows a thread lays out at a time, told as one step of the progress.
constexpr std::int64_t kBatch = core::Progress::kBatch;

} // namespace

// The listing's type letter picks the format, not the table column, which supplies just the
// decimals: 1234.5 with two decimals becomes "1234,50", without a thousands separator.
QString wordText(const table::Column& column, const table::Value& value, QChar type,
                 const QString& emptyDate) {
    switch (type.unicode()) {
    case u'C':
    case u'M':
        return value.toText().trimmed();
    case u'N':
    case u'F':
    case u'I':
    case u'Y':
    case u'B':
        return QString::number(value.toNumber(), 'f', column.decimals)
            .replace(QLatin1Char('.'), QLatin1Char(','));
    case u'D': {
        const QDate d = value.toDate();
        return d.isValid() ? table::Environment::formatDate(d) : emptyDate;
    }
    default:
        return {};
    }
}

office::DocxDocument wordTable(const table::WorkTable& result, const ListingColumns& columns,
                               const QString& rtyt, const core::Progress& progress) {
    office::DocxDocument doc;
    doc.addParagraph();
    doc.addParagraph(rtyt);
    doc.addParagraph();
    office::Table t;
    t.headingRow = true;
    t.headingShading = QStringLiteral("pct10");
    t.headingBold = false;
    const int count = result.columnCount();
    std::vector<QString> heading;
    for (int c = 0; c < count; ++c)
        heading.push_back(columns.descriptions.value(c));
    t.rows.push_back(std::move(heading));
    const QString emptyDate = table::Environment::formatDate(QDate());
    auto typeOf = [&columns](int c) {
        return c < columns.types.size() ? columns.types[c] : QChar(u' ');
    };
    const std::vector<int> rows = result.visibleRows();
    const auto total = static_cast<std::int64_t>(rows.size());
    progress.stage(kTableRowsStage, total);
    // The rows' cells on every core, a batch at a time. The batches done from the first on
    // are told in order, and whether to stop asked, on this thread (worker 0) as its own
    // batches end, and at the end.
    t.rows.resize(rows.size() + 1);
    const std::int64_t batches = (total + kBatch - 1) / kBatch;
    const auto finished = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(batches));
    std::int64_t told = 0;
    std::atomic<bool> stop{false};
    auto tell = [&] {
        try {
            while (told < batches && finished[static_cast<size_t>(told)].load())
                progress.advance(std::min(total, ++told * kBatch));
        } catch (...) {
            stop = true;
            throw;
        }
    };
    if (batches > 0)
        table::inPiecesOnWorkers(
            table::workersFor(total, kBatch), static_cast<int>(batches), batches,
            [&](int worker, int, std::int64_t batch, std::int64_t) {
                if (stop.load(std::memory_order_relaxed))
                    return;
                for (std::int64_t i = batch * kBatch; i < std::min(total, (batch + 1) * kBatch);
                     ++i) {
                    std::vector<QString>& cells = t.rows[static_cast<size_t>(i) + 1];
                    cells.reserve(static_cast<size_t>(count));
                    const int r = rows[static_cast<size_t>(i)];
                    for (int c = 0; c < count; ++c)
                        cells.push_back(
                            wordText(result.column(c), result.value(r, c), typeOf(c), emptyDate));
                }
                finished[static_cast<size_t>(batch)] = true;
                if (worker == 0)
                    tell();
            });
    tell();
    for (int c = 0; c < count; ++c)
        t.columnAlignments.push_back(typeOf(c) == u'N' ? office::Alignment::Right
                                                       : office::Alignment::Left);
    // Columns as wide as their values in the document's font across the page; a listing too
    // wide for a portrait page turns the page, and smaller type keeps its values whole.
    progress.stage(kColumnWidthsStage);
    const office::FontMetrics font = office::FontMetrics::forFamily(office::kDocumentFont);
    doc.setLandscape(office::fitToPage(t, font).landscape);
    doc.addTable(std::move(t));
    return doc;
}

} // namespace listings
