#include "platform/core/user_error.h"
#include "platform/office/font_metrics.h"
#include "platform/office/xlsx_writer.h"
#include "png_fixture.h"
#include "polish_numbers.h"
#include "support/read_back.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_read_back::readBack;

// The shape of a formatted listing: a title, a bold heading row, numbers, a total formula,
// a date, a picture, and a second-letter column.
office::XlsxWorkbook sampleBook() {
    office::XlsxWorkbook book;
    office::Worksheet& s = book.addSheet(QStringLiteral("Arkusz1"));
    s.setText(0, 0, QStringLiteral("Zestawienie żółtych polis"));
    s.setBold({0, 0, 0, 0});
    s.setFontSize({0, 0, 0, 0}, 10);
    s.setRowStyle(1, {false, 10, {}});
    s.setText(2, 0, QStringLiteral("Lp"));
    s.setText(2, 1, QStringLiteral("Przypis"));
    s.setText(2, 2, QStringLiteral("Data"));
    s.setBold({2, 0, 2, 2});
    s.setFontSize({2, 0, 2, 2}, 10);
    s.setNumber(3, 1, 1234.5);
    s.setNumber(4, 1, 1000000.25);
    s.setDate(3, 2, QDate(2010, 12, 31));
    s.setFormula(5, 1, {QStringLiteral("=SUM(B3:B5)"), 1001234.75});
    s.setBold({5, 1, 5, 1});
    s.setNumberFormat({2, 1, 7, 1}, QStringLiteral("#,##0.00"));
    s.setText(0, 27, QStringLiteral("AB"));
    s.insertPicture(9, 0, pngOf(40, 30));
    s.fitColumns(1, 2);
    return book;
}

QJsonObject cell(const QJsonObject& book, const char* name) {
    return book[QStringLiteral("cells")].toObject()[QString::fromLatin1(name)].toObject();
}

TEST(XlsxWriter, CellsStylesFormulasAndPictureReadBackByOpenpyxl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeszyt.xlsx"));
    sampleBook().save(path);
    const QJsonObject book = readBack("xlsx", path);

    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Arkusz1")});
    EXPECT_TRUE(book[QStringLiteral("gridlines")].toBool());

    const QJsonObject a1 = cell(book, "A1");
    EXPECT_EQ(a1[QStringLiteral("value")].toString(), QStringLiteral("Zestawienie żółtych polis"));
    EXPECT_TRUE(a1[QStringLiteral("bold")].toBool());
    EXPECT_EQ(a1[QStringLiteral("size")].toDouble(), 10);
    const QJsonObject row2 =
        book[QStringLiteral("rowFonts")].toObject()[QStringLiteral("2")].toObject();
    EXPECT_FALSE(row2[QStringLiteral("bold")].toBool());
    EXPECT_EQ(row2[QStringLiteral("size")].toDouble(), 10);

    // The heading row keeps its bold where the number format also lies.
    const QJsonObject b3 = cell(book, "B3");
    EXPECT_TRUE(b3[QStringLiteral("bold")].toBool());
    EXPECT_EQ(b3[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));

    const QJsonObject b4 = cell(book, "B4");
    EXPECT_EQ(b4[QStringLiteral("type")].toString(), QStringLiteral("n"));
    EXPECT_EQ(b4[QStringLiteral("value")].toDouble(), 1234.5);
    EXPECT_FALSE(b4[QStringLiteral("bold")].toBool());
    EXPECT_EQ(b4[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));

    const QJsonObject total = cell(book, "B6");
    EXPECT_EQ(total[QStringLiteral("value")].toString(), QStringLiteral("=SUM(B3:B5)"));
    EXPECT_EQ(total[QStringLiteral("cached")].toDouble(), 1001234.75);
    EXPECT_TRUE(total[QStringLiteral("bold")].toBool());

    // Empty cells of a formatted range carry the format too, down to the range's last row.
    EXPECT_EQ(cell(book, "B8")[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
    EXPECT_TRUE(cell(book, "B9").isEmpty());

    const QJsonObject date = cell(book, "C4");
    EXPECT_EQ(date[QStringLiteral("value")].toString(), QStringLiteral("2010-12-31T00:00:00"));
    EXPECT_EQ(date[QStringLiteral("format")].toString(), QStringLiteral("dd-mm-yyyy"));

    EXPECT_EQ(cell(book, "AB1")[QStringLiteral("value")].toString(), QStringLiteral("AB"));

    const QJsonArray images = book[QStringLiteral("images")].toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].toObject()[QStringLiteral("anchor")].toString(), QStringLiteral("A10"));
}

TEST(XlsxWriter, FittedWidthsFollowTheTextWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("szerokosci.xlsx"));
    office::XlsxWorkbook book;
    office::Worksheet& s = book.addSheet(QStringLiteral("Arkusz1"));
    s.setText(0, 0, QStringLiteral("Tytuł znacznie dłuższy niż kolumny pod nim"));
    s.setText(2, 1, QStringLiteral("Ab"));
    s.setNumber(3, 1, 1);
    s.setText(2, 2, QStringLiteral("Nazwa ubezpieczyciela"));
    s.setNumber(3, 3, 1234567.5);
    s.setNumberFormat({3, 3, 3, 3}, QStringLiteral("#,##0.00"));
    s.fitColumns(1, 3);
    book.save(path);

    const QJsonObject widths = readBack("xlsx", path)[QStringLiteral("widths")].toObject();
    EXPECT_FALSE(widths.contains(QStringLiteral("A"))) << "column A is not fitted";
    const double b = widths[QStringLiteral("B")].toDouble();
    const double c = widths[QStringLiteral("C")].toDouble();
    const double d = widths[QStringLiteral("D")].toDouble();
    EXPECT_LT(b, 6);
    EXPECT_GE(c, 21); // "Nazwa ubezpieczyciela" is 21 characters
    EXPECT_GE(d, 12); // "1,234,567.50" as the format shows it
    EXPECT_LT(d, c);
}

// What a sheet says about its printing: the page, fitting or a scale, the rows and columns on
// every page, the print area, the breaks and their order, the frozen panes, the picture's size.
TEST(XlsxWriter, PageSetupPanesAndPictureSizeReadBackByOpenpyxl) {
    office::PageSetup fitted;
    fitted.fitToWidth = 1;
    fitted.printArea = office::CellRange{0, 0, 9, 3};
    fitted.repeatFirstRow = 2;
    fitted.repeatLastRow = 2;
    office::PageSetup scaled;
    scaled.landscape = true;
    scaled.scale = 77;
    scaled.printArea = office::CellRange{0, 0, 40, 26};
    scaled.repeatFirstRow = 0;
    scaled.repeatLastRow = 0;
    scaled.repeatColumns = 1;
    scaled.rowBreaks = {22};
    scaled.columnBreaks = {13};
    scaled.acrossFirst = true;
    const struct {
        const char* name;
        office::PageSetup setup;
        std::pair<int, int> frozen;
        double pictureScale;
        QJsonObject expected;
    } cases[] = {
        {"one page wide",
         fitted,
         {3, 0},
         1.0,
         {{"orientation", "portrait"},
          {"paperSize", 9},
          {"fitToPage", true},
          {"fitToWidth", 1},
          {"fitToHeight", 0},
          {"printTitleRows", "$3:$3"},
          {"printTitleCols", QJsonValue()},
          {"printArea", QJsonArray{"$A$1:$D$10"}},
          {"freezePanes", "A4"},
          {"rowBreaks", QJsonArray()},
          {"colBreaks", QJsonArray()}}},
        {"scaled with breaks",
         scaled,
         {3, 1},
         0.5,
         {{"orientation", "landscape"},
          {"paperSize", 9},
          {"scale", 77},
          {"fitToPage", false},
          {"printTitleRows", "$1:$1"},
          {"printTitleCols", "$A:$A"},
          {"printArea", QJsonArray{"$A$1:$AA$41"}},
          {"freezePanes", "B4"},
          {"rowBreaks", QJsonArray{22}},
          {"colBreaks", QJsonArray{13}},
          {"pageOrder", "overThenDown"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("druk.xlsx"));
        office::XlsxWorkbook book = sampleBook();
        office::Worksheet& s = *book.sheets().front();
        s.setPageSetup(c.setup);
        s.freezePanes(c.frozen.first, c.frozen.second);
        s.insertPicture(20, 0, pngOf(400, 300), c.pictureScale);
        book.save(path);
        const QJsonObject read = readBack("xlsx", path);
        const QJsonObject setup = read[QStringLiteral("pageSetup")].toObject();
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(setup[it.key()], it.value()) << it.key().toStdString();
        // Pictures at 96 dots per inch: 9525 EMU a pixel, at the scale asked.
        const QJsonArray extents = read[QStringLiteral("pictureExtents")].toArray();
        ASSERT_EQ(extents.size(), 2);
        EXPECT_NEAR(extents[1].toObject()[QStringLiteral("cx")].toDouble(),
                    400 * 9525 * c.pictureScale, 400 * 9525 * 0.001);
        EXPECT_NEAR(extents[1].toObject()[QStringLiteral("cy")].toDouble(),
                    300 * 9525 * c.pictureScale, 300 * 9525 * 0.001);
        EXPECT_EQ(cell(read, "B4")[QStringLiteral("font")].toString(), office::kDocumentFont);
    }
}

// A heading that wraps counts with its longest word, and its row takes the lines it needs;
// every other value keeps its column as wide as it is drawn, however wide that is.
TEST(XlsxWriter, WrappedHeadingsAndRowHeights) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("naglowki.xlsx"));
    office::XlsxWorkbook book;
    office::Worksheet& s = book.addSheet(QStringLiteral("Arkusz1"));
    s.setText(0, 0, QStringLiteral("Termin płatności rat"));
    s.setText(0, 1, QStringLiteral("Termin płatności rat"));
    s.setWrapped({0, 0, 0, 0});
    s.setText(1, 0, QStringLiteral("21-01-2019"));
    s.setText(1, 1, QStringLiteral("21-01-2019"));
    s.fitColumns(0, 1);
    s.fitRowHeight(0);
    book.save(path);
    const QJsonObject read = readBack("xlsx", path);
    EXPECT_TRUE(cell(read, "A1")[QStringLiteral("wrap")].toBool());
    EXPECT_FALSE(cell(read, "B1")[QStringLiteral("wrap")].toBool());
    const QJsonObject widths = read[QStringLiteral("widths")].toObject();
    const office::FontMetrics font = office::FontMetrics::forFamily(office::kDocumentFont);
    // Width in characters of the digit; a value needs its drawn width and the cell's margins.
    auto needed = [&font](const QString& text) {
        return (font.width(text, 11) * 96 / 72 + 5) / office::kDigitPixels;
    };
    EXPECT_GE(widths[QStringLiteral("A")].toDouble(), needed(QStringLiteral("płatności")));
    EXPECT_GE(widths[QStringLiteral("A")].toDouble(), needed(QStringLiteral("21-01-2019")));
    EXPECT_LT(widths[QStringLiteral("A")].toDouble(), needed(QStringLiteral("Termin płatności")));
    EXPECT_GE(widths[QStringLiteral("B")].toDouble(),
              needed(QStringLiteral("Termin płatności rat")));
    EXPECT_GE(read[QStringLiteral("rowHeights")].toObject()[QStringLiteral("1")].toDouble(), 30);
}

TEST(XlsxWriter, NumbersStayNumbersUnderADecimalCommaLocale) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("polski.xlsx"));
    {
        testing_locale::PolishNumbers polish;
        ASSERT_TRUE(testing_locale::PolishNumbers::inForce()) << "no Polish numeric locale";
        sampleBook().save(path);
        EXPECT_TRUE(testing_locale::PolishNumbers::inForce())
            << "the writer must give the locale back";
    }
    const QJsonObject book = readBack("xlsx", path);
    EXPECT_EQ(cell(book, "B4")[QStringLiteral("value")].toDouble(), 1234.5);
    EXPECT_EQ(cell(book, "B5")[QStringLiteral("value")].toDouble(), 1000000.25);
    EXPECT_EQ(cell(book, "B6")[QStringLiteral("cached")].toDouble(), 1001234.75);
}

TEST(XlsxWriter, RefusesWithTheFileNamedAndLeavesNothingBehind) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx"));
    const struct {
        const char* name;
        QString path;
        bool validSheet;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("brak/zeszyt.xlsx")), true},
        {"target is a folder", dir.filePath(QStringLiteral("folder.xlsx")), true},
        {"sheet name Excel refuses", dir.filePath(QStringLiteral("zly.xlsx")), false},
    };
    for (const auto& c : cases) {
        office::XlsxWorkbook book;
        book.addSheet(c.validSheet ? QStringLiteral("Arkusz1") : QStringLiteral("Arkusz[1]"))
            .setNumber(0, 0, 1);
        try {
            book.save(c.path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.path))) << c.name;
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

TEST(XlsxWriter, ReplacesAnEarlierWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeszyt.xlsx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a workbook");
    old.close();
    sampleBook().save(path);
    EXPECT_EQ(cell(readBack("xlsx", path), "B4")[QStringLiteral("value")].toDouble(), 1234.5);
}

} // namespace
