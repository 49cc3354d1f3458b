// The chart's output files, read back by independent readers: the HTML report with Python's
// html.parser, the Word document with python-docx, the workbook with openpyxl.
#include "charts/chart_outputs.h"
#include "charts/export_table.h"
#include "platform/table/text.h"
#include "support/libreoffice_pdf.h"
#include "support/poppler.h"
#include "support/read_back.h"
#include "support/user_folders.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using testing_read_back::readBack;

namespace {

// Builds one row with the same number of decimals for all its values; std::nullopt stays an empty
// value and does not become zero.
chart::Row row(const QString& legend, std::vector<std::optional<double>> values, int decimals = 2) {
    chart::Row r;
    r.legend = legend;
    for (const auto& v : values)
        r.values.push_back({v, decimals});
    return r;
}

// Three groups and two series, legends padded as `sales` stores them.
chart::Data threeRowsTwoSeries() {
    // The data holds the awkward cases on purpose: a series without a legend, which the outputs
    // head with "-", a legend with blanks on both sides, and a missing value for Kraków. The
    // totals are 12.5 + 0.25 + 100 = 112.75 and 1235 + 10.1 = 1245.1.
    chart::Data d;
    d.series = {{QStringLiteral("Chart1"), QStringLiteral("PRZYPIS"), {}, 5},
                {QStringLiteral("Chart2"), QString(), {}, 7}};
    d.rows = {row(QStringLiteral(" Łódź - agent 01         "), {12.5, 1235.0}),
              row(QStringLiteral("Kraków"), {0.25, std::nullopt}),
              row(QStringLiteral("Gdańsk"), {100.0, 10.1})};
    return d;
}

// The series are copied in the order of the data, so the same index means the same series in both.
// chartRow counts from 1.
chart::Settings settingsOf(const chart::Data& d, chart::Kind kind, int chartRow = 1) {
    chart::Settings s;
    for (const auto& series : d.series)
        s.series.push_back({series.valueColumn, series.legend, series.color, series.marker});
    s.kind = kind;
    s.chartRow = chartRow;
    s.title = QStringLiteral("Za okres: 01-01-2010-31-12-2010/Przypis");
    s.subtitle = QStringLiteral("Wszystkie firmy/Wszystkie rodzaje/Wszyscy agenci");
    return s;
}

// One flat colour in RGB32: PNG loses nothing, so a picture read back can be compared with this
// one pixel by pixel once it is in the same format.
QImage picture(int w = 300, int h = 200) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

QStringList cellTexts(const QJsonArray& cells) {
    QStringList out;
    for (const auto& c : cells)
        out << c.toObject()[QStringLiteral("text")].toString();
    return out;
}

// A cell missing from the reader's answer comes back as an empty object, which is how the workbook
// test tells a cell that was never written from one that is there without a value.
QJsonObject cell(const QJsonObject& book, const QString& name) {
    return book[QStringLiteral("cells")].toObject()[name].toObject();
}

} // namespace

TEST(ChartOutputs, ValueTextsHaveNoGroupingNoTrailingZerosAndADecimalComma) {
    // -0.001 at two decimals must give "0" and not "-0", and 1235.0 loses its comma along with its
    // zeros. A missing value gives an empty text, unlike a zero.
    const struct {
        std::optional<double> value;
        int decimals;
        const char* text;
    } cases[] = {
        {12.5, 2, "12,5"},  {1235.0, 2, "1235"}, {0.25, 2, "0,25"}, {1234567.891, 2, "1234567,89"},
        {-3.10, 2, "-3,1"}, {2.0, 0, "2"},       {-0.001, 2, "0"},  {std::nullopt, 2, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(charts::valueText(c.value, c.decimals), QString::fromUtf8(c.text)) << c.text;
}

TEST(ChartOutputs, HtmlReportOfThreeRowsAndTwoSeries) {
    QTemporaryDir dir;
    const chart::Data data = threeRowsTwoSeries();
    const charts::HtmlReportFiles files = charts::htmlReportIn(dir.path());
    charts::writeHtmlReport(files, data, settingsOf(data, chart::Kind::MultipleBars), picture());
    EXPECT_EQ(files.page, QDir(dir.path()).filePath(QStringLiteral("Charts.html")));
    // The reader hands the page back as JSON, so the checks below rest on its parsed structure and
    // not on the way the HTML is laid out.
    const QJsonObject html = readBack("html", files.page);

    EXPECT_EQ(html[QStringLiteral("charset")].toString(), QStringLiteral("Windows-1250"));
    EXPECT_EQ(html[QStringLiteral("title")].toString(), QStringLiteral("Charts"));
    const QString styles = html[QStringLiteral("styles")].toString();
    EXPECT_TRUE(styles.contains(
        QStringLiteral("table.border td, table.border th {border: 1px solid black}")));
    EXPECT_TRUE(styles.contains(QStringLiteral("table.border {border-collapse: collapse}")));
    EXPECT_EQ(html[QStringLiteral("bodyStyle")].toString(),
              QStringLiteral("font-family: tahoma, arial, times new roman"));
    const QJsonObject h1 = html[QStringLiteral("headings")].toArray()[0].toObject();
    EXPECT_EQ(h1[QStringLiteral("text")].toString(),
              QStringLiteral(" System TALVEN - Wykresy (Statystyka)"));
    EXPECT_EQ(h1[QStringLiteral("attrs")].toObject()[QStringLiteral("align")].toString(),
              QStringLiteral("center"));

    const QJsonArray tables = html[QStringLiteral("tables")].toArray();
    ASSERT_EQ(tables.size(), 2);
    const QJsonObject table = tables[0].toObject();
    EXPECT_EQ(table[QStringLiteral("attrs")].toObject()[QStringLiteral("class")].toString(),
              QStringLiteral("border"));
    const QJsonArray rows = table[QStringLiteral("rows")].toArray();
    // The heading, the three groups and the totals. Fatal, because the loop below reads all five
    // rows.
    ASSERT_EQ(rows.size(), 5);
    const QStringList expected[] = {
        {"-", "PRZYPIS", "-"},     {"Łódź - agent 01", "12,5", "1235"}, {"Kraków", "0,25", ""},
        {"Gdańsk", "100", "10,1"}, {"RAZEM", "112,75", "1245,1"},
    };
    for (int r = 0; r < 5; ++r) {
        const QJsonArray cells = rows[r].toArray();
        EXPECT_EQ(cellTexts(cells), expected[r]) << "row " << r;
        ASSERT_EQ(cells.size(), 3);
        EXPECT_EQ(cells[0].toObject()[QStringLiteral("tag")].toString(), QStringLiteral("th"));
        for (int c = 1; c < 3; ++c) {
            const QJsonObject attrs = cells[c].toObject()[QStringLiteral("attrs")].toObject();
            // The heading row differs from the rest: its cells are th with a fixed width, while
            // the value cells are centred and carry no background for this kind of chart.
            if (r == 0) {
                EXPECT_EQ(cells[c].toObject()[QStringLiteral("tag")].toString(),
                          QStringLiteral("th"));
                EXPECT_EQ(attrs[QStringLiteral("width")].toString(), QStringLiteral("70"));
            } else {
                EXPECT_EQ(attrs[QStringLiteral("align")].toString(), QStringLiteral("center"));
                EXPECT_FALSE(attrs.contains(QStringLiteral("bgcolor")))
                    << "multiple bars mark no series";
            }
        }
    }

    EXPECT_EQ(QFileInfo(files.picture).fileName(), QStringLiteral("_TempChart.Png"));
    // The format is named, so the file must really be a PNG, whatever its extension says.
    EXPECT_EQ(QImage(files.picture, "PNG").size(), QSize(300, 200));
}

// The page is mailed or moved alone, its folder gone: the picture still comes with it.
TEST(ChartOutputs, HtmlReportShowsItsPictureWhenMovedAwayAlone) {
    QTemporaryDir dir;
    const chart::Data data = threeRowsTwoSeries();
    const QImage drawn = picture(320, 180);
    const charts::HtmlReportFiles files =
        charts::htmlReportIn(dir.filePath(QStringLiteral("temp")));
    charts::writeHtmlReport(files, data, settingsOf(data, chart::Kind::MultipleBars), drawn);
    const QString moved = dir.filePath(QStringLiteral("elsewhere/Charts.html"));
    // QFile::rename does not create folders, so the target folder has to exist first.
    QDir().mkpath(QFileInfo(moved).absolutePath());
    ASSERT_TRUE(QFile::rename(files.page, moved));
    // This also deletes the separate picture file, so a page that merely linked to it would now
    // show nothing.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("temp"))).removeRecursively());

    const QJsonArray images = readBack("html", moved)[QStringLiteral("images")].toArray();
    ASSERT_EQ(images.size(), 1);
    const QString src = images[0].toObject()[QStringLiteral("src")].toString();
    const QUrl url(src);
    // Only the first 80 characters go into the failure message, since an embedded picture makes
    // the address very long.
    ASSERT_EQ(url.scheme(), QStringLiteral("data")) << src.left(80).toStdString();
    const QString prefix = QStringLiteral("data:image/png;base64,");
    ASSERT_TRUE(src.startsWith(prefix));
    // By default Qt skips characters that are not base64. With this flag damaged data gives an
    // empty array instead, hence a null image, and the comparison below fails.
    const QImage carried =
        QImage::fromData(QByteArray::fromBase64(src.mid(prefix.size()).toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors),
                         "PNG");
    EXPECT_EQ(carried.convertToFormat(QImage::Format_RGB32), drawn);
}

// The same in a browser: the moved page, opened by Chromium, shows the picture's pixels.
TEST(ChartOutputs, HtmlReportMovedAwayShowsItsPictureInABrowser) {
    const QString browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (browser.isEmpty())
        GTEST_SKIP() << "chromium is not installed";
    QTemporaryDir dir;
    const chart::Data data = threeRowsTwoSeries();
    QImage drawn = picture(400, 300);
    // A strong magenta is used so that the pixels counted below can only come from the picture and
    // not from the text or borders of the page.
    drawn.fill(QColor(255, 0, 255));
    const charts::HtmlReportFiles files =
        charts::htmlReportIn(dir.filePath(QStringLiteral("temp")));
    charts::writeHtmlReport(files, data, settingsOf(data, chart::Kind::MultipleBars), drawn);
    const QString moved = dir.filePath(QStringLiteral("elsewhere/Charts.html"));
    QDir().mkpath(QFileInfo(moved).absolutePath());
    ASSERT_TRUE(QFile::rename(files.page, moved));
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("temp"))).removeRecursively());

    const QString shot = dir.filePath(QStringLiteral("shot.png"));
    QProcess chromium;
    // A profile inside the temporary folder keeps the run apart from a browser already in use, and
    // the window of 900 by 1200 has room for the 400 by 300 picture.
    chromium.start(browser,
                   {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                    QStringLiteral("--disable-gpu"),
                    QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                    QStringLiteral("--window-size=900,1200"),
                    QStringLiteral("--screenshot=") + shot, QUrl::fromLocalFile(moved).toString()});
    ASSERT_TRUE(chromium.waitForFinished(120000)) << "chromium did not finish";
    const QImage page(shot);
    ASSERT_FALSE(page.isNull()) << chromium.readAllStandardError().toStdString();
    // Only the exact colour counts; a blended pixel does not.
    int magenta = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(255, 0, 255))
                ++magenta;
    // The whole picture, not a broken-image icon.
    EXPECT_GE(magenta, 400 * 300 * 9 / 10);
}

TEST(ChartOutputs, SingleSeriesKindsMarkTheChartRowsSeries) {
    // A chart row beyond the last series marks the last one: 5 with two series gives column 2.
    // Multiple bars draw every series, so nothing is marked whatever the chart row is.
    const struct {
        const char* name;
        chart::Kind kind;
        int chartRow;
        int markedColumn; // 0: none
    } cases[] = {
        {"doughnut, chart row 2", chart::Kind::Doughnut, 2, 2},
        {"pie, chart row 1", chart::Kind::Pie, 1, 1},
        {"simple bars beyond the series", chart::Kind::SimpleBars, 5, 2},
        {"multiple bars", chart::Kind::MultipleBars, 2, 0},
    };
    const chart::Data data = threeRowsTwoSeries();
    for (const auto& c : cases) {
        const QString html =
            charts::chartsHtml(data, settingsOf(data, c.kind, c.chartRow), QStringLiteral("x.png"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.html"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text is written as UTF-8 here, so the declared character set is changed to match;
        // otherwise the reader would decode the Polish letters wrongly.
        f.write(html.toUtf8().replace("Windows-1250", "utf-8"));
        f.close();
        const QJsonArray rows = readBack("html", path)[QStringLiteral("tables")]
                                    .toArray()[0]
                                    .toObject()[QStringLiteral("rows")]
                                    .toArray();
        // Starts below the heading row and takes in the totals row, so a marked column is marked
        // down to its end.
        for (int r = 1; r < rows.size(); ++r)
            for (int col = 1; col <= 2; ++col) {
                const QString bg = rows[r]
                                       .toArray()[col]
                                       .toObject()[QStringLiteral("attrs")]
                                       .toObject()[QStringLiteral("bgcolor")]
                                       .toString();
                // Both value columns are checked, so a mark in the wrong column fails as much as a
                // missing one.
                EXPECT_EQ(bg, col == c.markedColumn ? QStringLiteral("#f3f0ff") : QString())
                    << c.name << " row " << r << " column " << col;
            }
    }
}

TEST(ChartOutputs, PercentagesOfEachSeriesAndEmptyCellsForAZeroTotal) {
    // The three series cover three cases. A totals 80, so 20 and 60 become 25 and 75 per cent; B
    // totals zero and has nothing to divide by; C totals 3, so 1 and 2 give 33.33 and 66.67.
    chart::Data data;
    data.series = {{QStringLiteral("Chart1"), QStringLiteral("A"), {}, 5},
                   {QStringLiteral("Chart2"), QStringLiteral("B"), {}, 5},
                   {QStringLiteral("Chart3"), QStringLiteral("C"), {}, 5}};
    data.rows = {row(QStringLiteral("x"), {20.0, 0.0, 1.0}, 0),
                 row(QStringLiteral("y"), {60.0, 0.0, 2.0}, 0),
                 row(QStringLiteral("z"), {std::nullopt, 0.0, std::nullopt}, 0)};
    // row() gave every value 0 decimals. The two values of the third series get 2, which shows
    // that shares are rounded to the decimals of their own series.
    data.rows[0].values[2].decimals = 2;
    data.rows[1].values[2].decimals = 2;
    const charts::ExportTable table =
        charts::percentages(charts::exportTable(data, charts::listingTotalsLegend(true)));
    // The three groups and the totals row that exportTable adds.
    ASSERT_EQ(table.rows.size(), 4u);
    EXPECT_EQ(table.rows[3].legend, QStringLiteral("RAZEM Zestawienie Procenty(%):"));
    auto at = [&](int r, int s) { return table.rows[static_cast<size_t>(r)].number(s); };
    EXPECT_EQ(at(0, 0), 25.0);
    EXPECT_EQ(at(1, 0), 75.0);
    EXPECT_FALSE(at(2, 0)) << "a null value has no share";
    EXPECT_EQ(at(3, 0), 100.0);
    for (int r = 0; r < 4; ++r)
        EXPECT_FALSE(at(r, 1)) << "a series totalling zero shows empty cells, row " << r;
    EXPECT_EQ(at(0, 2), 33.33) << "rounded to the series' decimals";
    EXPECT_EQ(at(1, 2), 66.67);
}

TEST(ChartOutputs, WorkbookOfFiveRowsWithTotalsInRowNineAndThePictureAtA12) {
    chart::Data data;
    data.series = {{QStringLiteral("Chart1"), QStringLiteral("PRZYPIS"), {}, 5},
                   {QStringLiteral("Chart2"), QString(), {}, 7}};
    // The first series adds up to 15 × 1000.5 = 15007.5. The second skips its third value, so it
    // totals 1 + 2 + 4 + 5 = 12.
    for (int i = 1; i <= 5; ++i)
        data.rows.push_back(row(QStringLiteral("Grupa %1").arg(i),
                                {i * 1000.5, i == 3 ? std::nullopt : std::optional(1.0 * i)}));
    const bool percent = false;
    const charts::ExportTable table =
        charts::exportTable(data, charts::listingTotalsLegend(percent));
    const QString title =
        charts::listingTitle(QStringLiteral("Za okres: 2010"), QStringLiteral("Firmy"), percent);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wykres.xlsx"));
    charts::chartsWorkbook(table, title, QStringLiteral("Agenci"), picture()).save(path);
    const QJsonObject book = readBack("xlsx", path);

    EXPECT_EQ(book[QStringLiteral("sheets")].toArray(), QJsonArray{QStringLiteral("Arkusz1")});
    const QJsonObject a1 = cell(book, QStringLiteral("A1"));
    EXPECT_EQ(a1[QStringLiteral("value")].toString(),
              QStringLiteral("Za okres: 2010/Firmy/Wartosciowo"));
    EXPECT_TRUE(a1[QStringLiteral("bold")].toBool());
    EXPECT_EQ(a1[QStringLiteral("size")].toDouble(), 10);
    // Row 2 is checked through the font of the row itself, which is plain, unlike the bold title
    // above and the bold headings below.
    const QJsonObject row2 =
        book[QStringLiteral("rowFonts")].toObject()[QStringLiteral("2")].toObject();
    EXPECT_EQ(row2[QStringLiteral("size")].toDouble(), 10);
    EXPECT_FALSE(row2[QStringLiteral("bold")].toBool());

    const char* headings[][2] = {{"A3", "Agenci"}, {"B3", "PRZYPIS"}, {"C3", "-"}};
    for (const auto& h : headings) {
        const QJsonObject c = cell(book, QString::fromLatin1(h[0]));
        EXPECT_EQ(c[QStringLiteral("value")].toString(), QString::fromLatin1(h[1]));
        EXPECT_TRUE(c[QStringLiteral("bold")].toBool()) << h[0];
        EXPECT_EQ(c[QStringLiteral("size")].toDouble(), 10) << h[0];
    }
    // The title and the headings take up rows 1 to 3, so group i stands in row 3 + i: group 1 in
    // row 4, group 5 in row 8, and the totals follow in row 9.
    for (int i = 1; i <= 5; ++i) {
        const QString r = QString::number(3 + i);
        EXPECT_EQ(cell(book, u'A' + r)[QStringLiteral("value")].toString(),
                  QStringLiteral("Grupa %1").arg(i));
        // The values must be stored as numbers and not as text, or the sheet could not calculate
        // with them.
        EXPECT_EQ(cell(book, u'B' + r)[QStringLiteral("type")].toString(), QStringLiteral("n"));
        EXPECT_EQ(cell(book, u'B' + r)[QStringLiteral("value")].toDouble(), i * 1000.5);
    }
    // isNull() is true only for a cell that the reader lists with a null value; a cell it does not
    // list would give an undefined value and fail.
    EXPECT_TRUE(cell(book, QStringLiteral("C6"))[QStringLiteral("value")].isNull())
        << "a null value stays empty";
    EXPECT_EQ(cell(book, QStringLiteral("A9"))[QStringLiteral("value")].toString(),
              QStringLiteral("RAZEM Zestawienie Wartosciowo:"));
    EXPECT_EQ(cell(book, QStringLiteral("B9"))[QStringLiteral("value")].toDouble(), 15007.5);
    EXPECT_EQ(cell(book, QStringLiteral("C9"))[QStringLiteral("value")].toDouble(), 12.0);
    for (const char* column : {"B", "C"}) {
        // The number format runs on over the two rows below the totals and ends before row 12,
        // where the picture begins.
        for (int r = 3; r <= 11; ++r)
            EXPECT_EQ(cell(book, QString::fromLatin1(column) +
                                     QString::number(r))[QStringLiteral("format")]
                          .toString(),
                      QStringLiteral("#,##0.00"))
                << column << r;
        EXPECT_TRUE(cell(book, QString::fromLatin1(column) + QStringLiteral("12")).isEmpty())
            << column;
    }
    EXPECT_EQ(cell(book, QStringLiteral("A4"))[QStringLiteral("format")].toString(),
              QStringLiteral("General"));
    const QJsonArray images = book[QStringLiteral("images")].toArray();
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].toObject()[QStringLiteral("anchor")].toString(), QStringLiteral("A12"));
}

TEST(ChartOutputs, WordDocumentHoldsTitlesPictureAndTheRoundedTable) {
    const chart::Data data = threeRowsTwoSeries();
    chart::Settings settings = settingsOf(data, chart::Kind::Doughnut);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wykres.docx"));
    charts::chartsDocument(settings, data.rows, picture(400, 300)).save(path);
    const QJsonObject doc = readBack("docx", path);

    // The title, the subtitle and the picture each have a paragraph, followed by the table and an
    // empty paragraph.
    EXPECT_EQ(doc[QStringLiteral("blocks")].toArray(), (QJsonArray{"p", "p", "p", "tbl", "p"}));
    const QJsonArray paragraphs = doc[QStringLiteral("paragraphs")].toArray();
    EXPECT_EQ(paragraphs[0].toObject()[QStringLiteral("text")].toString(), settings.title);
    EXPECT_EQ(paragraphs[1].toObject()[QStringLiteral("text")].toString(), settings.subtitle);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(paragraphs[p].toObject()[QStringLiteral("alignment")].toString(),
                  QStringLiteral("CENTER (1)"));
    EXPECT_EQ(paragraphs[3].toObject()[QStringLiteral("text")].toString(), QString())
        << "empty paragraph after the table";
    EXPECT_EQ(doc[QStringLiteral("pictures")].toArray().size(), 1);

    const QJsonArray tables = doc[QStringLiteral("tables")].toArray();
    ASSERT_EQ(tables.size(), 1);
    // The document shows whole numbers: 12.5 becomes 13, 0.25 becomes 0 and 10.1 becomes 10. The
    // missing value stays empty, which keeps it apart from that 0, and there is no totals row.
    EXPECT_EQ(tables[0].toObject()[QStringLiteral("rows")].toArray(),
              (QJsonArray{QJsonArray{"", "PRZYPIS", "-"},
                          QJsonArray{"Łódź - agent 01", "13", QString::fromUtf8("1\u00a0235")},
                          QJsonArray{"Kraków", "0", ""}, QJsonArray{"Gdańsk", "100", "10"}}));

    // Without a subtitle there is no paragraph for it.
    settings.subtitle.clear();
    // The second file has a blank and Polish letters in its name, so saving and reading back are
    // also tried with such a path.
    const QString again = dir.filePath(QStringLiteral("bez podtytułu.docx"));
    charts::chartsDocument(settings, data.rows, picture()).save(again);
    const QJsonObject second = readBack("docx", again);
    EXPECT_EQ(second[QStringLiteral("blocks")].toArray(), (QJsonArray{"p", "p", "tbl", "p"}));
}

// The files the chart keeps for the user are new files of the kept files' folder named by the
// chart's title: never one already there, a folder in the way (a name taken) included.
TEST(ChartOutputs, KeptFilesAreNewFilesNamedByTheTitle) {
    // Supplies the folder for kept files that the paths below are compared with, so it has to
    // exist before the first name is asked for.
    testing_user_folders::UserFolders user;
    const chart::Data data = threeRowsTwoSeries();
    chart::Settings settings = settingsOf(data, chart::Kind::Pie);
    // Characters that a file name cannot hold go, and runs of blanks shrink to one: "Za okres:
    // 01-01-2010-31-12-2010/Przypis" keeps its words with a blank in place of the slash. A title
    // of which nothing remains, or an empty one, becomes "Wykres".
    const struct {
        QString title, name;
    } cases[] = {
        {QStringLiteral("Za okres: 01-01-2010-31-12-2010/Przypis"),
         QStringLiteral("Za okres 01-01-2010-31-12-2010 Przypis")},
        {QStringLiteral("Sprzedaż \"PZU\" <2024>? *|\\"), QStringLiteral("Sprzedaż PZU 2024")},
        {QStringLiteral(" / : "), QStringLiteral("Wykres")},
        {QString(), QStringLiteral("Wykres")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        settings.title = c.title;
        const QString first = charts::newChartFile(settings, QStringLiteral("docx"));
        EXPECT_EQ(QFileInfo(first).absolutePath(), user.kept());
        EXPECT_EQ(testing_user_folders::titleOfKept(first, QStringLiteral("docx")), c.name);
        // mkdir succeeds only where nothing has that name yet, so this proves the name was free
        // and at the same time takes it for the next request.
        ASSERT_TRUE(QDir().mkdir(first));
        const QString second = charts::newChartFile(settings, QStringLiteral("docx"));
        EXPECT_NE(second, first);
        // Saving to the second path and reading the file back shows that it can really be used,
        // and not only that it differs from the first.
        charts::chartsDocument(settings, data.rows, picture()).save(second);
        EXPECT_EQ(readBack("docx", second)[QStringLiteral("tables")].toArray().size(), 1);
    }
}

// The printout as a PDF, read by poppler: one landscape A4 page, the chart over its printable
// area, the title and every word of a long subtitle as text.
TEST(ChartOutputs, PdfPrintoutIsOneLandscapePageFilledByTheChartWithItsTitlesAsText) {
    QTemporaryDir dir;
    chart::Data data = threeRowsTwoSeries();
    chart::Settings settings = settingsOf(data, chart::Kind::MultipleBars);
    QStringList kinds;
    // Sixteen kinds, from 101001 to 101016, make the subtitle far too long for one line.
    for (int i = 0; i < 16; ++i)
        kinds << QStringLiteral("%1Rodzaj ubezpieczenia numer %2").arg(101001 + i).arg(i + 1);
    settings.subtitle = QStringLiteral("(*  Wszystkie towarzystwa)/(") + kinds.join(u", ") +
                        QStringLiteral(")/(03Wiśniewska Małgorzata)");
    chart::Chart c(1);
    c.setSettings(settings);
    c.redraw(data.rows);
    const QString path = dir.filePath(QStringLiteral("wykres.pdf"));
    charts::writeChartPdf(path, c);

    // A single page, although the subtitle wraps: its lines must take room from the chart and not
    // push it on to a second page.
    EXPECT_EQ(testing_poppler::pages(path), 1);
    const QSizeF page = testing_poppler::pageSize(path);
    // PDF sizes are in points, 72 to the inch, so A4 on its side is 842 by 595 after rounding.
    EXPECT_NEAR(page.width(), 842, 1) << "A4 lying";
    EXPECT_NEAR(page.height(), 595, 1);
    const QString text = testing_poppler::text(path);
    EXPECT_TRUE(text.contains(settings.title)) << text.toStdString();
    QString flat = text;
    // Wrapping puts line breaks where the subtitle had blanks, so white space is taken out of both
    // texts before they are compared.
    flat.remove(QRegularExpression(QStringLiteral("\\s")));
    QString subtitle = settings.subtitle;
    // remove() changes the string it is called on, so it works on a copy and the settings keep
    // their blanks.
    EXPECT_TRUE(flat.contains(subtitle.remove(QRegularExpression(QStringLiteral("\\s")))))
        << "the whole selection, cut nowhere";
    EXPECT_TRUE(text.contains(QStringLiteral("PRZYPIS")));

    // At 72 dots an inch the 10 mm margins are 28 dots: the chart's background reaches them.
    const QImage shown = testing_poppler::page(path, 1, 72);
    ASSERT_EQ(shown.size(), QSize(842, 595));
    // The part of the page that is not blank. Each edge may miss its margin by two or three dots,
    // which rendering can cost; the top has 20 dots more because it is the title that is found
    // there.
    const QRect inked = testing_poppler::inked(shown);
    EXPECT_LE(inked.left(), 30);
    EXPECT_GE(inked.right(), 842 - 31);
    EXPECT_GE(inked.bottom(), 595 - 31);
    EXPECT_LE(inked.top(), 28 + 20) << "the title at the top of the printable area";
}

namespace {

// A monthly statistic of two measures: the legends and 24 month series, as wide as `sales`
// gets, with values in the millions.
chart::Data monthly() {
    // The two measures with twelve months each give 24 series, Chart1 to Chart24, with legends
    // such as "PRZYPIS: 01-2024", the month padded to two digits.
    chart::Data d;
    for (const char* measure : {"PRZYPIS", "INKASO"})
        for (int m = 1; m <= 12; ++m)
            d.series.push_back({QStringLiteral("Chart%1").arg(d.series.size() + 1),
                                QStringLiteral("%1: %2-2024")
                                    .arg(QLatin1String(measure))
                                    .arg(m, 2, 10, QLatin1Char('0')),
                                {},
                                5});
    for (const char* legend : {"101001OC posiadaczy pojazdów   ", "201001Autocasco     ",
                               "301001Mieszkanie i dom – pakie"}) {
        // A value depends only on its series, 1234567.4 + s, so any printed value tells its
        // column: 1234567 in the first and 1234590 in the last. All three rows hold the same
        // numbers.
        std::vector<std::optional<double>> values;
        for (size_t s = 0; s < d.series.size(); ++s)
            values.push_back(1234567.4 + double(s));
        d.rows.push_back(row(QString::fromUtf8(legend), values, 0));
    }
    return d;
}

} // namespace

// A table wider than a landscape page at a readable size goes on in further tables, each with
// the legends, in the order of the series; values grouped by thousands and never broken.
TEST(ChartOutputs, WordDocumentOfAMonthlyStatisticSplitsItsTableKeepingTheLegends) {
    const chart::Data data = monthly();
    const chart::Settings settings = settingsOf(data, chart::Kind::Bars3D);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("miesiace.docx"));
    charts::chartsDocument(settings, data.rows, picture(800, 600)).save(path);
    const QJsonObject doc = readBack("docx", path);
    EXPECT_TRUE(doc[QStringLiteral("landscape")].toBool());
    const QJsonArray tables = doc[QStringLiteral("tables")].toArray();
    // If everything fitted into one table the checks on splitting would prove nothing.
    ASSERT_GE(tables.size(), 2);
    // Each table is followed by a paragraph: two tables in a row would be read as one.
    QJsonArray blocks{"p", "p", "p"};
    for (qsizetype t = 0; t < tables.size(); ++t)
        blocks << "tbl"
               << "p";
    EXPECT_EQ(doc[QStringLiteral("blocks")].toArray(), blocks);
    QStringList headings;
    for (const auto& t : tables) {
        const QJsonArray rows = t.toObject()[QStringLiteral("rows")].toArray();
        // The heading and the three groups are in each table, so no part of the split leaves a row
        // out.
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0].toArray()[0].toString(), QString());
        EXPECT_EQ(rows[1].toArray()[0].toString(), QStringLiteral("101001OC posiadaczy pojazdów"));
        // Column 0 holds the legends. The number of headings gathered so far is the index of the
        // series and runs on from table to table: if the first table took 8 series, the next would
        // start with series 8 and the value 1 234 575.
        for (qsizetype c = 1; c < rows[0].toArray().size(); ++c) {
            // Series s holds 1234567.4 + s: rounded, grouped by no-break spaces.
            const int series = int(headings.size());
            EXPECT_EQ(rows[1].toArray()[c].toString(),
                      QString::fromUtf8("1\u00a0234\u00a0%1").arg(567 + series));
            headings << rows[0].toArray()[c].toString();
        }
        const QJsonArray sizes = t.toObject()[QStringLiteral("fontSizes")].toArray();
        // One entry means that all text in the table has the same size. Where the reader gives no
        // number for it, the document's default size is the one compared.
        ASSERT_EQ(sizes.size(), 1);
        EXPECT_GE(sizes[0].toDouble(doc[QStringLiteral("defaultSize")].toDouble()), 7);
        // Row 0 is marked as a heading row, so Word repeats it if the table runs on to another
        // page.
        EXPECT_EQ(t.toObject()[QStringLiteral("headerRows")].toArray(), QJsonArray{0});
    }
    QStringList legends;
    for (const auto& s : settings.series)
        legends << s.legend;
    EXPECT_EQ(headings, legends) << "every series once, in order";
    // The picture and the titles on the first page.
    const QJsonObject picture = doc[QStringLiteral("pictures")].toArray()[0].toObject();
    // The picture's height is in EMU and the text height in twips, with 635 EMU to the twip. 567
    // twips are one centimetre, so at least two centimetres remain for the titles.
    EXPECT_LE(picture[QStringLiteral("height")].toDouble() / 635,
              doc[QStringLiteral("textHeight")].toDouble() - 2 * 567);
}

// The sheet prints: landscape where it is wider than portrait, the heading row on every page,
// the legends fitted without their trailing blanks, and the picture on one page.
TEST(ChartOutputs, WorkbookPrintsItsTableAndPictureOnA4) {
    // The two cases differ in every flag: the small table stays upright on one page width and its
    // title has to wrap, while the monthly one is turned, broken by columns, and wide enough for
    // the title.
    const struct {
        const char* name;
        chart::Data data;
        bool landscape;
        bool runs;       // columns over several pages, the legends on each
        bool titleWraps; // wider than the first page's columns
    } cases[] = {
        {"two series", threeRowsTwoSeries(), false, false, true},
        {"a monthly statistic", monthly(), true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const charts::ExportTable table =
            charts::exportTable(c.data, charts::listingTotalsLegend(false));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("w.xlsx"));
        // The title, subtitle and measure as the chart window joins them.
        charts::chartsWorkbook(
            table,
            QStringLiteral("Za okres: 01-01-2024-31-12-2024/Przypis i Inkaso/Szczególowo wg "
                           "m-cy/(*  Wszystkie towarzystwa)/(*    Wszystkie rodzaje)/(*Wszyscy "
                           "agenci)/Wartosciowo"),
            QStringLiteral("Rodzaje ubezp."), picture(800, 600))
            .save(path);
        const QJsonObject book = readBack("xlsx", path);
        const QJsonObject setup = book[QStringLiteral("pageSetup")].toObject();
        EXPECT_EQ(setup[QStringLiteral("orientation")].toString(),
                  c.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        // 9 is the workbook format's code for A4.
        EXPECT_EQ(setup[QStringLiteral("paperSize")].toInt(), 9);
        EXPECT_EQ(setup[QStringLiteral("printTitleRows")].toString(), QStringLiteral("$3:$3"));
        // With the panes frozen at B4, rows 1 to 3 and column A stay in sight while the sheet is
        // scrolled.
        EXPECT_EQ(setup[QStringLiteral("freezePanes")].toString(), QStringLiteral("B4"));
        EXPECT_EQ(!setup[QStringLiteral("colBreaks")].toArray().isEmpty(), c.runs);
        EXPECT_EQ(setup[QStringLiteral("printTitleCols")].toString(),
                  c.runs ? QStringLiteral("$A:$A") : QString());
        // A sheet without a scale prints at 100 per cent, hence the default.
        const int scale = setup[QStringLiteral("scale")].toInt(100);
        EXPECT_GE(scale, 64);

        // The legends as the chart has them, leading blanks kept, trailing ones not.
        for (size_t r = 0; r < c.data.rows.size(); ++r)
            EXPECT_EQ(
                cell(book, QStringLiteral("A%1").arg(r + 4))[QStringLiteral("value")].toString(),
                table::trimEnd(c.data.rows[r].legend));
        // A long title wraps across the first page's columns, its row as high as its lines.
        const QJsonArray merged = book[QStringLiteral("merged")].toArray();
        // Merged cells are used only for a title that wraps; the wide sheet has none.
        EXPECT_EQ(!merged.isEmpty(), c.titleWraps);
        if (c.titleWraps) {
            EXPECT_TRUE(merged[0].toString().startsWith(QLatin1String("A1:")))
                << merged[0].toString().toStdString();
            EXPECT_TRUE(cell(book, QStringLiteral("A1"))[QStringLiteral("wrap")].toBool());
            // 30 points are two lines of 15, so the row has grown with the wrapped title.
            EXPECT_GE(book[QStringLiteral("rowHeights")].toObject()[QStringLiteral("1")].toDouble(),
                      30);
        }
        // Column A as wide as its legends (the totals' the longest), not as the title.
        const double a = book[QStringLiteral("widths")].toObject()[QStringLiteral("A")].toDouble();
        // Column widths are counted in characters. The totals legend has 30, so the column must be
        // at least 24 wide, and the limit of 60 fails if the long title has stretched it.
        EXPECT_GE(a, QStringLiteral("RAZEM Zestawienie Wartosciowo:").size() * 0.8);
        EXPECT_LT(a, 60);

        // The picture printed within one page, below the rows it follows or on a page of its own.
        const QJsonObject extent = book[QStringLiteral("pictureExtents")].toArray()[0].toObject();
        // The picture's size is in EMU, 12700 to the point, and the sheet's print scale shrinks it
        // along with the cells.
        const double printedWidth = extent[QStringLiteral("cx")].toDouble() / 12700 * scale / 100;
        const double printedHeight = extent[QStringLiteral("cy")].toDouble() / 12700 * scale / 100;
        // A4 in points less margins of 0.7 inch at the sides and 0.75 inch above and below. That
        // leaves about 494 by 734 upright and 741 by 487 on its side.
        const double pageWidth = (c.landscape ? 841.89 : 595.28) - 2 * 72 * 0.7;
        const double pageHeight = (c.landscape ? 595.28 : 841.89) - 2 * 72 * 0.75;
        EXPECT_LE(printedWidth, pageWidth);
        // The heading row is repeated above the picture as well, so one row of 15 points, scaled,
        // is taken off the height it may fill.
        EXPECT_LE(printedHeight, pageHeight - 15 * scale / 100.0);
        // Guards the other end: the picture must not fit merely because it was made tiny.
        EXPECT_GT(printedWidth, pageWidth / 2);
        // The last row is the number after the last dollar sign of the area, so an area ending in
        // $C$50 would give 50.
        const QString area = setup[QStringLiteral("printArea")].toArray()[0].toString();
        const int lastRow = area.mid(area.lastIndexOf(u'$') + 1).toInt();
        // The totals stand in row count + 4 and the picture starts three rows lower, in row 10 for
        // three groups. Its height in rows of 15 points is added, so a print area that cuts off
        // the picture's foot fails.
        EXPECT_GE(lastRow, int(c.data.rows.size()) + 4 + 3 +
                               int(extent[QStringLiteral("cy")].toDouble() / 12700 / 15) - 1)
            << area.toStdString();
    }
}

// The monthly statistic's document and workbook as LibreOffice prints them: every value
// whole, the legends on every page, the picture on a page of its own, few pages.
TEST(ChartOutputs, LibreOfficePrintsAMonthlyStatisticOnFewPagesWithEveryValueWhole) {
    // Skipped where LibreOffice is missing, with the reason in the report, since nothing else can
    // do the conversion here.
    if (const auto missing = testing_pdf::missingLibreOffice())
        GTEST_SKIP() << missing->toStdString();
    const chart::Data data = monthly();
    const chart::Settings settings = settingsOf(data, chart::Kind::Bars3D);
    QTemporaryDir dir;
    const QString docx = dir.filePath(QStringLiteral("miesiace.docx"));
    charts::chartsDocument(settings, data.rows, picture(800, 600)).save(docx);
    const QString xlsx = dir.filePath(QStringLiteral("wykres.xlsx"));
    charts::chartsWorkbook(charts::exportTable(data, charts::listingTotalsLegend(false)),
                           charts::listingTitle(settings.title, settings.subtitle, false),
                           QStringLiteral("Rodzaje ubezp."), picture(800, 600))
        .save(xlsx);
    // The document's table pages start at index 1, because its first page holds the titles and the
    // picture; the sheet is checked from index 0.
    const struct {
        QString file;
        int mostPages; // the picture's page and two of the table
        int firstTablePage;
        const char* onEveryTablePage;
    } cases[] = {{docx, 3, 1, "201001Autocasco"}, {xlsx, 3, 0, "Rodzaje ubezp."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QString error;
        const auto pdf = testing_pdf::convert(c.file, dir.path(), &error);
        // Fatal, because every check below reads the converted file.
        ASSERT_TRUE(pdf.has_value()) << error.toStdString();
        EXPECT_LE(pdf->pages, c.mostPages);
        // The lower limit makes sure that there is a further page on which the repeated legends or
        // headings can be looked for.
        EXPECT_GE(pdf->pages, 2);
        // A spreadsheet shows ### in place of a number that does not fit its column.
        EXPECT_FALSE(pdf->text.contains(QLatin1String("###")));
        // The document's first page holds the titles and the picture; the sheet repeats its
        // heading row on every page, the picture's too.
        const QStringList pages = pdf->text.split(u'\f', Qt::SkipEmptyParts);
        // Pages are separated by form feeds in the extracted text, and the failure message counts
        // them from 1.
        for (qsizetype p = c.firstTablePage; p < pages.size(); ++p)
            EXPECT_TRUE(pages[p].contains(QLatin1String(c.onEveryTablePage))) << "page " << p + 1;
        // The Word table's values as the document writes them; the workbook's in its format,
        // whatever the separators of LibreOffice's locale.
        for (size_t s = 0; s < data.series.size(); ++s) {
            const QString whole = QStringLiteral("1 234 %1").arg(567 + s);
            if (c.file == docx) {
                // Exactly three, one for each group: the rows share their values and no two series
                // have the same one, so a broken or repeated value changes the count.
                EXPECT_EQ(pdf->text.count(whole), 3) << whole.toStdString();
            } else {
                const QString digits = QStringLiteral("1234%1").arg(567 + s);
                QString text = pdf->text;
                // Thousands and decimal separators both go, so 1,234,567.40 and 1 234 567,40 end
                // up as the same digits, 123456740, in which 1234567 is found.
                text.remove(QRegularExpression(QStringLiteral("[ ,.\u00a0\u202f]")));
                // At least three and not exactly three, because digits run together once the
                // separators are gone and may match by chance.
                EXPECT_GE(text.count(digits), 3) << digits.toStdString();
            }
        }
    }
}
