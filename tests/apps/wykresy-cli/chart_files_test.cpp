// wykresy-cli's chart files: the same writers as the chart window's buttons, read back by
// independent readers.
#include "agency_fixture.h"
#include "support/code_page_line.h"
#include "support/poppler.h"
#include "support/read_back.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_read_back::readBack;

namespace {

// Runs wykresy-cli as a separate process over a small fixture agency, then reads back the files it
// wrote or the message it refused with. The fixture gives each test a fresh folder, and run() puts
// the common period and grouping before the test's own options. A CliRun carries the exit code and
// both streams as text; its status stays -1 when the tool does not finish in time, so a check for
// 0 or 2 fails as well.
struct CliRun {
    int status = -1;
    QString out, err;
};

class CliFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test starts without its
        // folder.
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("dane")));
        // The tables go into a subfolder of their own, apart from the output files that the tests
        // name through path().
        fixture::Agency::withSales().write(dir_.filePath(QStringLiteral("dane")));
    }
    CliRun run(const QStringList& more) const {
        QProcess p;
        p.start(QDir(qEnvironmentVariable("TALVEN_BIN")).filePath(QStringLiteral("wykresy-cli")),
                QStringList{"--dane", dir_.filePath(QStringLiteral("dane")), "--od", "01-01-2010",
                            "--do", "31-12-2010", "--grupa", "agenci"} +
                    more);
        CliRun r;
        // After 60 seconds the failure is recorded and the untouched result returned; the process
        // object then kills the tool as it goes out of scope.
        if (!p.waitForFinished(60000)) {
            ADD_FAILURE() << "wykresy-cli did not finish";
            return r;
        }
        r.status = p.exitCode();
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

} // namespace

TEST_F(CliFiles, WritesTheReportDocumentWorkbookAndPictureOfOneChart) {
    const CliRun r = run({"--miara", "3", "--html", path("raport"), "--docx", path("charts.docx"),
                          "--xlsx", path("zeszyt.xlsx"), "--obraz", path("wykres.gif"), "--rozmiar",
                          "640x480", "--rodzaj", "2"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // One line for each file written: the page and its picture in the report folder, the document,
    // the workbook and the GIF make five.
    EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 5) << r.out.toStdString();

    // One --rozmiar sets both pictures, the report's own and the one asked for by name.
    EXPECT_EQ(QImage(path("raport/_TempChart.Png")).size(), QSize(640, 480));
    EXPECT_EQ(QImage(path("wykres.gif")).size(), QSize(640, 480));
    const QJsonObject html = readBack("html", path("raport/Charts.html"));
    const QJsonArray rows = html["tables"].toArray()[0].toObject()["rows"].toArray();
    // Needs at least a heading, one agent and the totals, since row 1 and the last row are read
    // below.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.last().toArray()[0].toObject()["text"].toString(), QStringLiteral("RAZEM"));
    // --rodzaj 2 makes the two-series chart a doughnut, which marks its first series.
    EXPECT_EQ(rows[1].toArray()[1].toObject()["attrs"].toObject()["bgcolor"].toString(),
              QStringLiteral("#f3f0ff"));
    // Cell 0 is the agent's label, so cells 1 and 2 are the two series; only the first may carry
    // the colour.
    EXPECT_FALSE(rows[1].toArray()[2].toObject()["attrs"].toObject().contains("bgcolor"));

    const QJsonObject doc = readBack("docx", path("charts.docx"));
    const QJsonArray table = doc["tables"].toArray()[0].toObject()["rows"].toArray();
    // With two agents, for example, the page would have four rows (heading, two agents, RAZEM) and
    // the document three.
    EXPECT_EQ(table.size(), rows.size() - 1) << "the document's table has no totals row";
    // The outer parentheses keep the preprocessor from splitting the braced list into further
    // macro arguments at its commas.
    EXPECT_EQ(table[0].toArray(), (QJsonArray{"", "PRZYPIS", "INKASO"}));

    const QJsonObject book = readBack("xlsx", path("zeszyt.xlsx"));
    const QJsonObject cells = book["cells"].toObject();
    EXPECT_TRUE(
        cells["A1"].toObject()["value"].toString().endsWith(QStringLiteral("/Wartosciowo")));
    EXPECT_EQ(cells["A3"].toObject()["value"].toString(), QStringLiteral("Agenci"));
    EXPECT_EQ(book["images"].toArray().size(), 1);
}

// --pdf prints the chart as the window's "Drukuj wykres" does: one landscape A4 page whatever
// --rozmiar says, the chart's title as text; the output names it among the files written.
TEST_F(CliFiles, PrintsTheChartIntoALandscapePdf) {
    const CliRun r = run({"--miara", "3", "--rodzaj", "9", "--rozmiar", "300x900", "--obraz",
                          path("wykres.png"), "--pdf", path("wydruk.pdf")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    // Compares the whole list, so the order counts too: the picture comes before the PDF, and no
    // other line may appear.
    EXPECT_EQ(r.out.split(u'\n', Qt::SkipEmptyParts),
              (QStringList{path("wykres.png"), path("wydruk.pdf")}));
    EXPECT_EQ(testing_poppler::pages(path("wydruk.pdf")), 1);
    const QSizeF page = testing_poppler::pageSize(path("wydruk.pdf"));
    // A4 is 297 by 210 mm, which at 72 points to 25.4 mm gives about 841.9 by 595.3 points; the
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(page.width(), 842, 1);
    EXPECT_NEAR(page.height(), 595, 1);
    const QString text = testing_poppler::text(path("wydruk.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("Za okres: 01-01-2010-31-12-2010/Przypis i Inkaso")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PRZYPIS")) && text.contains(QStringLiteral("INKASO")))
        << "the legend";
}

TEST_F(CliFiles, PercentagesTotalAHundred) {
    const CliRun r = run({"--xlsx", path("procenty.xlsx"), "--procenty"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject cells = readBack("xlsx", path("procenty.xlsx"))["cells"].toObject();
    EXPECT_TRUE(cells["A1"].toObject()["value"].toString().endsWith(QStringLiteral("/Procentowo")));
    // Rows start at 4, under the heading in A3, and the walk stops at the last filled cell before
    // a gap in column A. With agents in A4 and A5 and the total in A6, A7 is missing and totals
    // ends at 6.
    int totals = 4;
    while (cells.contains(QStringLiteral("A%1").arg(totals + 1)))
        ++totals;
    EXPECT_EQ(cells[QStringLiteral("A%1").arg(totals)].toObject()["value"].toString(),
              QStringLiteral("RAZEM Zestawienie Procenty(%):"));
    // An exact comparison: a total of rounded shares such as 99.99 would fail.
    EXPECT_EQ(cells[QStringLiteral("B%1").arg(totals)].toObject()["value"].toDouble(), 100.0);
}

TEST_F(CliFiles, RefusesBadChartOptionsAndUnwritableFiles) {
    // Each message is only a fragment to be found in standard error. The sizes cover both a
    // well-formed value that is refused, 10x10, and one that is no size at all.
    const struct {
        QStringList args;
        QString message;
    } cases[] = {
        {{"--obraz", "x.png", "--rozmiar", "10x10"}, "Niepoprawny rozmiar"},
        {{"--obraz", "x.png", "--rozmiar", "duzy"}, "Niepoprawny rozmiar"},
        {{"--obraz", "x.png", "--rodzaj", "3"}, "Nieznany rodzaj wykresu: \"3\""},
        {{"--xlsx", "/nie/ma/takiego/folderu/z.xlsx"}, "/nie/ma/takiego/folderu/z.xlsx"},
        {{"--obraz", "wykres.txt"}, "wykres.txt"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        // Bad options and files that cannot be written share status 2, so the joined arguments are
        // printed to tell which case failed.
        EXPECT_EQ(r.status, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    }
}

// An unknown code-page mark is read in the fallback page and said once on standard error; a
// known mark or none says nothing.
TEST_F(CliFiles, AnUnknownCodePageMarkIsNamedOnStandardError) {
    // The helper decides when the tool runs and what the table's mark is at that moment, so it
    // gets a callback rather than one finished result.
    testing_code_page::checkCodePageLine(path(QStringLiteral("dane/pol.dbf")), [this] {
        const CliRun r = run({"--miara", "1"});
        return testing_code_page::Run{r.status, r.out, r.err};
    });
}

// An agent's name holding the bytes Windows-1250 leaves undefined: the report reads back
// strictly in its declared page, each byte the replacement character.
TEST_F(CliFiles, TheReportHoldsNoByteItsPageLeavesUndefined) {
    // Five bytes replace five letters, so the field keeps its length and the table's fixed-width
    // records stay aligned.
    fixture::replaceBytes(path(QStringLiteral("dane/agen.dbf")), "Nowak", "\x81\x83\x88\x90\x98");
    const CliRun r = run({"--html", path("raport")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject html = readBack("html", path("raport/Charts.html"));
    // Collects the first cell of every row, heading and totals included, so the agent is found
    // wherever the report places it.
    QStringList legends;
    for (const QJsonValue& row : html["tables"].toArray()[0].toObject()["rows"].toArray())
        legends << row.toArray()[0].toObject()["text"].toString();
    // Expects five replacement characters for the five bytes, between the agent's code and first
    // name, so none may be dropped or merged.
    EXPECT_TRUE(legends.contains(QStringLiteral("02\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD Anna")))
        << legends.join(QLatin1Char('|')).toStdString();
}
