/*
 * Checks how a sheet is laid out on paper: its columns on one page or in runs over several, the
 * size of a picture in points, and a picture fitted below a table. sheetOf makes sheets of equal
 * columns and printed adds up their widths in points, so results are held against the printable
 * page and not against fixed scales.
 */
#include "platform/office/sheet_print.h"
#include "png_fixture.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Sets widths and no cells, so the column widths alone decide the layout.
office::Worksheet sheetOf(int columns, double characters) {
    office::Worksheet sheet(QStringLiteral("Arkusz1"));
    for (int c = 0; c < columns; ++c)
        sheet.setColumnWidth(c, characters);
    return sheet;
}

// Both ends count; a range whose last column lies before its first gives 0.
double printed(const office::Worksheet& sheet, int first, int last) {
    double points = 0;
    for (int c = first; c <= last; ++c)
        points += office::columnPoints(sheet.columnWidth(c));
    return points;
}

TEST(SheetPrint, ColumnsPrintOnePageWideWhileReadableElseInRunsWithTheLegends) {
    const struct {
        const char* name;
        int columns;
        double characters;
        bool landscape;
        bool scaled;
        bool runs;
    } cases[] = {
        {"five columns: portrait at full size", 5, 10, false, false, false},
        {"fourteen columns: landscape", 14, 10, true, true, false},
        {"thirty columns: runs over pages", 30, 12, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const office::Worksheet sheet = sheetOf(c.columns, c.characters);
        // Columns count from 0, hence columns - 1. The final 1 is the number of legend columns at
        // the left, repeated on each page when the columns go in runs.
        const office::ColumnPrint p = office::printColumns(sheet, c.columns - 1, 1);
        EXPECT_EQ(p.landscape, c.landscape);
        EXPECT_EQ(p.scale < 100, c.scaled) << p.scale;
        EXPECT_GE(p.scale, office::kReadableScale);
        EXPECT_EQ(!p.columnBreaks.empty(), c.runs);
        // Every page, the legends' column with its run, fits the page at the scale.
        std::vector<int> starts{1};
        // A break is the first column of the next page. Breaks at 11 and 21 in 30 columns would
        // give starts 1, 11, 21, 30, that is runs 1 to 10, 11 to 20 and 21 to 29; the closing
        // entry is one past the last column.
        starts.insert(starts.end(), p.columnBreaks.begin(), p.columnBreaks.end());
        starts.push_back(c.columns);
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            // With runs, column 0 prints again on each page and is added apart. Without them the
            // starts are just 1 and the column count, so the single page is summed from column 0
            // instead.
            const double page = (c.runs ? printed(sheet, 0, 0) : 0) +
                                printed(sheet, c.runs ? starts[i] : 0, starts[i + 1] - 1);
            EXPECT_LE(page * p.scale / 100, office::printableWidth(p.landscape)) << i;
        }
        if (c.runs) {
            // Even runs: no run more than one column longer than another.
            int shortest = c.columns, longest = 0;
            for (size_t i = 0; i + 1 < starts.size(); ++i) {
                shortest = std::min(shortest, starts[i + 1] - starts[i]);
                longest = std::max(longest, starts[i + 1] - starts[i]);
            }
            EXPECT_LE(longest - shortest, 1);
        }
        const office::PageSetup setup =
            office::tablePageSetup(sheet, {0, 0, 9, c.columns - 1}, 2, 2, 1);
        // A width of 0 pages leaves fitting off, so that the scale and the column breaks can rule
        // the runs.
        EXPECT_EQ(setup.fitToWidth, c.runs ? 0 : 1);
        EXPECT_EQ(setup.repeatColumns, c.runs ? 1 : 0);
        EXPECT_EQ(setup.acrossFirst, c.runs);
        EXPECT_EQ(setup.repeatFirstRow, 2);
        ASSERT_TRUE(setup.printArea.has_value());
        EXPECT_EQ(setup.printArea->lastColumn, c.columns - 1);
    }
}

QByteArray pngAt(int width, int height, int dotsPerInch) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // PNG keeps its resolution in dots per metre: 96 per inch becomes 3780 and 72 becomes 2835.
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(SheetPrint, PicturesAreSizedByTheirOwnResolution) {
    // 800 pixels at 96 per inch are 800 / 96 * 72 = 600 points, and 600 pixels at 72 are 600
    // points. The tolerance takes up the rounding to whole dots per metre. Bytes that are no image
    // give an empty size.
    EXPECT_NEAR(office::picturePoints(pngAt(800, 600, 96)).width(), 600, 0.5);
    EXPECT_NEAR(office::picturePoints(pngAt(800, 600, 72)).height(), 600, 0.5);
    EXPECT_TRUE(office::picturePoints(QByteArray("no picture")).isEmpty());
}

TEST(SheetPrint, APictureFitsOnePageAndBeginsANewOneWhenLow) {
    const struct {
        const char* name;
        int pictureRow;
        bool breaks;
    } cases[] = {
        {"under a short table", 8, false},
        {"under a long table", 40, true},
    };
    const QSizeF picture(1200, 900); // larger than any page
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const office::Worksheet sheet = sheetOf(3, 12);
        office::PageSetup setup;
        setup.repeatFirstRow = 2;
        setup.repeatLastRow = 2;
        // The table ends three rows above the picture's row, leaving two blank rows between: for
        // row 8 it covers rows 0 to 5.
        setup.printArea = office::CellRange{0, 0, c.pictureRow - 3, 2};
        const office::PicturePrint p =
            office::fitPictureToPage(sheet, setup, c.pictureRow, picture);
        EXPECT_LE(picture.width() * p.scale, office::printableWidth(false));
        // The 15 points are kept for the one heading row that repeats at the top of the page.
        EXPECT_LE(picture.height() * p.scale, office::printableHeight(false) - 15);
        // Whole columns as both programs draw them: a little less than the page.
        EXPECT_GT(picture.width() * p.scale, office::printableWidth(false) * 0.8)
            << "as wide as the page takes";
        // A row break is named by the first row of the new page, here the picture's own row.
        const bool broke = std::find(p.setup.rowBreaks.begin(), p.setup.rowBreaks.end(),
                                     c.pictureRow) != p.setup.rowBreaks.end();
        EXPECT_EQ(broke, c.breaks);
        ASSERT_TRUE(p.setup.printArea.has_value());
        // Rows are counted at 15 points: a picture 450 points high from row 40 takes 30 rows, so
        // the print area must reach at least row 69.
        EXPECT_GE(p.setup.printArea->lastRow,
                  c.pictureRow + static_cast<int>(picture.height() * p.scale / 15) - 1);
        // The columns under the picture print, and no more than a page holds.
        EXPECT_GE(printed(sheet, 0, p.setup.printArea->lastColumn) + 1,
                  picture.width() * p.scale * 0.95);
        EXPECT_LE(printed(sheet, 0, p.setup.printArea->lastColumn), office::printableWidth(false));
    }
    // A small picture is not enlarged past its own size on paper.
    office::PageSetup plain;
    EXPECT_DOUBLE_EQ(office::fitPictureToPage(sheetOf(3, 12), plain, 5, {200, 100}).scale, 1.0);
}

} // namespace
