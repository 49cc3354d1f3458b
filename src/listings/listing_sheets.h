#pragma once

#include "platform/core/job.h"
#include "platform/office/xlsx_writer.h"
#include "platform/table/work_table.h"

#include <QString>
#include <QStringList>

namespace listings {

// The listing columns as the outputs head and type them: the trimmed descriptions and the
// type letters of `szkielet` (or of `sprawdz`, which has the same columns), in column order.
struct ListingColumns {
    QStringList descriptions;
    QString types; // one letter per column: "C", "N", "D", ...
};
ListingColumns listingColumns(const table::WorkTable& fields);

inline const QString kSheetName = QStringLiteral("Arkusz1");
inline const QString kNumberFormat = QStringLiteral("#,##0.00");
inline const QString kExcelStatus =
    QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać..........");

// `program1`: the formatted sheet. A1 the title, row 3 "Lp" and the descriptions, from row 4
// the running number and the values by type, under every numeric column its =SUM with the
// value, "#,##0.00" from row 3 to two rows below the data. Columns past Z go on as AA, AB, ...
// Both sheets read their rows from `result` as they are written: it must outlive the workbook.
// The columns are measured under the stage kColumnWidthsStage of `progress`; the rows are
// counted as the workbook is saved.
office::XlsxWorkbook formattedSheet(const table::WorkTable& result, const ListingColumns& columns,
                                    const QString& rtyt, const core::Progress& progress = {});

// `program2`: the plain sheet. Row 1 the descriptions in bold, then the rows as stored.
office::XlsxWorkbook plainSheet(const table::WorkTable& result, const ListingColumns& columns,
                                const core::Progress& progress = {});

inline const QString kColumnWidthsStage = QStringLiteral("Dopasowanie szerokości kolumn");

} // namespace listings
