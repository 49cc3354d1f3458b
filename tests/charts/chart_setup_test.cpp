// The chart set-up of each kind of statistics, on requests and `sales` made by the real
// computation: series, legends, colours, markers, titles, the first kind and the Style tab's
// starting state.
#include "chart_cases.h"
#include "charts/chart_columns.h"
#include "charts/kind_lists.h"
#include "charts/sales_rows.h"

#include <gtest/gtest.h>

using namespace chartcases;
using charts::KindPanel;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

// Probes Chart1, Chart2 and so on until a name is not found, so the columns must be numbered from
// 1 without a gap. A table with Chart1, Chart2 and Chart4 counts as 2, and one without Chart1 as
// 0.
int valueColumns(const table::WorkTable& sales) {
    int n = 0;
    while (sales.columnIndex(QStringLiteral("Chart%1").arg(n + 1)) >= 0)
        ++n;
    return n;
}

} // namespace

// Takes each case through the whole path: its input is pressed, the resulting request is turned
// into a set-up, and both the settings and the `sales` table of that same press are compared with
// the case.
TEST(chart_setup, EveryKindOfStatisticsGetsItsSeriesTitleAndFirstKind) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const stats::PressResult pressed = agency().press(pressInput(c));
        const charts::ChartSetup setup = charts::setUpChart(pressed.request);
        const chart::Settings& s = setup.settings;

        EXPECT_EQ(setup.mode, c.mode);
        EXPECT_EQ(setup.kindList, c.kindList);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.title, c.title);
        // Has to be an ASSERT: the loop below indexes the series by the number of expected
        // legends, and a shorter list would be read past its end.
        ASSERT_EQ(s.series.size(), static_cast<size_t>(c.legends.size()));
        EXPECT_EQ(valueColumns(pressed.sales), c.legends.size())
            << "every series reads a value column the computation filled";
        for (int i = 0; i < c.legends.size(); ++i) {
            const auto& series = s.series[static_cast<size_t>(i)];
            // Counts from 1, so the number in a failure message is the one in the column name:
            // trace 2 belongs to Chart2.
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(series.valueColumn, QStringLiteral("Chart%1").arg(i + 1));
            EXPECT_EQ(series.legend, c.legends[i]);
            EXPECT_EQ(series.color, colorOf(c.looks[i]));
            EXPECT_EQ(series.marker, markerOf(c.looks[i]));
        }

        // The doughnut is the one kind that gets the Pie panel, the values box and values on the
        // shapes; the three checks switch together on this flag.
        const bool doughnut = c.kind == chart::Kind::Doughnut;
        EXPECT_EQ(setup.panel, doughnut ? KindPanel::Pie : KindPanel::Bars);
        EXPECT_EQ(setup.valuesBox, doughnut);
        EXPECT_EQ(s.valuesOnShapes, doughnut) << "values are written on the doughnut only";
        EXPECT_TRUE(s.title.endsWith(setup.op2)) << "the title carries OP2 with its suffix";
    }
}

TEST(chart_setup, CaptionsAndCategoryLabelsFollowTheGrouping) {
    struct Case {
        stats::Grouping grouping;
        int labelLength;
        QString cot;
    };
    // The grouping decides how many characters of a category label are kept and which caption goes
    // under the axis. The same caption is expected in `cot` and on the X axis, while the Y caption
    // stays the same for all three.
    const Case groupings[] = {{Kinds, 6, QStringLiteral("Rodzaje ubezp.")},
                              {Agents, 2, QStringLiteral("Agenci")},
                              {Companies, 3, QStringLiteral("Firmy ubezp.")}};
    for (const auto& g : groupings) {
        SCOPED_TRACE(testing::Message() << g.grouping);
        const auto pressed = agency().press(fixture::input(g.grouping, Premium));
        const auto setup = charts::setUpChart(pressed.request);
        EXPECT_EQ(setup.settings.categoryLabelLength, g.labelLength);
        EXPECT_EQ(setup.cot, g.cot);
        EXPECT_EQ(setup.settings.xAxisCaption, g.cot);
        EXPECT_EQ(setup.settings.yAxisCaption, QStringLiteral("Wartość"));
    }
}

TEST(chart_setup, TheSubtitleNamesTheSelection) {
    // Ticking changes the selection, so this test works on a folder of its own instead of the
    // agency() the other tests press.
    fixture::Folder folder(fixture::Agency::withSales());
    folder.tick(folder.lists().firmusie, 3, {QStringLiteral("ABC"), QStringLiteral("DEF")});
    const auto pressed = folder.press(fixture::input(Agents, Premium));
    const auto setup = charts::setUpChart(pressed.request);
    // Three bracketed parts are joined by slashes. The two ticked companies are listed by name
    // with a comma between them; the parts with nothing ticked here show their "all" entry,
    // starting with an asterisk. The run of spaces inside the second part is compared too.
    EXPECT_EQ(
        setup.settings.subtitle,
        QStringLiteral(
            "(ABC Towarzystwo Ubezpieczeń, DEF Firma)/(*    Wszystkie rodzaje)/(*Wszyscy agenci)"));
}

TEST(chart_setup, CommonLookOfEverySetup) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The press result is a temporary that is gone after this statement, so the set-up must
        // hold its own data and not refer back to the request.
        const auto setup = charts::setUpChart(agency().press(pressInput(c)).request);
        const chart::Settings& s = setup.settings;
        EXPECT_EQ(s.fontFamily, QStringLiteral("Verdana"));
        EXPECT_EQ(s.colorMode, chart::ColorMode::Random);
        EXPECT_EQ(s.brush, chart::BrushType::Gradient);
        EXPECT_EQ(s.backColor1, QColor(Qt::white));
        EXPECT_EQ(s.backColor2, QColor(Qt::white));
        EXPECT_EQ(s.backGradientLevel, 5);
        EXPECT_EQ(s.opacity, 255);
        EXPECT_EQ(s.depth, 20);
        EXPECT_TRUE(s.wideEllipse);
        EXPECT_TRUE(s.piePercentages);
        EXPECT_EQ(s.barGap, 10);
        EXPECT_EQ(s.margins.bottom, 10);
        EXPECT_EQ(s.margins.top, 5);
        EXPECT_EQ(s.margins.left, 10);
        EXPECT_EQ(s.margins.right, 10);
        EXPECT_EQ(s.chartRow, 1);
        // These are names of `sales` columns. The chart rows test writes Color, Detach and
        // Hide_Slice under the same names and expects the rows to follow.
        EXPECT_EQ(s.rowLegendField, QStringLiteral("Legend"));
        EXPECT_EQ(s.rowColorField, QStringLiteral("Color"));
        EXPECT_EQ(s.rowDetachField, QStringLiteral("Detach"));
        EXPECT_EQ(s.rowHideField, QStringLiteral("Hide_Slice"));
    }
}

// Starts from one request that the computation really made and spoils it in a different way for
// each entry, so that a refusal comes from the changed fields.
TEST(chart_setup, RequestsOutsideTheSixKindsAreRefused) {
    stats::StatRequest base = agency().press(fixture::input(Agents, Premium)).request;
    struct Bad {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; a change can
        // reach only the request handed to it.
        void (*change)(stats::StatRequest&);
    };
    const Bad bad[] = {
        {"two periods month by month",
         [](stats::StatRequest& r) {
             r.period = stats::Period::Comparison;
             r.breakdown = stats::Breakdown::Months;
         }},
        {"Przypis i Inkaso month by month with the split",
         [](stats::StatRequest& r) {
             r.breakdown = stats::Breakdown::Months;
             r.split = true;
             r.measure = PremiumAndCollections;
         }},
        {"months running backwards",
         [](stats::StatRequest& r) {
             r.breakdown = stats::Breakdown::Months;
             r.yod = fixture::d("01-05-2010"), r.ydo = fixture::d("01-03-2010");
         }},
        {"more months than value columns",
         [](stats::StatRequest& r) {
             r.breakdown = stats::Breakdown::Months;
             // Both end months count: 2002 to 2009 give 8 * 12 = 96, and January to April 2010 add
             // 4.
             r.yod = fixture::d("01-01-2002"), r.ydo = fixture::d("30-04-2010"); // 100 months
         }},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        // Each entry needs a fresh copy. Otherwise the Comparison period set by the first entry
        // would stay in the later requests and could cause their refusal.
        stats::StatRequest r = base;
        b.change(r);
        EXPECT_THROW(charts::setUpChart(r), charts::SetupError);
    }
}

TEST(chart_setup, ChartRowsReadTheSalesColumnsTheSeriesName) {
    const auto pressed = agency().press(fixture::input(Companies, PremiumAndCollections));
    chart::Settings s = charts::setUpChart(pressed.request).settings;
    // Adds a third series whose column `sales` does not have, to show that it still takes its
    // place in the row's values, at index 2, but without a number.
    s.series.push_back({QStringLiteral("Chart9"), QStringLiteral("none"), Qt::red, 5});
    const auto rows = charts::chartRows(pressed.sales, s);
    ASSERT_EQ(rows.size(), static_cast<size_t>(pressed.sales.rowCount()));
    // Finds the company by the start of its legend, since the stored text is padded. The -1 for
    // "not found" must be stopped by the ASSERT below before it is cast to size_t and used as an
    // index.
    const int abc = [&] {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].legend.startsWith(QStringLiteral("ABC")))
                return static_cast<int>(i);
        return -1;
    }();
    ASSERT_GE(abc, 0);
    const chart::Row& row = rows[static_cast<size_t>(abc)];
    EXPECT_EQ(row.legend.size(), 30) << "the stored legend, padded";
    EXPECT_EQ(row.color, QColor(64, 64, 255));
    EXPECT_FALSE(row.detach);
    EXPECT_FALSE(row.hide);
    ASSERT_EQ(row.values.size(), 3u);
    // The number is optional, so a missing value compares unequal and fails the check instead of
    // being read. Exact comparison works here because halves are represented exactly in binary.
    EXPECT_EQ(row.number(0), 1300.50) << "ABC's premium of 2010";
    EXPECT_EQ(row.number(1), 1049.50) << "ABC's corrected collections of 2010";
    EXPECT_EQ(row.decimals(0), 2);
    EXPECT_FALSE(row.number(2).has_value()) << "a column sales lacks reads as null";

    // Edits a copy and builds the rows again with the same settings. The index found earlier
    // serves for both, as chart rows keep the order of the table rows.
    table::WorkTable edited = pressed.sales;
    edited.setValue(abc, QStringLiteral("Color"),
                    table::Value::number(charts::storedColor(charts::kGreen)));
    edited.setValue(abc, QStringLiteral("Detach"), table::Value::logical(true));
    edited.setValue(abc, QStringLiteral("Hide_Slice"), table::Value::logical(true));
    const chart::Row after = charts::chartRows(edited, s)[static_cast<size_t>(abc)];
    EXPECT_EQ(after.color, charts::kGreen);
    EXPECT_TRUE(after.detach);
    EXPECT_TRUE(after.hide);
}

TEST(chart_setup, TheSeriesTableHoldsEachSeriesWhole) {
    const auto pressed = agency().press(fixture::input(Companies, PremiumAndCollections, true));
    const auto table = charts::makeChartColumns(charts::setUpChart(pressed.request).settings);
    ASSERT_EQ(table.rowCount(), 4);
    // The text is padded to the column width: Chart1 has 6 characters and is followed by two
    // spaces in the checks below.
    EXPECT_EQ(table.column(table.requireColumn(QStringLiteral("Column"))).width, 8);
    EXPECT_EQ(table.column(table.requireColumn(QStringLiteral("Legend"))).width, 18)
        << "as wide as PRZYPIS KOMUNIKAC. and PRZYPIS POZOSTALE";
    EXPECT_EQ(table.value(0, QStringLiteral("Column")).toText(), QStringLiteral("Chart1  "));
    EXPECT_EQ(table.value(0, QStringLiteral("Legend")).toText(),
              QStringLiteral("PRZYPIS KOMUNIKAC."));
    // This legend has 17 characters, one fewer than PRZYPIS KOMUNIKAC., and so ends in one space.
    EXPECT_EQ(table.value(1, QStringLiteral("Legend")).toText(),
              QStringLiteral("INKASO KOMUNIKAC. "));
    EXPECT_EQ(table.value(3, QStringLiteral("Column")).toText(), QStringLiteral("Chart4  "));
    // A colour is one number with a component in each byte, lowest first: 100 + 44800 + 13959168 =
    // 14004068. The fourth series has nothing in the third byte and gives 65535.
    EXPECT_EQ(table.value(0, QStringLiteral("Color")).toNumber(), 100 + 175 * 256 + 213 * 65536);
    EXPECT_EQ(table.value(3, QStringLiteral("Color")).toNumber(), 255 + 255 * 256);
}

// An entry's place in the list is its code minus one, so "4 - Punktowy" stands at index 3. Codes a
// list does not offer keep an empty entry; dropping it would shift every later code.
TEST(chart_setup, KindListsOfferTheirEntriesAtTheirCodes) {
    const QString none;
    // The texts are compared character by character, including the spacing around the dash, as in
    // "14 -Poziomy".
    const QStringList single = {"1 - Kolowy",
                                "2 - Kolowy Trójwymiarowy",
                                none,
                                "4 - Punktowy",
                                "5 - Wstegowy",
                                "6 - Przestrzenny",
                                "7 - Kolumnowy pojedynczy",
                                "8 - Kolumnowy Wielokrotny",
                                "9 - Kolumnowy nalozony",
                                "10 - Przestrzenny nalozony",
                                "11 - Kolumnowy 3D",
                                "12 - Poziomy Kolumnowy",
                                "13 - Poziomy Kolum.Wielokrotny",
                                "14 -Poziomy Kolumn.nalozony"};
    const QStringList portfolio = {none,
                                   none,
                                   none,
                                   "4 - Punktowy",
                                   "5 - Wstegowy",
                                   "6 -Przestrzenny",
                                   none,
                                   "8 - Kolumnowy Wielokrotny",
                                   "9 - Kolumnowy nalozony",
                                   "10 - Przestrzenny nalozony",
                                   "11 - Kolumnowy 3D",
                                   "12 - Poziomy Kolum."};
    // Takes codes 1 to 11 from the portfolio list, gaps included, and leaves out its twelfth
    // entry, which is worded differently here. With the three added entries the list reaches code
    // 14.
    const QStringList multi = portfolio.mid(0, 11) + QStringList{"12 - Poziomy Kolumnowy",
                                                                 "13 - Poziomy Kolum.Wielokrotny",
                                                                 "14 -Poziomy Kolumn.nalozony"};
    EXPECT_EQ(charts::kindListEntries(charts::KindList::SingleSeries), single);
    EXPECT_EQ(charts::kindListEntries(charts::KindList::Portfolio), portfolio);
    EXPECT_EQ(charts::kindListEntries(charts::KindList::MultiSeries), multi);
}
