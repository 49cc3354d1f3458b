// The printed report's heading, page numbers, repeated column headings and totals, read back
// out of the PDF by poppler, whichever way the PDF was made.
#include "platform/report/quick_report.h"
#include "platform/report/report_printing.h"
#include "platform/table/condition.h"
#include "support/pdf_text.h"
#include "support/qt_printers.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using report::QuickReport;
using table::Column;
using table::Value;
namespace pdf = testing_pdf_text;

QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out.append(QString::fromUtf8(i));
    return out;
}

const QStringList kHeadings = {QStringLiteral("NUMERPOLIS"), QStringLiteral("NAZWISKOKL"),
                               QStringLiteral("KWOTARATY"), QStringLiteral("AGENT")};

// A listing of `rows` rows: a number, a name, an amount, an agent; `foreign` puts a text the
// report's font lacks into one row, so that the PDF is painted rather than written directly.
table::WorkTable listing(int rows, bool foreign = false) {
    table::WorkTable t(QStringLiteral("yy"), {Column::character(QStringLiteral("NUMERPOLIS"), 10),
                                              Column::character(QStringLiteral("NAZWISKOKL"), 30),
                                              Column::numeric(QStringLiteral("KWOTARATY"), 12, 2),
                                              Column::character(QStringLiteral("AGENT"), 30)});
    // Row 1 reads PL00007919, Łukasiewicz-1 Źdźbło, -497.25, 11Biuro Kraków. Name numbers repeat
    // every 13 rows, and the agent is blank in rows 0, 3, 6 and so on. With 260 rows the foreign
    // text falls in row 130.
    for (int r = 0; r < rows; ++r)
        t.appendRow({Value::text(QStringLiteral("PL%1").arg(r * 7919, 8, 10, QLatin1Char('0'))),
                     Value::text(foreign && r == rows / 2
                                     ? QStringLiteral("東京 Żółć")
                                     : QStringLiteral("Łukasiewicz-%1 Źdźbło").arg(r % 13)),
                     Value::number(r * 3 - 500.25),
                     Value::text(r % 3 ? QStringLiteral("11Biuro Kraków") : QString())});
    return t;
}

// A row as pdftotext lays it out on one line: the non-empty cells, blanks between.
QString rowLine(const table::WorkTable& t, int row) {
    QStringList cells;
    for (int c = 0; c < t.columnCount(); ++c) {
        const QString text = report::reportText(t.column(c), t.value(row, c));
        // Blank cells leave no mark in the extracted line, so adding them would put in blanks the
        // page does not show; simplified then folds any run of blanks inside a cell into one.
        if (!text.isEmpty())
            cells.append(text);
    }
    return cells.join(QLatin1Char(' ')).simplified();
}

// Direct and Painted take the same call in write; what tells them apart is the foreign text in the
// table.
enum class Path { Direct, Painted, Printed };

// Returns an empty string on success and otherwise a message, so one ASSERT_EQ covers all three
// ways.
QString write(const QuickReport& report, Path path, const QString& file) {
    if (path == Path::Printed) {
        ui::PrinterChoice choice;
        choice.outputFile = file;
        return report::printReport(report, choice) > 0 ? QString()
                                                       : QStringLiteral("nothing printed");
    }
    QString error;
    return report.writePdf(file, &error) ? QString() : error;
}

TEST(ReportHeading, EveryPageReadsBackWithItsHeadingsAndNumberTheFirstWithTheTitleTheLastTotals) {
    if (pdf::pdftotext().isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed: the PDF is not read back";
    struct Case {
        const char* name;
        Path path;
    };
    for (const Case& c : {Case{"written directly", Path::Direct},
                          Case{"painted for a text outside the font", Path::Painted},
                          Case{"printed into a file", Path::Printed}}) {
        SCOPED_TRACE(c.name);
        const int rows = 260;
        const table::WorkTable t = listing(rows, c.path == Path::Painted);
        QuickReport report = QuickReport::fromTable(t);
        report.setHeading(QStringLiteral("Raty Nieopłacone Do Końca Czerwca"),
                          QStringLiteral("04-01-2027"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("raport.pdf"));
        ASSERT_EQ(write(report, c.path, file), QString());
        const auto pages = pdf::pageTexts(file);
        ASSERT_TRUE(pages.has_value());
        // Three pages at least, so that a first, a middle and a last page are all read.
        ASSERT_GE(pages->size(), 3);
        const auto count = pages->size();

        QStringList rowsRead;
        for (qsizetype p = 0; p < count; ++p) {
            SCOPED_TRACE(p + 1);
            // Known lines are peeled off both ends in page order: title and headings from the
            // front, page number and then totals from the back. What remains must be table rows,
            // so changing the order of these takes would compare the wrong lines.
            QStringList lines = pdf::lines(pages->at(p));
            ASSERT_GE(lines.size(), 2);
            if (p == 0) {
                EXPECT_EQ(lines.takeFirst(),
                          QStringLiteral("Raty Nieopłacone Do Końca Czerwca 04-01-2027"));
            }
            EXPECT_EQ(lines.takeFirst(), kHeadings.join(QLatin1Char(' ')));
            EXPECT_EQ(lines.takeLast(), QStringLiteral("Strona %1 z %2").arg(p + 1).arg(count));
            if (p == count - 1) {
                // The sum works out as 3 * 33670 - 130065 = 101010 - 130065 = -29055.
                ASSERT_FALSE(lines.isEmpty());
                // 3 * (0 + ... + 259) - 260 * 500.25
                EXPECT_EQ(lines.takeLast(), QStringLiteral("Suma: -29055,00"));
                EXPECT_FALSE(lines.isEmpty()) << "the totals stand alone on the last page";
            }
            // The last page's own total has been taken by now, so a total found here is a repeat
            // or stands on the wrong page.
            for (const QString& line : lines)
                EXPECT_FALSE(line.startsWith(QStringLiteral("Suma:"))) << line.toStdString();
            rowsRead += lines;
        }
        QStringList expected;
        for (int r = 0; r < rows; ++r)
            expected.append(rowLine(t, r));
        // Comparing the pages joined together shows a row lost, repeated or out of order at a page
        // break.
        EXPECT_EQ(rowsRead, expected);
    }
}

// Resolution and page layout are set before layoutFor, since the breaks depend on the page's size
// in device units. The writer is declared after the directory and so is destroyed first, while the
// directory of its file still exists.
QuickReport::Layout layoutOf(const QuickReport& report) {
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("miara.pdf")));
    writer.setResolution(300);
    writer.setPageLayout(report.pageLayout());
    return report.layoutFor(writer);
}

// The height of a line of a style's type on the device the layouts are made for.
double lineHeight(const QuickReport::Layout& l, QuickReport::Style style) {
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("miara.pdf")));
    writer.setResolution(300);
    return QFontMetricsF(QuickReport::styled(l.font, style), &writer).height();
}

// Across a page's worth of row counts the last page's room runs out at some count: the totals
// then take the last row with them to a page of their own, never a page without rows, and
// never a total under the page's foot.
TEST(ReportHeading, TheTotalsFitUnderTheLastRowAtEveryPageBoundary) {
    const double firstRows =
        static_cast<double>(layoutOf(QuickReport::fromTable(listing(200))).pages.front().second);
    bool moved = false;
    // If a page takes 50 rows, the counts run from 40 to 139, so the loop passes page ends one row
    // at a time.
    for (int rows = 40; rows < 40 + 2 * static_cast<int>(firstRows); ++rows) {
        SCOPED_TRACE(rows);
        QuickReport report = QuickReport::fromTable(listing(rows));
        report.setHeading(QStringLiteral("Zestawienie"), QStringLiteral("04-01-2027"));
        const QuickReport::Layout l = layoutOf(report);
        ASSERT_EQ(l.totalsPage, static_cast<int>(l.pages.size()) - 1);
        // Pages are half-open row ranges: with [0, 50) and [50, 90), next goes 0, 50, 90. Each
        // page must start where the one before ended and the last must end at rows, so there is no
        // gap and no overlap.
        int next = 0;
        for (size_t p = 0; p < l.pages.size(); ++p) {
            EXPECT_EQ(l.pages[p].first, next);
            EXPECT_GT(l.pages[p].second, l.pages[p].first) << "page " << p + 1 << " has no row";
            double used = l.top(static_cast<int>(p)) + l.headingHeight;
            for (int r = l.pages[p].first; r < l.pages[p].second; ++r)
                used += l.rowHeight[static_cast<size_t>(r)];
            EXPECT_LE(used, l.pageHeight - l.footerHeight) << "page " << p + 1;
            next = l.pages[p].second;
        }
        EXPECT_EQ(next, rows);
        const auto total =
            std::find_if(l.placed.begin(), l.placed.end(), [](const QuickReport::Placed& p) {
                return p.text == QStringLiteral("Suma:");
            });
        ASSERT_NE(total, l.placed.end());
        EXPECT_EQ(total->page, l.totalsPage);
        // The position is the top of the label, so its bottom is a line height lower; the label
        // must lie between the rule and the foot.
        EXPECT_GE(total->at.y(), l.totalsRuleY);
        EXPECT_LE(total->at.y() + lineHeight(l, total->style), l.pageHeight - l.footerHeight);
        // Records that some row count left a single row on the last page, so the test cannot pass
        // without having reached a page break.
        if (l.pages.size() > 1 && l.pages.back().second - l.pages.back().first == 1)
            moved = true;
    }
    EXPECT_TRUE(moved) << "no row count put the last row on a page of its own";
    // The title takes room from the first page only.
    QuickReport titled = QuickReport::fromTable(listing(300));
    // Both listings have 300 rows and differ in the heading alone, so fewer rows on page one are
    // due to the title, and page two must hold as many in both.
    titled.setHeading(QStringLiteral("Zestawienie"), QStringLiteral("04-01-2027"));
    const QuickReport::Layout l = layoutOf(titled);
    const QuickReport::Layout plain = layoutOf(QuickReport::fromTable(listing(300)));
    EXPECT_GT(l.titleHeight, 0);
    EXPECT_EQ(plain.titleHeight, 0);
    EXPECT_LT(l.pages[0].second, plain.pages[0].second);
    EXPECT_EQ(l.pages[1].second - l.pages[1].first, plain.pages[1].second - plain.pages[1].first);
}

TEST(ReportHeading, TotalsAreThoseOfTheNumericColumnsTheLabelInTheFirstUnlessItIsSummed) {
    // totals has one entry for each column, blank where nothing is summed, or is an empty list
    // when no column is numeric. shownText holds what is really placed: blanks are absent, and the
    // label appears when there are totals and the first column is not itself summed.
    struct Case {
        const char* name;
        std::vector<Column> columns;
        QStringList totals;    // of the report
        QStringList shownText; // the texts placed in the totals row, in column order
    };
    const Column name = Column::character(QStringLiteral("nazwisko"), 20);
    const Column amount = Column::numeric(QStringLiteral("kwota"), 12, 2);
    const Column count = Column::numeric(QStringLiteral("ile"), 4, 0);
    const Column day = Column::date(QStringLiteral("data"));
    // Three rows count: 10.5 + 2.25 + 0 = 12.75 and 1 + 2 + 3 = 6, shown with two decimals and
    // with none.
    const std::vector<Case> cases = {
        {"text first",
         {name, amount, day, count},
         L({"", "12,75", "", "6"}),
         L({"Suma:", "12,75", "6"})},
        {"a number first", {amount, name}, L({"12,75", ""}), L({"12,75"})},
        {"no numbers", {name, day}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table::WorkTable t(QStringLiteral("yy"), c.columns);
        // The last row is left out by a filter: a total counts the rows the report shows.
        const std::vector<double> amounts = {10.5, 2.25, 0, 1000};
        for (size_t r = 0; r < amounts.size(); ++r) {
            std::vector<Value> row;
            for (const Column& col : c.columns)
                row.push_back(col.name == amount.name  ? Value::number(amounts[r])
                              : col.name == count.name ? Value::number(static_cast<double>(r + 1))
                              : col.name == day.name   ? Value::date(QDate(2024, 1, 1))
                                                       : Value::text(QStringLiteral("Nowak")));
            t.appendRow(std::move(row));
        }
        // The strict comparison drops the row of exactly 1000. The case without numbers has no
        // amount column to filter on, so it uses a date that all four rows share.
        if (!c.totals.isEmpty())
            t.setFilter(table::Condition::compareNumber(amount.name, table::Compare::Less, 1000));
        else
            t.setFilter(
                table::Condition::compareDate(day.name, table::Compare::Equal, QDate(2024, 1, 1)));
        const QuickReport report = QuickReport::fromTable(t);
        EXPECT_EQ(report.totals(), c.totals);
        // No title is set and the whole list is compared, so any other text placed in bold would
        // fail the case.
        QStringList shown;
        for (const QuickReport::Placed& p : layoutOf(report).placed)
            if (p.style == QuickReport::Style::Bold)
                shown.append(p.text);
        EXPECT_EQ(shown, c.shownText);
    }
}

} // namespace
