/*
 * Builds small and large listings, turns them into formatted sheets, plain sheets and Word tables,
 * and checks what a reader finds in the results. Most tests save a document to a temporary folder,
 * read it back as JSON and compare cells, widths and page setup; the long Word table is examined
 * in memory, and one test has LibreOffice print the files to PDF. The listings come from two
 * builders, one of three fixed rows and one of chosen width and length, whose known values give
 * the expected totals and texts. The last tests cover failed writes and a sheet filled to its last
 * row.
 */
#include "listings/listing_files.h"
#include "listings/listing_outputs.h"
#include "listings/listing_sheets.h"
#include "listings/word_table.h"
#include "platform/core/job.h"
#include "platform/core/user_error.h"
#include "platform/office/cell_address.h"
#include "platform/office/font_metrics.h"
#include "platform/office/sheet_splice.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/libreoffice_pdf.h"
#include "support/qt_printers.h"
#include "support/read_back.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using table::Column;
using table::Value;
using testing_read_back::readBack;

// A result of four columns, text, number, date, number, and its headings.
struct Listing {
    // The table's columns and the type letters below are two separate descriptions of the same
    // data. They go by position, so a test that changes the columns has to change headings and
    // letters with them.
    table::WorkTable result{QStringLiteral("wynik"),
                            {Column::character(QStringLiteral("nazwisko"), 20),
                             Column::numeric(QStringLiteral("przyp"), 12, 2),
                             Column::date(QStringLiteral("sdata")),
                             Column::numeric(QStringLiteral("ink0"), 12, 2)}};
    listings::ListingColumns columns{{QStringLiteral("Nazwisko klienta"), QStringLiteral("Przypis"),
                                      QStringLiteral("Data sprzedaży"), QStringLiteral("Inkaso")},
                                     QStringLiteral("CNDN")};

    // The name is taken as UTF-8, so Polish letters in a literal arrive whole. A default QDate
    // stands for an empty date.
    void add(const char* name, double przyp, QDate sdata, double ink0) {
        result.appendRow({Value::text(QString::fromUtf8(name)), Value::number(przyp),
                          Value::date(sdata), Value::number(ink0)});
    }
};

// The values give totals that are easy to check: 1200.5 + 0 + 12.5 = 1213 and 100 + 50.25 + 0 =
// 150.25. The second row has the empty date.
Listing threeRows() {
    Listing l;
    l.add("Kowalski", 1200.5, QDate(2024, 3, 1), 100);
    l.add("Nowak", 0, QDate(), 50.25);
    l.add("Zieliński", 12.5, QDate(2023, 6, 15), 0);
    return l;
}

// Each test gets a fixture of its own and with it an empty folder, which is deleted afterwards
// with the files saved in it.
class Files : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Goes through a real file, so that the checks see what was written and not what the workbook
    // object holds. The JSON returned is independent of the file, and a later save under the same
    // name does not disturb it.
    QJsonObject sheet(const office::XlsxWorkbook& book, const char* name = "l.xlsx") {
        book.save(path(name));
        return readBack("xlsx", path(name));
    }
};

// An address that is not in the sheet gives an empty object, whose value reads as "" or 0 and
// whose bold reads as false. A check that a cell is absent must therefore ask the "cells" object
// with contains().
QJsonObject cellOf(const QJsonObject& book, const QString& address) {
    return book[QStringLiteral("cells")].toObject()[address].toObject();
}

// The layout behind the addresses: title in row 1, row 2 without text, headings in row 3, data in
// rows 4 to 6, totals in row 7. Column A holds the running number, so the listing's first column
// stands in B.
TEST_F(Files, FormattedSheetHasTitleHeadingsNumbersAndTotalsUnderTheNumericColumns) {
    Listing l = threeRows();
    QJsonObject book =
        sheet(listings::formattedSheet(l.result, l.columns, QStringLiteral("Polisy Oc")));
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Arkusz1")});
    const QJsonObject a1 = cellOf(book, QStringLiteral("A1"));
    EXPECT_EQ(a1[QStringLiteral("value")].toString(), QStringLiteral("Polisy Oc"));
    EXPECT_TRUE(a1[QStringLiteral("bold")].toBool());
    EXPECT_EQ(a1[QStringLiteral("size")].toDouble(), 10);
    EXPECT_EQ(cellOf(book, QStringLiteral("A2"))[QStringLiteral("size")].toDouble(), 10);
    EXPECT_FALSE(cellOf(book, QStringLiteral("A2"))[QStringLiteral("bold")].toBool());

    const QStringList heading = {"Lp", "Nazwisko klienta", "Przypis", "Data sprzedaży", "Inkaso"};
    for (int c = 0; c < heading.size(); ++c) {
        // cellName counts rows and columns from zero: row 2 and column 0 give "A3".
        const QJsonObject h = cellOf(book, office::cellName(2, c));
        EXPECT_EQ(h[QStringLiteral("value")].toString(), heading[c]);
        EXPECT_TRUE(h[QStringLiteral("bold")].toBool()) << c;
        EXPECT_EQ(h[QStringLiteral("size")].toDouble(), 10) << c;
    }
    // Running numbers, values by type, an empty date as a single blank.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(cellOf(book, QStringLiteral("A%1").arg(r + 4))[QStringLiteral("value")].toInt(),
                  r + 1);
    EXPECT_EQ(cellOf(book, QStringLiteral("B6"))[QStringLiteral("value")].toString(),
              QStringLiteral("Zieliński"));
    EXPECT_EQ(cellOf(book, QStringLiteral("C4"))[QStringLiteral("value")].toDouble(), 1200.5);
    // A date is read back as a date with the time at midnight, which proves that the cell holds a
    // real date and not text.
    EXPECT_EQ(cellOf(book, QStringLiteral("D4"))[QStringLiteral("value")].toString(),
              QStringLiteral("2024-03-01T00:00:00"));
    // The second row's empty date is a cell with one blank in it; the plain sheet writes no cell
    // at all for the same value.
    EXPECT_EQ(cellOf(book, QStringLiteral("D5"))[QStringLiteral("value")].toString(),
              QStringLiteral(" "));

    // Totals in C7 and E7 only, with their values for programs that do not recalculate.
    const QJsonObject c7 = cellOf(book, QStringLiteral("C7"));
    // The sum starts at the heading row. SUM passes over text in a range, so the heading adds
    // nothing to it.
    EXPECT_EQ(c7[QStringLiteral("value")].toString(), QStringLiteral("=SUM(C3:C6)"));
    EXPECT_DOUBLE_EQ(c7[QStringLiteral("cached")].toDouble(), 1213.0);
    EXPECT_TRUE(c7[QStringLiteral("bold")].toBool());
    const QJsonObject e7 = cellOf(book, QStringLiteral("E7"));
    EXPECT_EQ(e7[QStringLiteral("value")].toString(), QStringLiteral("=SUM(E3:E6)"));
    EXPECT_DOUBLE_EQ(e7[QStringLiteral("cached")].toDouble(), 150.25);
    // Absence is tested here, not emptiness: the totals row has cells under the numeric columns
    // alone, and no label.
    for (const char* empty : {"A7", "B7", "D7"})
        EXPECT_FALSE(book[QStringLiteral("cells")].toObject().contains(QLatin1String(empty)))
            << empty;

    // "#,##0.00" from the heading row to two rows below the data, in numeric columns only.
    for (QString column : {QStringLiteral("C"), QStringLiteral("E")}) {
        // Row 3 is the heading, 4 to 6 the data, 7 the totals and 8 the second row below the data.
        // Row 9 must hold no cell at all.
        for (int r = 3; r <= 8; ++r)
            EXPECT_EQ(
                cellOf(book, column + QString::number(r))[QStringLiteral("format")].toString(),
                QStringLiteral("#,##0.00"))
                << column.toStdString() << r;
        EXPECT_FALSE(
            book[QStringLiteral("cells")].toObject().contains(column + QStringLiteral("9")));
    }
    // The date column lies between the two numeric ones, so a format laid over the whole range C
    // to E would show here.
    EXPECT_NE(cellOf(book, QStringLiteral("D4"))[QStringLiteral("format")].toString(),
              QStringLiteral("#,##0.00"));
    // Columns fitted from B on: the longest name is wider than "Lp".
    const QJsonObject widths = book[QStringLiteral("widths")].toObject();
    EXPECT_GT(widths[QStringLiteral("B")].toDouble(), 10);
}

// The type letters decide where totals go, not the table: the second case leaves the columns
// numeric but calls them "C", and the totals disappear.
TEST_F(Files, FormattedSheetOfOneRowWithoutNumbersAndWithABlankTitle) {
    struct Case {
        const char* name;
        QString types;
        bool totals;
    };
    for (const Case& c : {Case{"numbers", QStringLiteral("CNDN"), true},
                          Case{"no numbers", QStringLiteral("CCDC"), false}}) {
        SCOPED_TRACE(c.name);
        Listing l;
        l.columns.types = c.types;
        // With a single row the data is row 4, the totals row 5 and the number format ends in row
        // 6. The sum covers C3:C4.
        l.add("Kowalski", 10, QDate(2024, 1, 2), 5);
        QJsonObject book =
            sheet(listings::formattedSheet(l.result, l.columns, QStringLiteral(" ")));
        const QJsonObject cells = book[QStringLiteral("cells")].toObject();
        // A title of one blank is written as it is, and the rows below keep their places.
        EXPECT_EQ(cellOf(book, QStringLiteral("A1"))[QStringLiteral("value")].toString(),
                  QStringLiteral(" "));
        EXPECT_EQ(cellOf(book, QStringLiteral("A4"))[QStringLiteral("value")].toInt(), 1);
        EXPECT_EQ(cells.contains(QStringLiteral("C5")), c.totals);
        if (c.totals) {
            EXPECT_EQ(cellOf(book, QStringLiteral("C5"))[QStringLiteral("value")].toString(),
                      QStringLiteral("=SUM(C3:C4)"));
            EXPECT_EQ(cellOf(book, QStringLiteral("C6"))[QStringLiteral("format")].toString(),
                      QStringLiteral("#,##0.00"));
            EXPECT_FALSE(cells.contains(QStringLiteral("C7")));
        } else {
            // Without a numeric column there is no totals row, so nothing stands below the data in
            // row 4.
            for (const char* empty : {"A5", "B5", "C5", "D5", "E5"})
                EXPECT_FALSE(cells.contains(QLatin1String(empty))) << empty;
        }
    }
}

// The formatted sheet has 28 columns, the running number and 27 values, and ends in AB; the plain
// one has 27 and ends in AA. Both lie past Z, where column names get a second letter.
TEST_F(Files, SheetsOfTwentySevenColumnsGoOnPastZ) {
    std::vector<Column> cols;
    listings::ListingColumns headings;
    std::vector<Value> row;
    for (int c = 0; c < 27; ++c) {
        cols.push_back(Column::numeric(QStringLiteral("k%1").arg(c), 5, 0));
        headings.descriptions.append(QStringLiteral("Kolumna %1").arg(c + 1));
        headings.types.append(QLatin1Char('N'));
        // Column c holds c + 1, so a value tells which column it came from: 27 can only be the
        // last one.
        row.push_back(Value::number(c + 1));
    }
    table::WorkTable result(QStringLiteral("wynik"), cols);
    result.appendRow(row);

    QJsonObject formatted = sheet(listings::formattedSheet(result, headings, QStringLiteral("T")));
    EXPECT_EQ(cellOf(formatted, QStringLiteral("AB3"))[QStringLiteral("value")].toString(),
              QStringLiteral("Kolumna 27"));
    EXPECT_EQ(cellOf(formatted, QStringLiteral("AB4"))[QStringLiteral("value")].toDouble(), 27);
    const QJsonObject ab5 = cellOf(formatted, QStringLiteral("AB5"));
    EXPECT_EQ(ab5[QStringLiteral("value")].toString(), QStringLiteral("=SUM(AB3:AB4)"));
    EXPECT_EQ(ab5[QStringLiteral("cached")].toDouble(), 27);

    QJsonObject plain = sheet(listings::plainSheet(result, headings), "p.xlsx");
    EXPECT_EQ(cellOf(plain, QStringLiteral("AA1"))[QStringLiteral("value")].toString(),
              QStringLiteral("Kolumna 27"));
    EXPECT_TRUE(cellOf(plain, QStringLiteral("AA1"))[QStringLiteral("bold")].toBool());
    EXPECT_EQ(cellOf(plain, QStringLiteral("AA2"))[QStringLiteral("value")].toDouble(), 27);
}

// The plain sheet has no title, no running number and no totals. Headings are in row 1, the three
// rows in 2 to 4, and the listing's first column is A.
TEST_F(Files, PlainSheetHasTheHeadingsInBoldAndTheRowsAsStored) {
    Listing l = threeRows();
    QJsonObject book = sheet(listings::plainSheet(l.result, l.columns));
    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Arkusz1")});
    for (int c = 0; c < 4; ++c) {
        const QJsonObject h = cellOf(book, office::cellName(0, c));
        EXPECT_EQ(h[QStringLiteral("value")].toString(), l.columns.descriptions[c]);
        EXPECT_TRUE(h[QStringLiteral("bold")].toBool());
        EXPECT_EQ(h[QStringLiteral("size")].toDouble(), 10);
    }
    EXPECT_EQ(cellOf(book, QStringLiteral("A2"))[QStringLiteral("value")].toString(),
              QStringLiteral("Kowalski"));
    EXPECT_EQ(cellOf(book, QStringLiteral("B2"))[QStringLiteral("value")].toDouble(), 1200.5);
    EXPECT_EQ(cellOf(book, QStringLiteral("C4"))[QStringLiteral("value")].toString(),
              QStringLiteral("2023-06-15T00:00:00"));
    EXPECT_EQ(cellOf(book, QStringLiteral("D3"))[QStringLiteral("value")].toDouble(), 50.25);
    // The second row's date is empty, so C3 is not written. A5 would be the first cell below the
    // data.
    EXPECT_FALSE(book[QStringLiteral("cells")].toObject().contains(QStringLiteral("C3")));
    EXPECT_FALSE(book[QStringLiteral("cells")].toObject().contains(QStringLiteral("A5")));
}

// Saves a table of five rows and three columns and checks the body in order, from the paragraphs
// round the title to the texts and shading of the table's rows.
TEST_F(Files, WordTableHasTheTitleBetweenEmptyParagraphsAndAShadedHeadingRow) {
    Listing l;
    l.columns.types = QStringLiteral("CND ");
    // The names end in a blank that must not reach the document, and the third row has no date.
    // The second row gives 1 * 1.5 and 2 January, read below as "1,50" and "02-01-2024".
    for (int r = 0; r < 5; ++r)
        l.add("Nowak ", r * 1.5, r == 2 ? QDate() : QDate(2024, 1, r + 1), 0);
    table::WorkTable three(QStringLiteral("wynik"),
                           {l.result.column(0), l.result.column(1), l.result.column(2)});
    for (int r = 0; r < 5; ++r)
        three.appendRow({l.result.value(r, 0), l.result.value(r, 1), l.result.value(r, 2)});
    // Headings and letters lose their fourth entry together, to match the three columns of the
    // table made above.
    l.columns.descriptions.removeLast();
    l.columns.types.chop(1);
    listings::wordTable(three, l.columns, QStringLiteral("Polisy")).save(path("t.docx"));
    const QJsonObject doc = readBack("docx", path("t.docx"));
    const QJsonArray paragraphs = doc[QStringLiteral("paragraphs")].toArray();
    ASSERT_GE(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0].toObject()[QStringLiteral("text")].toString(), QString());
    EXPECT_EQ(paragraphs[1].toObject()[QStringLiteral("text")].toString(),
              QStringLiteral("Polisy"));
    EXPECT_EQ(paragraphs[2].toObject()[QStringLiteral("text")].toString(), QString());
    const QJsonArray blocks = doc[QStringLiteral("blocks")].toArray();
    // The list has the blocks in their order in the body, so it also shows that nothing comes
    // after the table.
    EXPECT_EQ(blocks, (QJsonArray{"p", "p", "p", "tbl"}));
    const QJsonObject table = doc[QStringLiteral("tables")].toArray()[0].toObject();
    const QJsonArray rows = table[QStringLiteral("rows")].toArray();
    // Five rows and the heading. Row 0 is the heading, so data row r is found at r + 1.
    ASSERT_EQ(rows.size(), 6);
    for (const auto& row : rows)
        EXPECT_EQ(row.toArray().size(), 3);
    EXPECT_EQ(rows[0].toArray(),
              (QJsonArray{"Nazwisko klienta", "Przypis", QString::fromUtf8("Data sprzedaży")}));
    EXPECT_EQ(rows[2].toArray(), (QJsonArray{"Nowak", "1,50", "02-01-2024"}));
    // An empty date gives the date format's empty text.
    EXPECT_EQ(rows[3].toArray()[2].toString(), table::Environment::formatDate(QDate()));
    EXPECT_EQ(table[QStringLiteral("headingShading")].toArray(),
              (QJsonArray{"pct10", "pct10", "pct10"}));
    // Row 0 alone is shaded, which the three shades of the heading by themselves would not prove.
    EXPECT_EQ(table[QStringLiteral("shadedRows")].toArray(), (QJsonArray{0}));
}

// The table fills the page between the margins, each column as wide as its values need, the
// numbers aligned right; a listing too wide for a portrait page turns the page.
TEST_F(Files, WordTableColumnsFollowTheirValuesAcrossThePage) {
    struct Case {
        const char* name;
        int repeatColumns; // the listing's four columns side by side this many times
        bool landscape;
    };
    for (const Case& c : {Case{"four columns", 1, false}, Case{"twelve columns", 3, true}}) {
        SCOPED_TRACE(c.name);
        Listing l = threeRows();
        std::vector<Column> columns;
        listings::ListingColumns headings;
        for (int k = 0; k < c.repeatColumns; ++k)
            for (int i = 0; i < 4; ++i) {
                Column col = l.result.column(i);
                // The copy's number keeps the names of repeated columns apart: przyp0, przyp1,
                // przyp2.
                col.name += QString::number(k);
                columns.push_back(col);
                headings.descriptions.append(l.columns.descriptions[i]);
                headings.types.append(l.columns.types[i]);
            }
        table::WorkTable wide(QStringLiteral("wynik"), columns);
        for (int r = 0; r < 3; ++r) {
            std::vector<Value> row;
            for (int k = 0; k < c.repeatColumns; ++k)
                for (int i = 0; i < 4; ++i)
                    row.push_back(l.result.value(r, i));
            wide.appendRow(row);
        }
        listings::wordTable(wide, headings, QStringLiteral("T")).save(path("w.docx"));
        const QJsonObject doc = readBack("docx", path("w.docx"));
        EXPECT_EQ(doc[QStringLiteral("landscape")].toBool(), c.landscape);
        const QJsonObject table = doc[QStringLiteral("tables")].toArray()[0].toObject();
        const QJsonArray widths = table[QStringLiteral("columnWidths")].toArray();
        ASSERT_EQ(widths.size(), 4 * c.repeatColumns);
        // The tolerance below grows with the number of columns, since each width is rounded by
        // itself: 5 for four columns, 13 for twelve.
        double sum = 0;
        for (const auto& w : widths)
            sum += w.toDouble();
        // Rounded EMU per column: within a few twips of the text width.
        EXPECT_NEAR(sum, doc[QStringLiteral("textWidth")].toDouble(), widths.size() + 1.0);
        // "Zieliński" and "Nazwisko klienta" need more than "Inkaso" and its numbers.
        EXPECT_GT(widths[0].toDouble(), widths[3].toDouble());
        // Text and date cells carry no alignment of their own and read back as null; the two
        // numeric columns say right. The first four columns stand for the repeats.
        const QJsonArray alignments = table[QStringLiteral("lastRowAlignments")].toArray();
        EXPECT_EQ(alignments[0], QJsonValue());
        EXPECT_EQ(alignments[1].toString(), QStringLiteral("RIGHT (2)"));
        EXPECT_EQ(alignments[2], QJsonValue());
        EXPECT_EQ(alignments[3].toString(), QStringLiteral("RIGHT (2)"));
    }
}

// A listing of `copies` times the four columns side by side, a policy number first.
Listing wideListing(int copies, int rows) {
    Listing l;
    std::vector<Column> columns{Column::character(QStringLiteral("nr_polisy"), 12)};
    // The policy number has no counterpart in the three-row listing, so headings and letters start
    // afresh with it and the loop appends to them.
    l.columns = {{QStringLiteral("Numer polisy")}, QStringLiteral("C")};
    for (int k = 0; k < copies; ++k) {
        for (int i = 0; i < 4; ++i) {
            // threeRows() makes a listing that is gone at the end of the statement, so the column
            // is copied out of it.
            Column col = threeRows().result.column(i);
            col.name += QString::number(k);
            columns.push_back(col);
            l.columns.descriptions.append(threeRows().columns.descriptions[i]);
            l.columns.types.append(threeRows().columns.types[i]);
        }
    }
    // Replaces the table of four columns that a new Listing starts with, once the list of columns
    // is complete.
    l.result = table::WorkTable(QStringLiteral("wynik"), columns);
    for (int r = 0; r < rows; ++r) {
        // The number is filled with zeros to eight digits: row 0 gives PL00024757, row 29 gives
        // PL00024786. Each row can so be told from the others in a printed text.
        std::vector<Value> row{
            Value::text(QStringLiteral("PL%1").arg(24757 + r, 8, 10, QLatin1Char('0')))};
        // The copies repeat the same four values within a row, so a row has the surname as many
        // times as there are copies.
        for (int k = 0; k < copies; ++k) {
            row.push_back(Value::text(QStringLiteral("Wiśniewska-Dąbrowska")));
            row.push_back(Value::number(1245333.17 + r));
            row.push_back(Value::date(QDate(2019, 1, 21).addDays(r)));
            row.push_back(Value::number(r));
        }
        l.result.appendRow(row);
    }
    return l;
}

// Both sheets print on A4: portrait or landscape one page wide, or in runs of columns over
// pages where one page wide would be too small to read; the heading row on every page, the
// panes frozen under it, the print area over the table, and no column narrower than its
// widest value as the workbook's font draws it.
TEST_F(Files, SheetsPrintOnA4WithTheirHeadingsOnEveryPage) {
    // The number of columns in a name is that of the listing, 1 + 4 * copies. The formatted sheet
    // has one more for the running number.
    const struct {
        const char* name;
        int copies;
        const char* orientation;
        bool runs;
    } cases[] = {
        {"five columns", 1, "portrait", false},
        {"nine columns", 2, "landscape", false},
        {"twenty-one columns", 5, "landscape", true},
    };
    const office::FontMetrics font = office::FontMetrics::forFamily(office::kDocumentFont);
    // Turns a text into a column width. The font's width in points becomes pixels at 96 to the
    // inch, 5 pixels are added, and the sum is divided by the pixels of one digit, the unit of
    // sheet columns. A text 72 points wide takes 96 + 5 = 101 pixels.
    auto needed = [&font](const QString& text, bool bold = false, double points = 11) {
        return (font.width(text, points, bold) * 96 / 72 + 5) / office::kDigitPixels;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Listing l = wideListing(c.copies, 30);
        // An index from zero. One copy gives 5, column F: the running number, the policy number
        // and four values. The plain sheet has no running number and ends one earlier, in E.
        const int last = 1 + 4 * c.copies; // the formatted sheet's last column
        for (const bool formatted : {true, false}) {
            SCOPED_TRACE(formatted ? "formatted" : "plain");
            const QJsonObject book =
                formatted
                    ? sheet(listings::formattedSheet(l.result, l.columns, QStringLiteral("Polisy")))
                    : sheet(listings::plainSheet(l.result, l.columns), "p.xlsx");
            const QJsonObject setup = book[QStringLiteral("pageSetup")].toObject();
            EXPECT_EQ(setup[QStringLiteral("orientation")].toString(),
                      QLatin1String(c.orientation));
            // Paper size 9 is A4 in the workbook format.
            EXPECT_EQ(setup[QStringLiteral("paperSize")].toInt(), 9);
            EXPECT_EQ(setup[QStringLiteral("fitToPage")].toBool(), !c.runs);
            // A height of 0 pages means as many as the rows need, so the sheet is fitted to the
            // paper's width alone. The widest listing is not fitted: it keeps a scale of at least
            // 64 percent and is cut into pages by column breaks.
            if (!c.runs) {
                EXPECT_EQ(setup[QStringLiteral("fitToWidth")].toInt(), 1);
                EXPECT_EQ(setup[QStringLiteral("fitToHeight")].toInt(), 0);
            } else {
                EXPECT_GE(setup[QStringLiteral("scale")].toInt(), 64);
                EXPECT_FALSE(setup[QStringLiteral("colBreaks")].toArray().isEmpty());
            }
            // These are row numbers from one. The formatted sheet ends at 3 + 30 + 1 = 34 with its
            // totals, the plain one at 1 + 30 = 31.
            const int heading = formatted ? 3 : 1;
            const int lastColumn = formatted ? last : last - 1;
            const int lastRow = formatted ? 3 + 30 + 1 : 1 + 30;
            EXPECT_EQ(setup[QStringLiteral("printTitleRows")].toString(),
                      QStringLiteral("$%1:$%1").arg(heading));
            // The frozen pane is named by the first cell that still scrolls, the one under the
            // heading: A4 or A2.
            EXPECT_EQ(setup[QStringLiteral("freezePanes")].toString(),
                      QStringLiteral("A%1").arg(heading + 1));
            // cellName(0, 5) is "F1", and cutting off the row's one digit leaves the column, so
            // the area is $A$1:$F$34 for one copy. It also works for names of two letters, as the
            // row stays 1.
            EXPECT_EQ(setup[QStringLiteral("printArea")].toArray(),
                      QJsonArray{QStringLiteral("$A$1:$%1$%2")
                                     .arg(office::cellName(0, lastColumn).chopped(1))
                                     .arg(lastRow)});
            // The widest values: the policy number, the name, the total and the last date.
            const QJsonObject widths = book[QStringLiteral("widths")].toObject();
            // The policy number is in B of the formatted sheet and in A of the plain one. The
            // widths below are counted from it, which lets one set of checks serve both.
            const int first = formatted ? 1 : 0;
            auto width = [&](int column) {
                return widths[office::cellName(0, column).chopped(1)].toDouble();
            };
            // The values come from the last of the 30 rows, 29 steps after the first: 24757 + 29 =
            // 24786 here, and 21 January plus 29 days is 19 February below.
            EXPECT_GE(width(first), needed(QStringLiteral("PL00024786")));
            EXPECT_GE(width(first + 1), needed(QStringLiteral("Wiśniewska-Dąbrowska")));
            // In the formatted sheet the bold total with its grouped digits needs more room than
            // the amounts above it. The plain sheet has no total, so its largest amount sets the
            // width.
            EXPECT_GE(width(first + 2), formatted
                                            ? needed(QStringLiteral("37,360,898.10"), true, 10)
                                            : needed(QStringLiteral("1245362.17")));
            EXPECT_GE(width(first + 3), needed(QStringLiteral("19-02-2019")));
            if (formatted) {
                // "Lp" fitted to its numbers, the title left to run over.
                EXPECT_GE(width(0), needed(QStringLiteral("30")));
                EXPECT_LT(width(0), needed(QStringLiteral("Polisy")) + 3);
            }
        }
    }
}

// A title longer than the table is wide wraps across the table's columns; a short one runs
// over the empty cells beside it as typed.
TEST_F(Files, FormattedSheetWrapsATitleLongerThanItsTable) {
    const Listing l = threeRows();
    const QString long_ = QStringLiteral("Polisy komunikacyjne i majątkowe klientów z Krakowa, "
                                         "Wieliczki i Skawiny sprzedane w roku 2024 przez agentów "
                                         "biura przy Rynku Głównym");
    for (const QString& title : {long_, QStringLiteral("Polisy")}) {
        SCOPED_TRACE(title.toStdString());
        const QJsonObject book = sheet(listings::formattedSheet(l.result, l.columns, title));
        EXPECT_EQ(cellOf(book, QStringLiteral("A1"))[QStringLiteral("value")].toString(), title);
        const bool wraps = title == long_;
        // A1:E1 is the width of the table, the running number and four columns. The short title
        // must leave the list of merged cells empty.
        EXPECT_EQ(book[QStringLiteral("merged")].toArray(),
                  wraps ? QJsonArray{QStringLiteral("A1:E1")} : QJsonArray());
        EXPECT_EQ(cellOf(book, QStringLiteral("A1"))[QStringLiteral("wrap")].toBool(), wraps);
        // A wrapped title needs more than one line, so its row has a height written for it; for
        // the short title row 1 keeps the default.
        EXPECT_EQ(book[QStringLiteral("rowHeights")].toObject().contains(QStringLiteral("1")),
                  wraps);
    }
}

// A big listing's sheets stream their rows (their texts inline, no table of them), its long
// runs of rows written apart: a reader finds in them what it finds in the sheets held whole,
// for a short table under a long title, a wide one whose headings wrap and whose columns print
// in runs, and one long enough for its rows to be written apart.
TEST_F(Files, ListingSheetsReadTheSameHeldOrStreamed) {
    Listing shortTable = threeRows();
    // A row of values that ways of writing could treat differently: blanks at both ends of a text,
    // a negative number, an empty date and a large number.
    shortTable.result.appendRow({Value::text(QStringLiteral("  Nowak-Jeziorańska  ")),
                                 Value::number(-0.5), Value::date(QDate()), Value::number(1e9)});
    const Listing wide = wideListing(5, 30);
    // A hundred rows more than the shortest run, so that the spliced writing has a run long enough
    // to write apart.
    const Listing tall = wideListing(1, office::SheetSplice::kShortestRun + 100);
    const QString title = QStringLiteral("Polisy komunikacyjne i majątkowe klientów z Krakowa, "
                                         "Wieliczki i Skawiny sprzedane w roku 2024");
    using Writing = office::XlsxWorkbook::CellWriting;
    const struct {
        const char* name;
        const Listing* listing;
    } listings[] = {{"short", &shortTable}, {"wide", &wide}, {"tall", &tall}};
    for (const auto& l : listings) {
        for (const bool formatted : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << l.name << ", " << (formatted ? "formatted" : "plain"));
            const table::WorkTable& result = l.listing->result;
            office::XlsxWorkbook book =
                formatted ? listings::formattedSheet(result, l.listing->columns, title)
                          : listings::plainSheet(result, l.listing->columns);
            // The sheet held whole is read first and serves as the measure for the other two. The
            // same workbook is saved each time, so the way of writing is all that differs.
            book.setCellWriting(Writing::Held);
            const QJsonObject held = sheet(book, "trzymany.xlsx");
            // Guards against comparing empty results, which would be equal too. The plain sheet
            // writes no cell for an empty date, but its headings make up for that: the short table
            // has 4 headings and 14 values, against 4 * 4 = 16.
            EXPECT_GE(held[QStringLiteral("cells")].toObject().size(),
                      result.rowCount() * result.columnCount());
            for (const Writing writing : {Writing::Streamed, Writing::Spliced}) {
                book.setCellWriting(writing);
                // The whole JSON is compared, so a difference in widths, merged cells or page
                // setup fails as well as one in a value.
                EXPECT_EQ(held, sheet(book, "strumien.xlsx"))
                    << (writing == Writing::Spliced ? "spliced" : "streamed");
            }
        }
    }
}

TEST_F(Files, WordTableOfRatyIsLandscapeWithRowsWholeAndItsHeadingOnEveryPage) {
    const Listing l = wideListing(2, 40);
    listings::wordTable(l.result, l.columns, QStringLiteral("Raty")).save(path("raty.docx"));
    const QJsonObject doc = readBack("docx", path("raty.docx"));
    EXPECT_TRUE(doc[QStringLiteral("landscape")].toBool());
    EXPECT_EQ(doc[QStringLiteral("defaultFont")].toString(), office::kDocumentFont);
    const QJsonObject table = doc[QStringLiteral("tables")].toArray()[0].toObject();
    // Row 0 alone is marked as a heading, which Word repeats at the top of each page the table
    // runs to.
    EXPECT_EQ(table[QStringLiteral("headerRows")].toArray(), QJsonArray{0});
    for (const auto& whole : table[QStringLiteral("cantSplit")].toArray())
        EXPECT_TRUE(whole.toBool());
    // One size for every cell: the document's (said nowhere) or a smaller one, never below 7.
    const QJsonArray sizes = table[QStringLiteral("fontSizes")].toArray();
    ASSERT_EQ(sizes.size(), 1);
    const double points = sizes[0].toDouble(doc[QStringLiteral("defaultSize")].toDouble());
    EXPECT_GE(points, 7);
    // Each column at least as wide as its widest value in that size, with the cell's margins.
    const office::FontMetrics font = office::FontMetrics::forFamily(office::kDocumentFont);
    const QJsonArray widths = table[QStringLiteral("columnWidths")].toArray();
    const QJsonArray lastRow = table[QStringLiteral("rows")].toArray().last().toArray();
    // The last row stands for the others, its values having the same form and nearly the same
    // length. Points times 20 are twips, the unit of the widths read back.
    for (qsizetype c = 0; c < widths.size(); ++c)
        EXPECT_GE(widths[c].toDouble(),
                  font.widestUnbroken(lastRow[c].toString(), points) * 20 + 216)
            << lastRow[c].toString().toStdString();
}

// The rows of a listing of many pieces of rows laid out side by side come in the listing's
// order, its visible rows only, each value as Word shows it; a job asked to stop while they
// are laid out ends cancelled.
TEST_F(Files, WordTableOfManyRowsKeepsTheirOrderAndStopsWhenAsked) {
    const Listing many = wideListing(1, 10000);
    // The filter is set on a copy, so the listing itself keeps its 10000 visible rows for the
    // other round and for the job.
    table::WorkTable later = many.result;
    // Keeps rows 2501 to 9999. The half in the bound lies between two amounts, so rounding of the
    // sums cannot decide whether a row passes.
    later.setFilter(table::Condition::compareNumber(QStringLiteral("przyp0"),
                                                    table::Compare::Greater, 1245333.17 + 2500.5));
    // The braces need pointers of one type: the first table is const through `many`, the copy is
    // not, hence the cast.
    for (const table::WorkTable* result :
         {&many.result, static_cast<const table::WorkTable*>(&later)}) {
        SCOPED_TRACE(result == &later ? "the later rows" : "every row");
        const office::DocxDocument doc =
            listings::wordTable(*result, many.columns, QStringLiteral("T"));
        // The table is the last block, after the title's paragraphs. The reference points into
        // `doc`, which therefore has to be a named object that lives as long. Were the last block
        // no table, std::get would throw and fail the test.
        const auto& table = std::get<office::Table>(doc.blocks().back());
        const std::vector<int> visible = result->visibleRows();
        ASSERT_EQ(table.rows.size(), visible.size() + 1);
        for (size_t i = 0; i < visible.size(); ++i) {
            // The values follow the row's number in the table, not its place among the visible
            // ones. With the filter the first visible row is 2501, so the table must begin with
            // PL00027258.
            const int r = visible[i];
            const std::vector<QString> expected{
                QStringLiteral("PL%1").arg(24757 + r, 8, 10, QLatin1Char('0')),
                QStringLiteral("Wiśniewska-Dąbrowska"),
                QString::number(1245333.17 + r, 'f', 2).replace(u'.', u','),
                table::Environment::formatDate(QDate(2019, 1, 21).addDays(r)),
                QStringLiteral("%1,00").arg(r)};
            ASSERT_EQ(table.rows[i + 1], expected) << "row " << i;
        }
    }

    std::int64_t counted = 0;
    core::Job job([&](const core::Progress& progress) {
        listings::wordTable(many.result, many.columns, QStringLiteral("T"), progress);
    });
    // The watcher is set before the run and cancels on the first report that has rows done, so the
    // stop falls inside the laying out and not before it. Reports of other stages are passed over.
    job.setWatcher([&](core::Job& j, const core::JobReport& report) {
        if (report.stage == listings::kTableRowsStage) {
            counted = report.done;
            if (report.done > 0)
                j.cancel();
        }
    });
    job.run();
    EXPECT_EQ(job.outcome(), core::Job::Outcome::Cancelled);
    // Shows that the job was stopped from the rows' stage; a job cancelled before it would leave
    // the count at 0.
    EXPECT_GT(counted, 0);
}

// The files as LibreOffice prints them, in the fonts the programs install: no value broken
// inside its cell or cut, the heading on every page, no more pages than the rows need.
TEST_F(Files, LibreOfficePrintsTheListingFilesWithEveryValueWhole) {
    if (const auto missing = testing_pdf::missingLibreOffice())
        GTEST_SKIP() << missing->toStdString();
    constexpr int rows = 120;
    const Listing l = wideListing(2, rows);
    // With 120 rows the bounds are 120 / 40 = 3 to 120 / 25 + 1 = 5 pages for the Word table, and
    // 120 / 60 = 2 to 5 for the sheets. They are loose enough to bear small differences in how
    // rows are set.
    const struct {
        const char* name;
        listings::OutputKind kind;
        int fewestPages;
        int mostPages;
    } cases[] = {
        // 9 columns landscape: some 30 rows a page.
        {"zestawienie.docx", listings::OutputKind::WordTable, rows / 40, rows / 25 + 1},
        {"zestawienie.xlsx", listings::OutputKind::FormattedSheet, rows / 60, rows / 25 + 1},
        {"zeszyt1.xlsx", listings::OutputKind::PlainSheet, rows / 60, rows / 25 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScriptedDialogs dialogs;
        const QString file = path(c.name);
        listings::writeListingFile(c.kind, {l.result, l.columns, QStringLiteral("Raty")}, file,
                                   dialogs);
        QString error;
        const auto pdf = testing_pdf::convert(file, dir.path(), &error);
        ASSERT_TRUE(pdf.has_value()) << error.toStdString();
        EXPECT_GE(pdf->pages, std::max(c.fewestPages, 1));
        EXPECT_LE(pdf->pages, c.mostPages);
        // A spreadsheet prints a row of # in place of a number that does not fit its column.
        EXPECT_FALSE(pdf->text.contains(QLatin1String("###"))) << "a number too wide for its cell";
        // A form feed ends a page in the extracted text, and the empty part after the last one is
        // dropped. That the count matches shows that no page came out blank.
        const QStringList pages = pdf->text.split(u'\f', Qt::SkipEmptyParts);
        EXPECT_EQ(pages.size(), pdf->pages);
        for (const QString& page : pages)
            EXPECT_TRUE(page.contains(QLatin1String("Numer polisy")))
                << "a page without the heading";
        for (int r = 0; r < rows; ++r) {
            // trimmed() takes off any blanks that fill the column: the number has 10 characters in
            // a field of 12. Column 3 below is the first copy's date and column 2 its amount.
            const QString policy = l.result.value(r, 0).toText().trimmed();
            const QString date = table::Environment::formatDate(l.result.value(r, 3).toDate());
            EXPECT_TRUE(pdf->text.contains(policy)) << policy.toStdString();
            EXPECT_TRUE(pdf->text.contains(date)) << date.toStdString();
            // wordText gives the amount as the Word table writes it, so it is looked for in that
            // file alone; the sheets show numbers in formats of their own.
            if (c.kind == listings::OutputKind::WordTable) {
                const QString amount =
                    listings::wordText(l.result.column(2), l.result.value(r, 2), u'N', {});
                EXPECT_TRUE(pdf->text.contains(amount)) << amount.toStdString();
            }
        }
        // Two copies of the columns put the name in each row twice, 240 in all. A name split over
        // two lines or cut short would not be counted.
        EXPECT_EQ(pdf->text.count(QStringLiteral("Wiśniewska-Dąbrowska")), 2 * rows)
            << "a name broken or cut";
    }
}

TEST_F(Files, AFileThatCannotBeWrittenIsOneMessageNamingItAndLeavesNothingBehind) {
    Listing l = threeRows();
    ui::ScriptedDialogs dialogs;
    // A target that is a folder (a workbook still held elsewhere cannot be replaced either)
    // and a target in a folder that does not exist.
    QDir(dir.path()).mkpath(QStringLiteral("zeszyt1.xlsx/w srodku"));
    // The first target is a folder with another inside it, so no file can take its place. The
    // second lies in the folder "brak", which is never made.
    const QStringList targets = {path("zeszyt1.xlsx"), path("brak/zeszyt1.xlsx")};
    for (const QString& target : targets) {
        for (auto kind : {listings::OutputKind::FormattedSheet, listings::OutputKind::PlainSheet,
                          listings::OutputKind::WordTable}) {
            SCOPED_TRACE(target.toStdString());
            try {
                listings::writeListingFile(kind, {l.result, l.columns, QStringLiteral("T")}, target,
                                           dialogs);
                // Reached only when nothing was thrown. An exception of another type is not caught
                // here and fails the test as well.
                ADD_FAILURE() << "written";
            } catch (const UserError& e) {
                // The message shows the path as the platform writes it, so the target is turned
                // into that form before the search.
                EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(target)))
                    << e.message().toStdString();
            }
            // Hidden files are listed too, so a temporary file left by a failed write would be
            // seen. The one entry is the folder made above; "brak" must not have been created by
            // the attempt.
            EXPECT_EQ(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList{QStringLiteral("zeszyt1.xlsx")});
            // The status window is cleared also when the write fails.
            EXPECT_EQ(dialogs.events().back().kind, ui::ScriptedDialogs::Event::Kind::ClearStatus);
        }
    }
}

} // namespace

// A listing that fills the formatted sheet to its last row with its totals: the limit the run
// checks is the one the sheet holds (the number format, two rows below the data, stops at the
// sheet's end).
TEST_F(Files, AFormattedSheetFilledToItsLastRowIsWritten) {
    // One narrow numeric column keeps a table of this length small and still gives the sheet a
    // totals row.
    table::WorkTable result(QStringLiteral("wynik"), {Column::numeric(QStringLiteral("n"), 4, 0)});
    // Three rows stand above the data, the title, the blank row and the headings, and the totals
    // one below: 3 + rows + 1 is exactly kSheetRows. The number format would reach one row
    // further, past the end.
    const int rows = office::kSheetRows - 4;
    result.reserveRows(rows);
    for (int r = 0; r < rows; ++r)
        result.appendRow({Value::number(1)});
    // The check must accept this very number of rows. If it refused, writing the sheet would prove
    // nothing about the limit, so the test ends here.
    ASSERT_FALSE(listings::tooBigFor(listings::OutputKind::FormattedSheet, rows, 1,
                                     listings::ChoosingIn::Window));
    const QString file = path("pelny.xlsx");
    listings::formattedSheet(result, {{QStringLiteral("Liczba")}, QStringLiteral("N")},
                             QStringLiteral("Pełny"))
        .save(file);
    // Nothing is read back from a sheet of this size; that save() returned without an exception
    // and left a file with content is the result wanted.
    EXPECT_GT(QFileInfo(file).size(), 0);
}
