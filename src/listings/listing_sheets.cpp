/*
 * Turns a listing result into a workbook, either numbered and totalled by column type or with the
 * values as they are stored. The column descriptions and type letters are read beforehand and
 * matched to the result's columns by position. Headings go into the sheet at once, but the data
 * rows are handed over as a callback that reads the result later, so the result must stay alive
 * and unchanged until the workbook is written. Column widths and page setup come last, once
 * headings and rows are in place.
 */
#include "listings/listing_sheets.h"

#include "platform/office/cell_address.h"
#include "platform/office/sheet_print.h"
#include "platform/table/text.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace listings {

namespace {

constexpr double kPoints = 10;
constexpr int kHeadingRow = 2; // row 3
constexpr int kFirstDataRow = 3;

// Type letters may run out before the result's columns do. A column past the end counts as blank,
// which gives it neither values nor a total in the formatted sheet.
QChar typeAt(const ListingColumns& columns, int c) {
    return c < columns.types.size() ? columns.types[c] : QChar(u' ');
}

void headingRow(office::Worksheet& sheet, int row, int lastColumn) {
    const office::CellRange range{row, 0, row, lastColumn};
    sheet.setBold(range);
    sheet.setFontSize(range, kPoints);
}

} // namespace

ListingColumns listingColumns(const table::WorkTable& fields) {
    ListingColumns out;
    const int opis = fields.requireColumn(QStringLiteral("opis"));
    const int typ = fields.requireColumn(QStringLiteral("typ_pola"));
    for (int r = 0; r < fields.rowCount(); ++r) {
        out.descriptions.append(fields.value(r, opis).toText().trimmed());
        const QString letter = fields.value(r, typ).toText().trimmed().toUpper();
        // A missing letter becomes a space so that positions stay in step with the columns: "C",
        // "" and "N" give "C N", and the "N" is still found at index 2.
        out.types.append(letter.isEmpty() ? QChar(u' ') : letter[0]);
    }
    return out;
}

office::XlsxWorkbook formattedSheet(const table::WorkTable& result, const ListingColumns& columns,
                                    const QString& rtyt, const core::Progress& progress) {
    office::XlsxWorkbook book;
    office::Worksheet& sheet = book.addSheet(kSheetName);
    sheet.setGridlinesShown(true);
    const int count = result.columnCount();

    sheet.setText(0, 0, rtyt);
    sheet.setBold({0, 0, 0, 0});
    sheet.setFontSize({0, 0, 1, 0}, kPoints);

    sheet.setText(kHeadingRow, 0, QStringLiteral("Lp"));
    for (int c = 0; c < count; ++c)
        sheet.setText(kHeadingRow, c + 1, columns.descriptions.value(c));
    // "Lp" takes column 0 and moves the result's columns one to the right, so the last heading is
    // at `count`, not `count - 1`.
    headingRow(sheet, kHeadingRow, count);

    // The rows are made as the sheet is measured and written, straight from the result.
    auto rows = std::make_shared<const std::vector<int>>(result.visibleRows());
    const int number = static_cast<int>(rows->size());
    // The callback outlives this function: it shares the row list and owns a copy of the type
    // letters, but holds `result` only by reference. The row count is fixed here, from the rows
    // visible now.
    sheet.setProducedRows(
        kFirstDataRow, number, count + 1,
        [&result, rows, types = columns.types,
         count](int i, std::vector<office::Worksheet::ProducedCell>& cells) {
            const int r = (*rows)[static_cast<size_t>(i)];
            cells.push_back({0, static_cast<double>(i + 1)});
            for (int c = 0; c < count; ++c) {
                const QChar type = c < types.size() ? types[c] : QChar(u' ');
                switch (type.unicode()) {
                case u'C':
                    cells.push_back({c + 1, result.value(r, c).toText().trimmed()});
                    break;
                case u'N':
                    cells.push_back({c + 1, result.number(r, c)});
                    break;
                case u'D':
                    // An invalid date is written as a single space, where the plain sheet writes
                    // no cell.
                    if (const QDate d = result.date(r, c); d.isValid())
                        cells.push_back({c + 1, d});
                    else
                        cells.push_back({c + 1, QStringLiteral(" ")});
                    break;
                default:
                    break; // other types leave the cell empty
                }
            }
        });
    // The formulas below need their values now, before the rows are produced, so the sums are
    // taken separately over the same visible rows.
    std::vector<double> sums(static_cast<size_t>(count), 0.0);
    for (int c = 0; c < count; ++c)
        if (typeAt(columns, c) == u'N')
            for (int r : *rows)
                sums[static_cast<size_t>(c)] += result.number(r, c);
    // With 5 visible rows the data takes rows 3 to 7 counted from 0, `totals` is 8 and `lastData`
    // is 7. With none, `totals` is 3 and `lastData` falls on the heading row.
    const int row = kFirstDataRow + number;
    const int totals = row; // the row under the last data row
    const int lastData = row - 1;
    for (int c = 0; c < count; ++c) {
        if (typeAt(columns, c) != u'N')
            continue;
        const int column = c + 1;
        // Two rows below the data, as far as the sheet goes: a listing that fills it to its
        // totals row is not refused for the format.
        if (number > 0)
            sheet.setNumberFormat(
                {kHeadingRow, column, std::min(lastData + 2, office::kSheetRows - 1), column},
                kNumberFormat);
        // The range starts at the heading, whose text SUM ignores. This keeps it valid for an
        // empty listing: the second result column then gets =SUM(C3:C3) instead of a range
        // reaching into its own totals cell. With 5 rows it is =SUM(C3:C8), placed in C9.
        sheet.setFormula(
            totals, column,
            {QStringLiteral("=SUM(%1:%2)")
                 .arg(office::cellName(kHeadingRow, column), office::cellName(lastData, column)),
             sums[static_cast<size_t>(c)]});
        sheet.setBold({totals, column, totals, column});
        sheet.setFontSize({totals, column, totals, column}, kPoints);
    }
    // Every column fitted, "Lp" too; the title runs over the empty cells beside it, or wraps
    // across the columns of the first page where it is longer.
    progress.stage(kColumnWidthsStage);
    office::fitTableColumns(sheet, 0, count, kHeadingRow, kHeadingRow, 1);
    const office::PageSetup setup =
        office::tablePageSetup(sheet, {0, 0, totals, count}, kHeadingRow, kHeadingRow, 1);
    // Without a page break the title may use the columns up to `count`; with a first break at
    // column 6 it stops at column 5.
    office::fitTitle(sheet, 0, setup.columnBreaks.empty() ? count : setup.columnBreaks.front() - 1);
    sheet.setPageSetup(setup);
    sheet.freezePanes(kFirstDataRow, 0);
    return book;
}

// Cells follow the kind of each stored value here, not the type letters, so a column may mix
// kinds. There is no title, running number or total, and the result's column 0 is the sheet's
// column 0.
office::XlsxWorkbook plainSheet(const table::WorkTable& result, const ListingColumns& columns,
                                const core::Progress& progress) {
    office::XlsxWorkbook book;
    office::Worksheet& sheet = book.addSheet(kSheetName);
    const int count = result.columnCount();
    for (int c = 0; c < count; ++c)
        sheet.setText(0, c, columns.descriptions.value(c));
    if (count > 0)
        headingRow(sheet, 0, count - 1);
    auto rows = std::make_shared<const std::vector<int>>(result.visibleRows());
    sheet.setProducedRows(
        1, static_cast<int>(rows->size()), count,
        [&result, rows, count](int i, std::vector<office::Worksheet::ProducedCell>& cells) {
            const int r = (*rows)[static_cast<size_t>(i)];
            for (int c = 0; c < count; ++c) {
                const table::Value v = result.value(r, c);
                switch (v.kind()) {
                case table::Value::Kind::Text:
                    // Leading blanks are kept, unlike in the formatted sheet, which trims both
                    // ends.
                    cells.push_back({c, table::trimEnd(v.toText())});
                    break;
                case table::Value::Kind::Number:
                    cells.push_back({c, v.toNumber()});
                    break;
                case table::Value::Kind::Date:
                    if (v.toDate().isValid())
                        cells.push_back({c, v.toDate()});
                    break;
                case table::Value::Kind::Logical:
                    cells.push_back({c, v.toBool() ? QStringLiteral("T") : QStringLiteral("F")});
                    break;
                case table::Value::Kind::DateTime:
                    if (v.toDateTime().isValid())
                        cells.push_back({c, v.toDateTime().date()});
                    break;
                case table::Value::Kind::Null:
                    break;
                }
            }
        });
    const int row = 1 + static_cast<int>(rows->size());
    // Without columns there is nothing to fit, and `count - 1` would be -1 as the last column.
    if (count > 0) {
        progress.stage(kColumnWidthsStage);
        office::fitTableColumns(sheet, 0, count - 1, 0, 0, 0);
        sheet.setPageSetup(
            office::tablePageSetup(sheet, {0, 0, std::max(row - 1, 0), count - 1}, 0, 0, 0));
        sheet.freezePanes(1, 0);
    }
    return book;
}

} // namespace listings
