/*
 * Drives whole presses that compare two periods and checks the sales table as CSV text. The helper
 * switches an ordinary input to a comparison and sets the second period's dates, the folder
 * presses it, and the result is matched with expected rows. Columns of the first period always
 * come before those of the second, even when the second is earlier in time. The data is the same
 * in both tests, so figures can be checked against each other across groupings, measures and
 * splits.
 */
#include "agency_fixture.h"

#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::expectedCsv;
using fixture::Folder;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

// Only the second period is set here; the first keeps the dates fixture::input gave it. With the
// default arguments the second period is the whole of 2011, both end days included.
stats::PressInput compared(stats::Grouping grouping, stats::Measure measure, bool split,
                           const char* po1 = "01-01-2011", const char* po2 = "31-12-2011") {
    stats::PressInput in = fixture::input(grouping, measure, split);
    in.period = stats::Period::Comparison;
    in.po1 = d(po1);
    in.po2 = d(po2);
    return in;
}

const QString kAgent07 = "07Dąbrowska-Kowalska";

} // namespace

// Agency::withSales, 2010 against 2011. In 2011: p5 (ABC 101001 02, ink0 999 less the 99 paid in
// 2010) and p7 (DEF 301001 02, ink0 400 and its 400 paid in 2011), plus p1's 150 paid in 2011.
TEST(Comparison, everyMeasureAndGrouping) {
    // A row holds the value columns and then the label. The column count is two periods, doubled
    // when both measures are asked for and doubled again by the split: 2 × 2 × 2 = 8 for companies
    // with both measures split.
    struct Case {
        stats::Grouping grouping;
        stats::Measure measure;
        bool split;
        int columns;
        QStringList rows;
    };
    // The groupings must agree with each other. Kind 101001 collects 999 − 99 + 150 = 1050.00 in
    // 2011, and company ABC shows the same 1050.00 because it sold nothing else that year.
    // Likewise agent 07's split premium of 1250.25 and 100.00 adds up to the unsplit 1350.25.
    const std::vector<Case> cases = {
        // Kinds are labelled by their bare code.
        {Kinds,
         Premium,
         false,
         2,
         {"1000.00;999.00;101001", "250.25;0.00;201001", "400.50;400.00;301001"}},
        {Kinds, Policies, false, 2, {"1.00;1.00;101001", "1.00;0.00;201001", "2.00;1.00;301001"}},
        {Kinds,
         PremiumAndCollections,
         false,
         4,
         {"1000.00;749.00;999.00;1050.00;101001", "250.25;75.00;0.00;0.00;201001",
          "400.50;400.50;400.00;800.00;301001"}},
        {Kinds,
         Collections,
         false,
         2,
         {"749.00;1050.00;101001", "75.00;0.00;201001", "400.50;800.00;301001"}},
        {Agents, Premium, false, 2, {"300.50;1399.00;02Nowak Anna", "1350.25;0.00;" + kAgent07}},
        {Agents, Policies, false, 2, {"1.00;2.00;02Nowak Anna", "3.00;0.00;" + kAgent07}},
        {Agents,
         PremiumAndCollections,
         false,
         4,
         {"300.50;399.50;1399.00;1700.00;02Nowak Anna", "1350.25;825.00;0.00;150.00;" + kAgent07}},
        {Agents,
         Collections,
         false,
         2,
         {"399.50;1700.00;02Nowak Anna", "825.00;150.00;" + kAgent07}},
        {Companies,
         Premium,
         false,
         2,
         {"1300.50;999.00;ABC", "350.25;400.00;DEF", "0.00;0.00;ŁAD"}},
        {Companies, Policies, false, 2, {"2.00;1.00;ABC", "2.00;1.00;DEF", "0.00;0.00;ŁAD"}},
        {Companies,
         PremiumAndCollections,
         false,
         4,
         {"1300.50;1049.50;999.00;1050.00;ABC", "350.25;175.00;400.00;800.00;DEF",
          "0.00;0.00;0.00;0.00;ŁAD"}},
        {Companies,
         Collections,
         false,
         2,
         {"1049.50;1050.00;ABC", "175.00;800.00;DEF", "0.00;0.00;ŁAD"}},
        // Split: each period's motor and other columns.
        {Agents,
         Premium,
         true,
         4,
         {"0.00;300.50;999.00;400.00;02Nowak Anna", "1250.25;100.00;0.00;0.00;" + kAgent07}},
        {Agents,
         Policies,
         true,
         4,
         {"0.00;1.00;1.00;1.00;02Nowak Anna", "2.00;1.00;0.00;0.00;" + kAgent07}},
        {Agents,
         Collections,
         true,
         4,
         {"99.00;300.50;900.00;800.00;02Nowak Anna", "725.00;100.00;150.00;0.00;" + kAgent07}},
        {Companies,
         PremiumAndCollections,
         true,
         8,
         {"1000.00;749.00;300.50;300.50;999.00;1050.00;0.00;0.00;ABC",
          "250.25;75.00;100.00;100.00;0.00;0.00;400.00;800.00;DEF",
          "0.00;0.00;0.00;0.00;0.00;0.00;0.00;0.00;ŁAD"}},
        {Companies,
         Policies,
         true,
         4,
         {"1.00;1.00;1.00;0.00;ABC", "1.00;1.00;0.00;1.00;DEF", "0.00;0.00;0.00;0.00;ŁAD"}},
    };
    // One folder serves all the cases, so anything a press left behind would show up in the cases
    // after it.
    Folder f(Agency::withSales());
    for (const auto& c : cases) {
        const stats::PressResult result = f.press(compared(c.grouping, c.measure, c.split));
        EXPECT_EQ(fixture::csv(result.sales), expectedCsv(c.columns, c.rows))
            << c.grouping << ", " << c.measure << ", split " << c.split;
        EXPECT_EQ(result.request.xokr, 1);
        // The filter found in the request after the press is the one over the second period's
        // bounds.
        EXPECT_TRUE(result.request.lul.endsWith("between(sdata,xpo1,xpo2)"));
    }
}

// In the last case DEF's 350.25 falls after 30 June and ŁAD's 777.00 in December 2009, so each
// appears in one column only.
TEST(Comparison, identicalOverlappingAndReversedPeriods) {
    Folder f(Agency::withSales());
    // The same period twice gives the same columns twice.
    EXPECT_EQ(fixture::csv(
                  f.press(compared(Companies, Premium, false, "01-01-2010", "31-12-2010")).sales),
              expectedCsv(2, {"1300.50;1300.50;ABC", "350.25;350.25;DEF", "0.00;0.00;ŁAD"}));
    // With the split the repetition is by period, not by column: motor and other of the first
    // period, then the same pair again.
    EXPECT_EQ(fixture::csv(
                  f.press(compared(Companies, Policies, true, "01-01-2010", "31-12-2010")).sales),
              expectedCsv(4, {"1.00;1.00;1.00;1.00;ABC", "1.00;1.00;1.00;1.00;DEF",
                              "0.00;0.00;0.00;0.00;ŁAD"}));
    // A second period before the first, overlapping it: p1 and p2 count in both.
    EXPECT_EQ(fixture::csv(
                  f.press(compared(Companies, Premium, false, "01-12-2009", "30-06-2010")).sales),
              expectedCsv(2, {"1300.50;1300.50;ABC", "350.25;0.00;DEF", "0.00;777.00;ŁAD"}));
}
