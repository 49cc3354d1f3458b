#pragma once

#include "platform/office/xlsx_writer.h"

#include <QByteArray>
#include <QSizeF>
#include <vector>

// How a sheet prints on A4: the page it takes, its scale, the breaks between its pages.
namespace office {

// The margins of every sheet, in inches (the spreadsheets' own defaults).
constexpr double kSideMarginInches = 0.7;
constexpr double kTopMarginInches = 0.75;
// The smallest print scale in per cent: the workbook's 11 points printed at 7.
constexpr int kReadableScale = 64;

// The printable width and height of an A4 page inside the margins, in points.
double printableWidth(bool landscape);
double printableHeight(bool landscape);

// How the columns from A to `lastColumn` print: portrait when they fit a portrait page at full
// size, else landscape scaled down to one page wide, but not below kReadableScale. Below it
// the columns after the first `repeatColumns` go over several pages in even runs, in order,
// each page beginning with those first columns again (`columnBreaks` the first column of each
// further run).
struct ColumnPrint {
    bool landscape = false;
    int scale = 100;
    std::vector<int> columnBreaks;
};
ColumnPrint printColumns(const Worksheet& sheet, int lastColumn, int repeatColumns);

// Fits the columns of a table to their values (fitColumns from `firstRow`); where the sheet
// would then not print at full size, the heading row wraps between its words, so that the
// columns are only as wide as their values and their headings' longest words.
void fitTableColumns(Worksheet& sheet, int firstColumn, int lastColumn, int firstRow,
                     int headingRow, int repeatColumns);

// A title in `row`, column A, wider than the columns from A to `lastColumn`: merged across them
// and wrapped, its row as high as its lines, so that it prints whole on the page.
void fitTitle(Worksheet& sheet, int row, int lastColumn);

// The page setup of a table: its columns as printColumns lays them, the heading rows on every
// page, the print area over the table. One page wide by fitting where no column breaks are
// needed, so a spreadsheet program refits it as the user widens a column.
PageSetup tablePageSetup(const Worksheet& sheet, const CellRange& table, int headingFirstRow,
                         int headingLastRow, int repeatColumns);

// The size a picture is drawn at in a sheet, in points: its pixels at its own resolution
// (96 dots per inch when it names none).
QSizeF picturePoints(const QByteArray& png);

// A picture inserted in column A at `row`, sized to print on one page of `setup`, at most at
// its own size on paper: the scale it is drawn at, and the setup with a page break before its row
// where it would begin too low on its page and the print area grown to hold it.
struct PicturePrint {
    double scale = 1.0;
    PageSetup setup;
};
PicturePrint fitPictureToPage(const Worksheet& sheet, const PageSetup& setup, int row,
                              const QSizeF& points);

} // namespace office
