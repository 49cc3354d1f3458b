/*
 * Works out, in points, how a sheet's columns, title and pictures fit on A4 pages. printColumns
 * chooses the orientation, scale and column breaks from the column widths; fitTableColumns asks it
 * whether the heading has to wrap, and tablePageSetup puts its answer into a PageSetup.
 * fitPictureToPage takes such a setup and returns a changed copy. The fitting of columns and title
 * alters the sheet's widths, merges and row heights, so it belongs before the page setup and the
 * picture, which are reckoned from them.
 */
#include "platform/office/sheet_print.h"

#include "platform/office/docx_writer.h"
#include "platform/office/font_metrics.h"

#include <algorithm>
#include <cmath>

namespace office {

namespace {

// The height of a row of the workbook's font, in points.
constexpr double kRowPoints = 15;
// A4 is 210 by 297 mm: 210 / 25.4 * 72 = 595.28 and 297 / 25.4 * 72 = 841.89.
constexpr double kA4ShortPoints = 595.28;
constexpr double kA4LongPoints = 841.89;

// Both ends are counted, and a `last` below `first` gives 0, as for the repeated columns when
// there are none.
double widthOf(const Worksheet& sheet, int first, int last,
               double (*pointsOf)(double) = columnPoints) {
    double points = 0;
    for (int c = first; c <= last; ++c)
        points += pointsOf(sheet.columnWidth(c));
    return points;
}

int scaleFor(double printable, double needed) {
    if (needed <= printable)
        return 100;
    // Rounded down, so the scaled columns do not pass the margin: 741 points of room for 1000 give
    // 74. The floor of 10 means that something extremely wide may still not fit.
    return std::max(10, static_cast<int>(std::floor(100 * printable / needed)));
}

// Dots per inch of a PNG from its pHYs chunk; 96 when it has none.
double pngDotsPerInch(const QByteArray& png) {
    // PNG numbers are big-endian. Without the cast a byte above 0x7F could be sign-extended and
    // spoil the higher bits.
    auto be32 = [&png](qsizetype at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    // Chunks follow the 8-byte signature, each with 4 bytes of length, 4 of type, the data and 4
    // of checksum, so none takes fewer than 12.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const quint32 length = be32(at);
        const QByteArray type = png.mid(at + 4, 4);
        // A pHYs chunk has to stand before the image data, so the search ends there; a length
        // greater than the whole file ends it too.
        if (type == "IDAT" || length > quint32(png.size()))
            break;
        // The data begins at `at` + 8 with the horizontal density, then the vertical one, then the
        // unit, where 1 means the metre. 3780 dots per metre give 3780 * 0.0254 = 96.01 per inch;
        // only the horizontal density is used.
        if (type == "pHYs" && length >= 9 && at + 17 <= png.size() &&
            static_cast<unsigned char>(png[at + 16]) == 1) {
            const double dpi = be32(at + 8) * 0.0254;
            if (dpi >= 10 && dpi <= 10000)
                return dpi;
        }
        at += 12 + qsizetype(length);
    }
    return 96;
}

} // namespace

double printableWidth(bool landscape) {
    // Two margins of 0.7 inch take 100.8 points, which leaves 494.48 in portrait and 741.09 in
    // landscape.
    return (landscape ? kA4LongPoints : kA4ShortPoints) - 2 * 72 * kSideMarginInches;
}

double printableHeight(bool landscape) {
    return (landscape ? kA4ShortPoints : kA4LongPoints) - 2 * 72 * kTopMarginInches;
}

ColumnPrint printColumns(const Worksheet& sheet, int lastColumn, int repeatColumns) {
    ColumnPrint out;
    const double total = widthOf(sheet, 0, lastColumn);
    if (total <= printableWidth(false))
        return out;
    out.landscape = true;
    const double width = printableWidth(true);
    out.scale = scaleFor(width, total);
    // At most `lastColumn` columns repeat, so at least one is left to spread over the pages.
    const int kept = std::clamp(repeatColumns, 0, lastColumn);
    const int others = lastColumn + 1 - kept;
    // A single remaining column cannot be split, so its scale stands even below the readable one.
    if (out.scale >= kReadableScale || others < 2)
        return out;
    const double repeated = widthOf(sheet, 0, kept - 1);
    // The fewest even runs whose widest page prints at a readable scale.
    for (int parts = 2; parts <= others; ++parts) {
        // Rounded up, so the last run may be shorter: 10 columns in 4 parts give runs of 3, 3, 3
        // and 1. With one repeated column the breaks are then at 4, 7 and 10.
        const int each = (others + parts - 1) / parts;
        double widest = 0;
        std::vector<int> breaks;
        for (int first = kept; first <= lastColumn; first += each) {
            if (first > kept)
                breaks.push_back(first);
            widest = std::max(
                widest, repeated + widthOf(sheet, first, std::min(lastColumn, first + each - 1)));
        }
        const int scale = scaleFor(width, widest);
        // With as many parts as columns each page holds one of them; no finer split exists, so
        // that result is taken at any scale.
        if (scale >= kReadableScale || parts == others) {
            out.scale = scale;
            out.columnBreaks = std::move(breaks);
            return out;
        }
    }
    return out;
}

void fitTableColumns(Worksheet& sheet, int firstColumn, int lastColumn, int firstRow,
                     int headingRow, int repeatColumns) {
    // The rows other than the heading are measured once: wrapping the heading changes only it.
    std::vector<double> body =
        sheet.widestPixels(firstColumn, lastColumn, firstRow, headingRow - 1);
    const std::vector<double> below =
        sheet.widestPixels(firstColumn, lastColumn, std::max(firstRow, headingRow + 1));
    for (size_t c = 0; c < body.size(); ++c)
        body[c] = std::max(body[c], below[c]);
    // Runs once with the heading on one line and again after it wraps; the widths of the other
    // rows are reused.
    auto fitWithHeading = [&] {
        std::vector<double> widest = body;
        if (headingRow >= firstRow) {
            const auto heading =
                sheet.widestPixels(firstColumn, lastColumn, headingRow, headingRow);
            for (size_t c = 0; c < widest.size(); ++c)
                widest[c] = std::max(widest[c], heading[c]);
        }
        sheet.setFittedWidths(firstColumn, widest);
    };
    fitWithHeading();
    // The scale comes from the widths already set on the sheet, so the first fit has to precede
    // this. A table that fits a landscape page at full size also leaves the heading unwrapped.
    if (printColumns(sheet, lastColumn, repeatColumns).scale >= 100)
        return;
    sheet.setWrapped({headingRow, firstColumn, headingRow, lastColumn});
    fitWithHeading();
    // The height depends on where the words break, so the final widths have to be set first.
    sheet.fitRowHeight(headingRow);
}

void fitTitle(Worksheet& sheet, int row, int lastColumn) {
    const auto title = sheet.cellAt(row, 0);
    if (!title || lastColumn < 1)
        return;
    const FontMetrics font = FontMetrics::forFamily(kDocumentFont);
    const double points = title->style.fontSize > 0 ? title->style.fontSize : 11;
    const double width = font.width(Worksheet::shownText(*title), points, title->style.bold);
    // Measured against the narrowest drawing of the columns with a tenth held back: over 300
    // points of columns, a title wider than 270 is wrapped.
    if (width <= widthOf(sheet, 0, lastColumn, narrowColumnPoints) * 0.9)
        return;
    sheet.mergeAcross(row, 0, lastColumn);
    sheet.setWrapped({row, 0, row, 0});
    sheet.fitRowHeight(row);
}

PageSetup tablePageSetup(const Worksheet& sheet, const CellRange& table, int headingFirstRow,
                         int headingLastRow, int repeatColumns) {
    const ColumnPrint columns = printColumns(sheet, table.lastColumn, repeatColumns);
    PageSetup setup;
    setup.landscape = columns.landscape;
    // Without breaks the computed scale is not passed on, since fitting to one page wide settles
    // it; with breaks the pages need the fixed scale.
    if (columns.columnBreaks.empty()) {
        setup.fitToWidth = 1;
    } else {
        setup.scale = columns.scale;
        setup.columnBreaks = columns.columnBreaks;
        setup.repeatColumns = repeatColumns;
        setup.acrossFirst = true;
    }
    setup.printArea = table;
    setup.repeatFirstRow = headingFirstRow;
    setup.repeatLastRow = headingLastRow;
    return setup;
}

QSizeF picturePoints(const QByteArray& png) {
    const QSize pixels = pngSize(png);
    if (pixels.isEmpty())
        return {};
    const double dpi = pngDotsPerInch(png);
    // A picture 960 pixels wide at 96 dots per inch takes 960 * 72 / 96 = 720 points.
    return {pixels.width() * 72.0 / dpi, pixels.height() * 72.0 / dpi};
}

PicturePrint fitPictureToPage(const Worksheet& sheet, const PageSetup& setup, int row,
                              const QSizeF& points) {
    PicturePrint out;
    out.setup = setup;
    // Dropped even when there is no picture to place; the sizes below are reckoned from
    // `setup.scale`.
    out.setup.fitToWidth = 0;
    if (points.isEmpty())
        return out;
    // At 50 per cent a page holds twice its height in sheet points, 733.89 / 0.5 = 1467.78 in
    // portrait. The floor of 10 also keeps the divisions below away from zero.
    const double scale = std::max(setup.scale, 10) / 100.0;
    // A page's room in the sheet's own points, below the rows repeated on it.
    const double pageHeight = printableHeight(setup.landscape) / scale;
    double repeated = 0;
    for (int r = setup.repeatFirstRow; r >= 0 && r <= setup.repeatLastRow; ++r)
        repeated += sheet.rowHeight(r);
    // The columns a page holds as the widest drawing program draws them, up to the first
    // break; the picture within them as the narrowest does, so it lies inside in both.
    const double pageWidth = printableWidth(setup.landscape) / scale;
    const int lastOnPage = setup.columnBreaks.empty() ? kSheetColumns : setup.columnBreaks.front();
    int lastFitting = 0;
    // Column A counts as fitting even when it alone is wider than the page. `lastOnPage` is
    // exclusive: a break at 4 allows columns 0 to 3.
    for (double w = columnPoints(sheet.columnWidth(0)); lastFitting + 1 < lastOnPage;) {
        w += columnPoints(sheet.columnWidth(lastFitting + 1));
        if (w > pageWidth)
            break;
        ++lastFitting;
    }
    const double span = widthOf(sheet, 0, lastFitting, narrowColumnPoints);
    // As large as the page takes, up to its own size on paper; a row spare at the page's
    // foot for the spreadsheet's rounding.
    const double room = pageHeight - repeated - 2 * kRowPoints;
    // 1 / scale undoes the print scale: on a sheet printed at 50 per cent the picture may be drawn
    // at 2.0 to come out at its own size. The width or the height lowers that where there is less
    // room.
    out.scale = std::min({1.0 / scale, span / points.width(), room / points.height()});
    const double height = points.height() * out.scale;

    // Where the rows above it leave the picture on its page.
    const int first = setup.printArea ? setup.printArea->firstRow : 0;
    // The height already used on the current page, followed row by row. A row that does not fit
    // starts a new page, below the repeated rows once those have been passed.
    double y = 0;
    for (int r = first; r < row; ++r) {
        const double h = sheet.rowHeight(r);
        const bool breakHere = std::find(out.setup.rowBreaks.begin(), out.setup.rowBreaks.end(),
                                         r) != out.setup.rowBreaks.end();
        if (breakHere || y + h > pageHeight)
            y = (r > setup.repeatLastRow ? repeated : 0.0);
        y += h;
    }
    // The picture's size left two rows free and this test asks for one, so after its own break it
    // fits below the repeated rows.
    if (y + height > pageHeight - kRowPoints)
        out.setup.rowBreaks.push_back(row);

    // The print area over the picture: the rows it covers and the columns under it.
    if (out.setup.printArea) {
        CellRange& area = *out.setup.printArea;
        // The covered rows are counted at the default height, rounded up: 200 points need 14 rows.
        const int rows = static_cast<int>(std::ceil(height / kRowPoints));
        area.lastRow = std::max(area.lastRow, row + rows);
        const double width = points.width() * out.scale;
        int column = 0;
        for (double covered = narrowColumnPoints(sheet.columnWidth(0)); covered < width;
             covered += narrowColumnPoints(sheet.columnWidth(column)))
            ++column;
        // Stopping at the last fitting column keeps the picture from stretching the print area
        // over a further page.
        area.lastColumn = std::max(area.lastColumn, std::min(column, lastFitting));
    }
    return out;
}

} // namespace office
