/*
 * Saves workbooks built in memory, reads them back with openpyxl through readBack or part by part
 * with readZip, and compares the result with what was set. sampleBook gives a small common sheet,
 * layoutBook adds produced rows and a print layout to it, and manyRowsBook gives thousands of rows
 * for comparing the ways of writing cells. Held, Streamed or Spliced is chosen by setCellWriting
 * before save; where it is not called, the number of cells decides. Each test saves into a
 * temporary folder of its own, and several list that folder afterwards to see that no working file
 * remains.
 */
#include "platform/core/job.h"
#include "platform/core/user_error.h"
#include "platform/office/font_metrics.h"
#include "platform/office/sheet_print.h"
#include "platform/office/xlsx_writer.h"
#include "platform/office/zip_reader.h"
#include "png_fixture.h"
#include "polish_numbers.h"
#include "support/read_back.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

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
    // Row 1 has no cells, so this font can reach the file through the row itself; the reader finds
    // it under rowFonts.
    s.setRowStyle(1, {false, 10, {}});
    s.setText(2, 0, QStringLiteral("Lp"));
    s.setText(2, 1, QStringLiteral("Przypis"));
    s.setText(2, 2, QStringLiteral("Data"));
    s.setBold({2, 0, 2, 2});
    s.setFontSize({2, 0, 2, 2}, 10);
    s.setNumber(3, 1, 1234.5);
    s.setNumber(4, 1, 1000000.25);
    s.setDate(3, 2, QDate(2010, 12, 31));
    // The second value is the result kept beside the formula, for readers that do not calculate:
    // 1234.5 + 1000000.25 = 1001234.75.
    s.setFormula(5, 1, {QStringLiteral("=SUM(B3:B5)"), 1001234.75});
    s.setBold({5, 1, 5, 1});
    // Reaches from the bold heading in B3 to the empty B8, and comes after the bold calls, so it
    // must add to a cell's style without replacing it.
    s.setNumberFormat({2, 1, 7, 1}, QStringLiteral("#,##0.00"));
    // Column 25 is Z and 26 is AA, so 27 is the second with two letters.
    s.setText(0, 27, QStringLiteral("AB"));
    s.insertPicture(9, 0, pngOf(40, 30));
    s.fitColumns(1, 2);
    return book;
}

// Names are the file's own, counted from 1: setNumber(3, 1, ...) is read as "B4". A cell that is
// not in the file gives an empty object, which the tests use to check absence; a mistyped name
// therefore gives empty values and no error.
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
    // Type "n" shows that the value went in as a number and not as text that looks like one.
    EXPECT_EQ(b4[QStringLiteral("type")].toString(), QStringLiteral("n"));
    EXPECT_EQ(b4[QStringLiteral("value")].toDouble(), 1234.5);
    EXPECT_FALSE(b4[QStringLiteral("bold")].toBool());
    EXPECT_EQ(b4[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));

    const QJsonObject total = cell(book, "B6");
    // openpyxl gives the formula's text as the value; the stored result is read under its own key.
    EXPECT_EQ(total[QStringLiteral("value")].toString(), QStringLiteral("=SUM(B3:B5)"));
    EXPECT_EQ(total[QStringLiteral("cached")].toDouble(), 1001234.75);
    EXPECT_TRUE(total[QStringLiteral("bold")].toBool());

    // Empty cells of a formatted range carry the format too, down to the range's last row.
    EXPECT_EQ(cell(book, "B8")[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
    // The format ended at row index 7, which is B8, so the next row must not have gained a cell.
    EXPECT_TRUE(cell(book, "B9").isEmpty());

    const QJsonObject date = cell(book, "C4");
    EXPECT_EQ(date[QStringLiteral("value")].toString(), QStringLiteral("2010-12-31T00:00:00"));
    // The sample asks for no format on column C, so this one comes with setDate.
    EXPECT_EQ(date[QStringLiteral("format")].toString(), QStringLiteral("dd-mm-yyyy"));

    EXPECT_EQ(cell(book, "AB1")[QStringLiteral("value")].toString(), QStringLiteral("AB"));

    const QJsonArray images = book[QStringLiteral("images")].toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].toObject()[QStringLiteral("anchor")].toString(), QStringLiteral("A10"));
}

// The sheet of sampleBook with all a listing sheet lays out: a title merged and wrapped, rows
// produced as they are written (one cell set over a produced one, a date, a blank text), a
// number format over a produced column down to empty rows, row heights, frozen panes and the
// print setup with its titles and breaks.
office::XlsxWorkbook layoutBook() {
    office::XlsxWorkbook book = sampleBook();
    office::Worksheet& s = *book.sheets().front();
    // Index 12 is row 13 of the file, so produced row i is read back in row 13 + i.
    constexpr int first = 12;
    // The text carries quotes, an ampersand and angle brackets so that both ways of writing have
    // to escape it for XML. Every third row has a date in column C and the others a lone space,
    // which a reader must still find as a space. Steps of 1.25 are exact in binary, so they can be
    // compared without a tolerance.
    s.setProducedRows(first, 30, 4, [](int i, std::vector<office::Worksheet::ProducedCell>& c) {
        c.push_back({0, static_cast<double>(i + 1)});
        c.push_back({1, QStringLiteral("Wiersz %1 z „cudzysłowem” & <znakami>").arg(i)});
        if (i % 3 == 0)
            c.push_back({2, QDate(2024, 1, 1).addDays(i)});
        else
            c.push_back({2, QStringLiteral(" ")});
        c.push_back({3, i * 1.25});
    });
    // Lies over produced row 5, so B18 must show this text in place of "Wiersz 5".
    s.setText(first + 5, 1, QStringLiteral("ustawiona"));
    // The produced rows end at first + 29; the format goes two rows further, so D43 and D44 exist
    // as empty formatted cells.
    s.setNumberFormat({first, 3, first + 31, 3}, QStringLiteral("#,##0.00"));
    s.setBold({first + 29, 0, first + 29, 3});
    s.setRowHeight(first + 2, 30);
    // Row index 47 lies below all the cells, so its height has to be written for a row with
    // nothing in it.
    s.setRowHeight(first + 35, 20);
    office::fitTableColumns(s, 0, 3, 2, 2, 1);
    s.setText(0, 0,
              QStringLiteral("Zestawienie żółtych polis komunikacyjnych i majątkowych "
                             "klientów z Krakowa, Wieliczki i Skawiny za rok 2024"));
    s.mergeAcross(0, 0, 2);
    s.setWrapped({0, 0, 0, 0});
    // Fitted once the column widths, the merge and the wrapping are set, since these decide how
    // many lines the title takes.
    s.fitRowHeight(0);
    office::PageSetup setup = office::tablePageSetup(s, {0, 0, first + 31, 3}, 2, 2, 1);
    // Index 22 is the first row of the new page counted from 0. The file names the last row before
    // the break counted from 1, which is also 22.
    setup.rowBreaks = {first + 10};
    s.setPageSetup(setup);
    s.freezePanes(3, 1);
    return book;
}

bool hasPart(const QString& path, const char* name) {
    for (const auto& [part, bytes] : office::readZip(path))
        if (part == QLatin1String(name))
            return true;
    return false;
}

// Streamed rows write their texts inline where held ones share a table of them: a reader
// finds the same values, types, styles, widths, heights, merges, panes and print setup.
TEST(XlsxWriter, HeldAndStreamedCellsReadBackAlike) {
    QTemporaryDir dir;
    const QString held = dir.filePath(QStringLiteral("trzymane.xlsx"));
    const QString streamed = dir.filePath(QStringLiteral("strumien.xlsx"));
    // One book is saved twice, so the function behind its produced rows must give the same cells
    // for the same i.
    office::XlsxWorkbook book = layoutBook();
    book.setCellWriting(office::XlsxWorkbook::CellWriting::Held);
    book.save(held);
    book.setCellWriting(office::XlsxWorkbook::CellWriting::Streamed);
    book.save(streamed);
    // The shared text table tells the two ways apart. Without this check the comparison below
    // would also pass if both saves had used the same one.
    EXPECT_TRUE(hasPart(held, "xl/sharedStrings.xml"));
    EXPECT_FALSE(hasPart(streamed, "xl/sharedStrings.xml"));

    const QJsonObject a = readBack("xlsx", held);
    const QJsonObject b = readBack("xlsx", streamed);
    // Compares everything the reader reports at once; both sides are printed in full on a
    // difference.
    EXPECT_EQ(a, b) << QJsonDocument(a).toJson().toStdString() << "\n----\n"
                    << QJsonDocument(b).toJson().toStdString();
    // And what both hold is the layout asked for.
    EXPECT_EQ(b[QStringLiteral("merged")].toArray(), QJsonArray{QStringLiteral("A1:C1")});
    EXPECT_EQ(cell(b, "A13")[QStringLiteral("value")].toDouble(), 1);
    EXPECT_EQ(cell(b, "B14")[QStringLiteral("value")].toString(),
              QStringLiteral("Wiersz 1 z „cudzysłowem” & <znakami>"));
    EXPECT_EQ(cell(b, "B18")[QStringLiteral("value")].toString(), QStringLiteral("ustawiona"));
    EXPECT_EQ(cell(b, "C13")[QStringLiteral("value")].toString(),
              QStringLiteral("2024-01-01T00:00:00"));
    EXPECT_EQ(cell(b, "C13")[QStringLiteral("format")].toString(), QStringLiteral("dd-mm-yyyy"));
    EXPECT_EQ(cell(b, "C14")[QStringLiteral("value")].toString(), QStringLiteral(" "));
    // The last produced row, i = 29, is at index 41 and so in row 42, with 29 * 1.25 = 36.25.
    EXPECT_EQ(cell(b, "D42")[QStringLiteral("value")].toDouble(), 29 * 1.25);
    EXPECT_TRUE(cell(b, "D42")[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cell(b, "D44")[QStringLiteral("format")].toString(), QStringLiteral("#,##0.00"));
    EXPECT_TRUE(cell(b, "D45").isEmpty());
    const QJsonObject heights = b[QStringLiteral("rowHeights")].toObject();
    // Heights are keyed by the file's row number: index first + 2 = 14 is row 15, and index 47 is
    // row 48.
    EXPECT_EQ(heights[QStringLiteral("15")].toDouble(), 30);
    EXPECT_EQ(heights[QStringLiteral("48")].toDouble(), 20);
    EXPECT_GT(heights[QStringLiteral("1")].toDouble(), 15) << "the wrapped title's height";
    const QJsonObject setup = b[QStringLiteral("pageSetup")].toObject();
    EXPECT_EQ(setup[QStringLiteral("printTitleRows")].toString(), QStringLiteral("$3:$3"));
    // Three rows and one column frozen make B4 the first cell that scrolls.
    EXPECT_EQ(setup[QStringLiteral("freezePanes")].toString(), QStringLiteral("B4"));
    EXPECT_EQ(setup[QStringLiteral("rowBreaks")].toArray(), QJsonArray{22});
}

// The parts of a workbook, its times of making left out.
std::map<QString, QByteArray> partsOf(const QString& path) {
    // The two saves compared may fall in different seconds, so the text between the created and
    // modified tags is replaced by a dash while the tags stay.
    static const QRegularExpression times(
        QStringLiteral("(<dcterms:(?:created|modified)[^>]*>)[^<]*(</dcterms:)"));
    std::map<QString, QByteArray> parts;
    // Parts are taken as UTF-8 text for the replacement. That keeps XML as it is, but bytes that
    // are not UTF-8, such as a picture's, would not come through unchanged; manyRowsBook holds no
    // picture.
    for (auto& [name, bytes] : office::readZip(path))
        parts[name] = QString::fromUtf8(bytes).replace(times, QStringLiteral("\\1-\\2")).toUtf8();
    return parts;
}

// A sheet of many produced rows around the things a run of them must go around or through: a
// text of every kind of character, numbers printed every way, dates and blank dates, a number
// format over a column, bold rows inside the run, and rows holding a cell set one by one, a
// height or a merged cell, each of which ends a run.
office::XlsxWorkbook manyRowsBook(int rows, int firstProduced, bool titled) {
    // The rows treated apart lie up to 5000 below the first produced one, so rows must be greater
    // than 5000 for all of them to fall inside the run.
    office::XlsxWorkbook book;
    office::Worksheet& s = book.addSheet(QStringLiteral("Arkusz1"));
    // With titles, firstProduced must leave room above it: at 3 the title is in row 0, the styled
    // empty row is 1 and the headings are in row 2. Without them no text stands before the run.
    if (titled) {
        s.setText(0, 0, QStringLiteral("Zestawienie"));
        s.setBold({0, 0, 0, 0});
        s.setRowStyle(1, {false, 10, {}});
        s.setText(firstProduced - 1, 0, QStringLiteral("Lp"));
        s.setText(firstProduced - 1, 1, QStringLiteral("Nazwa"));
        s.setBold({firstProduced - 1, 0, firstProduced - 1, 4});
        s.setWrapped({firstProduced - 1, 1, firstProduced - 1, 1});
        s.setRowHeight(firstProduced - 1, 30);
    }
    // Each entry needs its own care in XML: markup characters, spaces at either end, tabs and line
    // ends, control characters, a character of two UTF-16 units, an empty text and a lone space.
    // The "_x0041_" looks like the form in which the xlsx format writes a character by its code,
    // so it must come back as those seven characters and not as A. Texts and numbers are both
    // picked by i % 8, so each list must keep eight entries.
    const QString texts[] = {
        QStringLiteral("Żółć & <gęś> \"cytat\" 'apostrof'"),
        QStringLiteral(" spacja z przodu"),
        QStringLiteral("spacja z tyłu "),
        QStringLiteral("\ttabulator\ti\nnowy wiersz\n"),
        QStringLiteral("\rpowrót\x01sterujące\x1f_x0041_"),
        QStringLiteral("znaki spoza BMP: \U0001F600"),
        QString(),
        QStringLiteral(" "),
    };
    // Covers long fractions, values that may need an exponent, negative zero and a whole number
    // too large for a double to hold every digit. Multiplying by i + 1 varies the digits from row
    // to row; negative zero stays negative zero.
    const double numbers[] = {1.0 / 3, 1e20, -0.0, 123456789012345678.0, 1e-7, 0.1, 42, -7.25};
    s.setProducedRows(firstProduced, rows, 5,
                      [&texts, &numbers](int i, std::vector<office::Worksheet::ProducedCell>& c) {
                          c.push_back({0, static_cast<double>(i + 1)});
                          c.push_back({1, texts[i % 8]});
                          c.push_back({2, numbers[i % 8] * (i + 1)});
                          // Rows differ in how many cells they have: i = 35 has no date but has a
                          // text in column 4, while i = 36 has the date alone.
                          if (i % 5 != 0)
                              c.push_back({3, QDate(2020, 2, 28).addDays(i)});
                          if (i % 7 == 0)
                              c.push_back({4, QStringLiteral("rzadka")});
                      });
    const int last = firstProduced + rows - 1;
    s.setNumberFormat({firstProduced - 1, 2, last + 2, 2}, QStringLiteral("#,##0.00"));
    s.setBold({firstProduced + 1500, 0, firstProduced + 1510, 4});
    // Since 2500 % 7 is 1, nothing is produced in column 4 of this row: the set cell stands beside
    // the produced ones. The text set at 5000 in column 0 instead takes the place of a produced
    // number.
    s.setText(firstProduced + 2500, 4, QStringLiteral("ustawiona"));
    s.setRowHeight(firstProduced + 4000, 24);
    s.setText(firstProduced + 5000, 0, QStringLiteral("połączona"));
    s.mergeAcross(firstProduced + 5000, 0, 2);
    // Stands in the row right after the run, so there is something to write once the run has
    // ended. Its ampersand, angle bracket and quotes have to survive in a formula as they do in a
    // text.
    s.setFormula(last + 1, 2, {QStringLiteral("=SUM(C1:C9)&\"<\""), 12.5});
    s.fitColumns(0, 4);
    s.freezePanes(firstProduced, 0);
    return book;
}

// Runs of produced rows written apart give, part for part, the file the library's own
// streaming writes; a run with no cell of the library's before it is the library's.
TEST(XlsxWriter, SplicedRowsAreTheLibrarysStreamedRows) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        int firstProduced;
        bool titled;
    } cases[] = {
        {"under a title and headings", 3, true},
        {"from the first row", 0, false},
    };
    using Writing = office::XlsxWorkbook::CellWriting;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 7000 rows take in all the special rows and leave a long plain stretch after the last of
        // them.
        office::XlsxWorkbook book = manyRowsBook(7000, c.firstProduced, c.titled);
        const QString library = dir.filePath(QStringLiteral("biblioteka.xlsx"));
        const QString spliced = dir.filePath(QStringLiteral("wstawione.xlsx"));
        // The Streamed file is the measure here and the Spliced one is held against it, from the
        // same book.
        book.setCellWriting(Writing::Streamed);
        book.save(library);
        book.setCellWriting(Writing::Spliced);
        book.save(spliced);
        const auto a = partsOf(library);
        const auto b = partsOf(spliced);
        ASSERT_EQ(a.size(), b.size());
        QFile packedA(library), packedB(spliced);
        ASSERT_TRUE(packedA.open(QIODevice::ReadOnly) && packedB.open(QIODevice::ReadOnly));
        // The whole files have to differ even though their parts agree. If Spliced had fallen back
        // to the library's writing, comparing the parts alone would not show it.
        EXPECT_NE(packedA.readAll(), packedB.readAll()) << "packed again, not the library's file";
        for (const auto& [name, bytes] : a) {
            SCOPED_TRACE(name.toStdString());
            // Equal counts together with each name of one file found in the other mean that both
            // hold the same parts. It also has to come before at, which throws on a missing name.
            ASSERT_TRUE(b.contains(name));
            const QByteArray& other = b.at(name);
            // Finds the first byte that differs so that the message can show a short stretch
            // around it, not a sheet part of thousands of rows. Less than 80 bytes from the start,
            // mid gets a negative position and gives a shorter piece from the beginning.
            qsizetype at = 0;
            while (at < bytes.size() && at < other.size() && bytes[at] == other[at])
                ++at;
            EXPECT_EQ(bytes, other) << "first difference at byte " << at << ": "
                                    << bytes.mid(at - 80, 200).toStdString() << "\n----\n"
                                    << other.mid(at - 80, 200).toStdString();
        }
        // The second case saves under the same two names, so two files are right after each case.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "no working file left";
    }
}

// A text a cell cannot hold is refused the same whichever writes it.
TEST(XlsxWriter, ATooLongTextInARunIsRefusedAsTheLibraryRefusesIt) {
    QTemporaryDir dir;
    using Writing = office::XlsxWorkbook::CellWriting;
    QStringList messages;
    for (const Writing writing : {Writing::Streamed, Writing::Spliced}) {
        office::XlsxWorkbook book;
        book.setCellWriting(writing);
        office::Worksheet& s = book.addSheet(QStringLiteral("Arkusz1"));
        s.setText(0, 0, QStringLiteral("Nazwa"));
        // Excel's limit for a cell is 32767 characters, and this text has one more. It comes at
        // row 2500 of 3000, so the refusal arrives when the write is well under way and there is
        // work to clear away.
        s.setProducedRows(1, 3000, 1, [](int i, std::vector<office::Worksheet::ProducedCell>& c) {
            c.push_back({0, i == 2500 ? QString(32768, u'ż') : QStringLiteral("krótki")});
        });
        const QString path = dir.filePath(QStringLiteral("dlugi.xlsx"));
        try {
            book.save(path);
            ADD_FAILURE() << "no error";
        } catch (const UserError& e) {
            // The path is taken out so that the wording alone is compared and searched.
            messages.append(
                QString(e.message()).replace(QDir::toNativeSeparators(path), QString()));
        }
        // Not even the target may exist after a refusal, since no file was there before.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    }
    // Both ways must have been refused before the two messages are indexed below.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("za długi"))) << messages[0].toStdString();
}

// Up to kHeldCells a sheet's cells are held and its texts shared; one more and its rows stream.
TEST(XlsxWriter, SheetsOverTheHeldCellsStreamTheirRows) {
    QTemporaryDir dir;
    // Two cells a row make exactly kHeldCells cells, provided that constant is even; the cellCount
    // check below would show if it were not.
    constexpr int rows = office::kHeldCells / 2;
    for (const bool oneMore : {false, true}) {
        SCOPED_TRACE(oneMore ? "one cell over" : "at the count");
        office::XlsxWorkbook book;
        office::Worksheet& s = book.addSheet(QStringLiteral("Arkusz1"));
        s.setProducedRows(0, rows, 2, [](int i, std::vector<office::Worksheet::ProducedCell>& c) {
            c.push_back({0, QStringLiteral("Nazwisko %1").arg(i % 7)});
            c.push_back({1, static_cast<double>(i)});
        });
        // Index rows is the first row after the produced ones, so this adds a cell and replaces
        // none.
        if (oneMore)
            s.setText(rows, 0, QStringLiteral("Razem"));
        EXPECT_EQ(s.cellCount(), office::kHeldCells + (oneMore ? 1 : 0));
        const QString path = dir.filePath(QStringLiteral("duzy.xlsx"));
        // No way of writing is set, so the choice is left to the workbook.
        book.save(path);
        EXPECT_EQ(hasPart(path, "xl/sharedStrings.xml"), !oneMore);
    }
}

// Anuluj between the rows, or while the file is packed, stops the write however the cells go:
// the earlier file stays as it was and no temporary or working file is left.
TEST(XlsxWriter, ACancelledWriteLeavesTheEarlierFileAndNothingElse) {
    using Writing = office::XlsxWorkbook::CellWriting;
    const struct {
        const char* name;
        Writing writing;
        QString stage;
    } cases[] = {
        {"held, between rows", Writing::Held, office::kSheetWriteStage},
        {"streamed, between rows", Writing::Streamed, office::kSheetWriteStage},
        {"streamed, packing", Writing::Streamed, office::kWorkbookCloseStage},
        {"spliced, between rows", Writing::Spliced, office::kSheetWriteStage},
        {"spliced, packing", Writing::Spliced, office::kWorkbookCloseStage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zeszyt.xlsx"));
        // Plain bytes stand in for the earlier workbook, so any write to the file shows in a
        // simple comparison.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier workbook");
        old.close();
        office::XlsxWorkbook book;
        book.setCellWriting(c.writing);
        office::Worksheet& s = book.addSheet(QStringLiteral("Arkusz1"));
        s.setText(0, 0, QStringLiteral("Nazwa"));
        s.setProducedRows(1, 5000, 2, [](int i, std::vector<office::Worksheet::ProducedCell>& r) {
            r.push_back({0, QStringLiteral("wiersz %1").arg(i)});
            r.push_back({1, static_cast<double>(i)});
        });
        std::int64_t doneAtCancel = -1;
        // Passing the job's progress on to save is what lets a cancel reach the writer.
        core::Job job([&](const core::Progress& p) { book.save(path, p); });
        job.setWatcher([&](core::Job& j, const core::JobReport& r) {
            // For the row stage it waits until some rows are done, so the cancel falls in the
            // middle of the sheet; for packing the first report is enough. The last condition
            // keeps later reports from changing doneAtCancel.
            if (r.stage == c.stage && (r.done > 0 || c.stage == office::kWorkbookCloseStage) &&
                !j.cancelRequested()) {
                doneAtCancel = r.done;
                j.cancel();
            }
        });
        job.run();
        EXPECT_EQ(job.outcome(), core::Job::Outcome::Cancelled);
        if (c.stage == office::kSheetWriteStage) {
            // doneAtCancel is still -1 if the stage was never reported, and that would pass here;
            // the outcome checked above rules it out, as nothing would have cancelled the job.
            EXPECT_LT(doneAtCancel, 5000) << "stopped before the last row";
        }
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        // The file is opened again by its path, so a new file put in its place would be seen as
        // well.
        EXPECT_EQ(old.readAll(), QByteArray("earlier workbook"));
        old.close();
        // Hidden files are listed too, because a temporary file may have a name that begins with a
        // dot.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("zeszyt.xlsx")});
    }
}

TEST(XlsxWriter, FittedWidthsFollowTheTextWritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("szerokosci.xlsx"));
    office::XlsxWorkbook book;
    office::Worksheet& s = book.addSheet(QStringLiteral("Arkusz1"));
    // Lies in column A, outside the columns fitted below, so it must neither widen them nor give A
    // a width.
    s.setText(0, 0, QStringLiteral("Tytuł znacznie dłuższy niż kolumny pod nim"));
    s.setText(2, 1, QStringLiteral("Ab"));
    s.setNumber(3, 1, 1);
    s.setText(2, 2, QStringLiteral("Nazwa ubezpieczyciela"));
    s.setNumber(3, 3, 1234567.5);
    // Has to come before fitColumns, which measures the text as shown: 1234567.5 is 9 characters,
    // but "1,234,567.50" is 12.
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
    // Two ways of scaling that exclude each other: this one fits the width to one page, the next
    // sets a scale of 77 with its own breaks. Rows and columns count from 0 here and from 1 in the
    // file, so repeated row 2 reads back as $3:$3 and the area {0, 0, 40, 26} as $A$1:$AA$41.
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
        // {3, 0} freezes rows alone and gives A4; {3, 1} also freezes column A and gives B4.
        s.freezePanes(c.frozen.first, c.frozen.second);
        s.insertPicture(20, 0, pngOf(400, 300), c.pictureScale);
        book.save(path);
        const QJsonObject read = readBack("xlsx", path);
        const QJsonObject setup = read[QStringLiteral("pageSetup")].toObject();
        // Compares the listed keys and no others, so a case leaves out what does not matter to it,
        // such as the scale when the width is fitted. Paper size 9 is A4, and a height of 0 pages
        // means as many as the rows need.
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(setup[it.key()], it.value()) << it.key().toStdString();
        // Pictures at 96 dots per inch: 9525 EMU a pixel, at the scale asked.
        const QJsonArray extents = read[QStringLiteral("pictureExtents")].toArray();
        // The sample book brings a picture of its own, so the one added here is the second.
        ASSERT_EQ(extents.size(), 2);
        // 400 pixels at full size are 3,810,000 EMU and at half scale 1,905,000. The tolerance is
        // needed because pngOf stores 3780 dots per metre, a little over 96 per inch.
        EXPECT_NEAR(extents[1].toObject()[QStringLiteral("cx")].toDouble(),
                    400 * 9525 * c.pictureScale, 400 * 9525 * 0.001);
        EXPECT_NEAR(extents[1].toObject()[QStringLiteral("cy")].toDouble(),
                    300 * 9525 * c.pictureScale, 300 * 9525 * 0.001);
        // B4 was never given a font, so this is the one the workbook uses by default.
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
    // The same heading stands in both columns and is wrapped in A alone, so B shows what the width
    // would be without wrapping.
    s.setText(0, 0, QStringLiteral("Termin płatności rat"));
    s.setText(0, 1, QStringLiteral("Termin płatności rat"));
    s.setWrapped({0, 0, 0, 0});
    s.setText(1, 0, QStringLiteral("21-01-2019"));
    s.setText(1, 1, QStringLiteral("21-01-2019"));
    // Widths come first, because the lines a wrapped heading takes depend on the width of its
    // column.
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
        // The text is measured at 11 points, turned into pixels at 96 per inch, given 5 pixels for
        // margins and divided by the width of a digit. A text 60 points wide is 80 pixels, so 85
        // with its margins.
        return (font.width(text, 11) * 96 / 72 + 5) / office::kDigitPixels;
    };
    EXPECT_GE(widths[QStringLiteral("A")].toDouble(), needed(QStringLiteral("płatności")));
    EXPECT_GE(widths[QStringLiteral("A")].toDouble(), needed(QStringLiteral("21-01-2019")));
    // Narrower than the first two words together, so the heading has to break and its row needs at
    // least two lines, the 30 points checked below.
    EXPECT_LT(widths[QStringLiteral("A")].toDouble(), needed(QStringLiteral("Termin płatności")));
    EXPECT_GE(widths[QStringLiteral("B")].toDouble(),
              needed(QStringLiteral("Termin płatności rat")));
    EXPECT_GE(read[QStringLiteral("rowHeights")].toObject()[QStringLiteral("1")].toDouble(), 30);
}

TEST(XlsxWriter, NumbersStayNumbersUnderADecimalCommaLocale) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("polski.xlsx"));
    {
        // The inner block keeps the decimal comma to the save: the former locale is back before
        // the file is read.
        testing_locale::PolishNumbers polish;
        // Without a decimal comma really in force the test would pass and prove nothing, so it
        // stops here.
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
    // A folder that bears the target's name, so the finished workbook cannot be put there.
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
        // Excel allows no square brackets in a sheet name. addSheet stands outside the try block,
        // so the refusal is expected from save, which can name the file.
        book.addSheet(c.validSheet ? QStringLiteral("Arkusz1") : QStringLiteral("Arkusz[1]"))
            .setNumber(0, 0, 1);
        try {
            book.save(c.path);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const UserError& e) {
            // The message shows the path with the platform's own separators, so the expected path
            // is converted before the search.
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.path))) << c.name;
        }
    }
    // Files alone are counted, so folder.xlsx, which rightly stays, does not appear; anything
    // listed is left over from a failed save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
        << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString();
}

TEST(XlsxWriter, ReplacesAnEarlierWorkbook) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zeszyt.xlsx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is not a zip archive, so the save must replace the file whole and cannot
    // depend on reading it.
    old.write("not a workbook");
    old.close();
    sampleBook().save(path);
    EXPECT_EQ(cell(readBack("xlsx", path), "B4")[QStringLiteral("value")].toDouble(), 1234.5);
}

} // namespace
