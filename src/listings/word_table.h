#pragma once

#include "listings/listing_sheets.h"
#include "platform/office/docx_writer.h"
#include "platform/table/work_table.h"

namespace listings {

inline const QString kWordStatus =
    QStringLiteral("Trwa uruchamianie MS Word.......... proszę czekać..........");

// A value as Word shows it in a table or a letter, by the listing column's type: text trimmed,
// a number with its column's decimals and the decimal comma, a date dd-mm-yyyy. An empty date
// gives `emptyDate`; other types give nothing.
QString wordText(const table::Column& column, const table::Value& value, QChar type,
                 const QString& emptyDate);

// `merge211`: an empty paragraph, the title, an empty paragraph and the table: the
// descriptions in a heading row shaded 10 per cent, then one row per result row. The rows laid
// out are counted to `progress` (kTableRowsStage), then the columns fitted.
office::DocxDocument wordTable(const table::WorkTable& result, const ListingColumns& columns,
                               const QString& rtyt, const core::Progress& progress = {});

inline const QString kTableRowsStage = QStringLiteral("Przygotowanie wierszy tabeli");

} // namespace listings
