#include "listings/word_table.h"

#include "platform/office/docx_table_fit.h"
#include "platform/table/environment.h"

namespace listings {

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
    progress.stage(kTableRowsStage, static_cast<std::int64_t>(rows.size()));
    for (int r : rows) {
        std::vector<QString> cells;
        cells.reserve(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c)
            cells.push_back(wordText(result.column(c), result.value(r, c), typeOf(c), emptyDate));
        t.rows.push_back(std::move(cells));
        progress.tick(static_cast<std::int64_t>(t.rows.size() - 1));
    }
    for (int c = 0; c < count; ++c)
        t.columnAlignments.push_back(typeOf(c) == u'N' ? office::Alignment::Right
                                                       : office::Alignment::Left);
    // Columns as wide as their values in the document's font across the page; a listing too
    // wide for a portrait page turns the page, and smaller type keeps its values whole.
    progress.stage(kColumnWidthsStage);
    const office::FontMetrics font = office::FontMetrics::forFamily(office::kDocumentFont);
    const office::TableFit fit = office::fitTable(t, font);
    doc.setLandscape(fit.landscape);
    office::applyFit(t, font, fit);
    doc.addTable(std::move(t));
    return doc;
}

} // namespace listings
