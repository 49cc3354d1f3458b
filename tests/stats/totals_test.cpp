#include "agency_fixture.h"

#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::expectedCsv;
using fixture::Folder;
using fixture::input;
using fixture::policy;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

struct Case {
    stats::Grouping grouping;
    stats::Measure measure;
    bool split;
    int columns;
    QStringList rows;
};

const QString kKind1 = "101001OC posiadaczy pojazdów s"; // the first 30 characters
const QString kAgent07 = "07Dąbrowska-Kowalska";         // the first 20 characters

} // namespace

// One period of Agency::withSales: p1..p4 are in 2010; the correction lowers p1's ink0 by the
// 150 paid in 2011 and p3's by the 50 paid on no date; the instalments paid in 2010 (200 of p1,
// 125 of p3, 99 of p5 although p5 is a 2011 policy) are collection rows of their own.
TEST(Totals, everyMeasureAndGrouping) {
    const std::vector<Case> cases = {
        {Kinds,
         Premium,
         false,
         1,
         {"1000.00;" + kKind1, "250.25;201001Autocasco", "400.50;301001Mieszkanie"}},
        {Kinds,
         Policies,
         false,
         1,
         {"1.00;" + kKind1, "1.00;201001Autocasco", "2.00;301001Mieszkanie"}},
        {Kinds,
         PremiumAndCollections,
         false,
         2,
         {"1000.00;749.00;" + kKind1, "250.25;75.00;201001Autocasco",
          "400.50;400.50;301001Mieszkanie"}},
        {Kinds,
         Collections,
         false,
         1,
         {"749.00;" + kKind1, "75.00;201001Autocasco", "400.50;301001Mieszkanie"}},
        {Agents, Premium, false, 1, {"300.50;02Nowak Anna", "1350.25;" + kAgent07}},
        {Agents, Policies, false, 1, {"1.00;02Nowak Anna", "3.00;" + kAgent07}},
        {Agents,
         PremiumAndCollections,
         false,
         2,
         {"300.50;399.50;02Nowak Anna", "1350.25;825.00;" + kAgent07}},
        {Agents, Collections, false, 1, {"399.50;02Nowak Anna", "825.00;" + kAgent07}},
        {Companies, Premium, false, 1, {"1300.50;ABC", "350.25;DEF", "0.00;ŁAD"}},
        {Companies, Policies, false, 1, {"2.00;ABC", "2.00;DEF", "0.00;ŁAD"}},
        {Companies,
         PremiumAndCollections,
         false,
         2,
         {"1300.50;1049.50;ABC", "350.25;175.00;DEF", "0.00;0.00;ŁAD"}},
        {Companies, Collections, false, 1, {"1049.50;ABC", "175.00;DEF", "0.00;ŁAD"}},
        // Split: motor (kinds 10..., 20...) before other.
        {Agents, Premium, true, 2, {"0.00;300.50;02Nowak Anna", "1250.25;100.00;" + kAgent07}},
        {Agents, Policies, true, 2, {"0.00;1.00;02Nowak Anna", "2.00;1.00;" + kAgent07}},
        {Agents,
         PremiumAndCollections,
         true,
         4,
         {"0.00;99.00;300.50;300.50;02Nowak Anna", "1250.25;725.00;100.00;100.00;" + kAgent07}},
        {Agents, Collections, true, 2, {"99.00;300.50;02Nowak Anna", "725.00;100.00;" + kAgent07}},
        {Companies, Premium, true, 2, {"1000.00;300.50;ABC", "250.25;100.00;DEF", "0.00;0.00;ŁAD"}},
        {Companies, Policies, true, 2, {"1.00;1.00;ABC", "1.00;1.00;DEF", "0.00;0.00;ŁAD"}},
        {Companies,
         PremiumAndCollections,
         true,
         4,
         {"1000.00;749.00;300.50;300.50;ABC", "250.25;75.00;100.00;100.00;DEF",
          "0.00;0.00;0.00;0.00;ŁAD"}},
        {Companies,
         Collections,
         true,
         2,
         {"749.00;300.50;ABC", "75.00;100.00;DEF", "0.00;0.00;ŁAD"}},
    };
    Folder f(Agency::withSales());
    for (const auto& c : cases) {
        const stats::PressResult result = f.press(input(c.grouping, c.measure, c.split));
        EXPECT_EQ(fixture::csv(result.sales), expectedCsv(c.columns, c.rows))
            << c.grouping << ", " << c.measure << ", split " << c.split;
        EXPECT_EQ(result.sales.currentRow(), 0);
    }
}

TEST(Totals, groupsComeFromTheGroupingDimensionOnly) {
    Agency a = Agency::withSales();
    a.pol.push_back(policy("ŁAD", "301001", "8", "02", d("05-05-2010"), 5));
    Folder f(a);
    // Companies at their all-row, one agent chosen: every company without an asterisk is a
    // group, those without policies of the agent show zero.
    f.tick(f.lists().agusie, 2, {"02"});
    EXPECT_EQ(fixture::csv(f.press(input(Companies, Premium)).sales),
              expectedCsv(1, {"300.50;ABC", "0.00;DEF", "5.00;ŁAD"}));

    // Companies chosen: the groups are those companies, in name order.
    f.tick(f.lists().firmusie, 3, {"ŁAD", "ABC"});
    EXPECT_EQ(fixture::csv(f.press(input(Companies, Premium)).sales),
              expectedCsv(1, {"300.50;ABC", "5.00;ŁAD"}));
}

TEST(Totals, deletedRowsNeverCount) {
    Agency a = Agency::withSales();
    a.pol[1].deleted = true;  // p2
    a.rata[1].deleted = true; // p1's 150 paid in 2011: no longer corrects
    a.rata[2].deleted = true; // p3's 125 paid in 2010: no collection row
    Folder f(a);
    EXPECT_EQ(fixture::csv(f.press(input(Companies, PremiumAndCollections)).sales),
              expectedCsv(2, {"1000.00;899.00;ABC", "350.25;50.00;DEF", "0.00;0.00;ŁAD"}));
}

TEST(Totals, anAmountWiderThanItsColumnIsKeptWhole) {
    Agency a = Agency::standard();
    a.pol = {policy("ABC", "301001", "1", "07", d("01-02-2010"), 999999999.99),
             policy("ABC", "301001", "2", "07", d("01-03-2010"), 999999999.99)};
    Folder f(a);
    EXPECT_EQ(fixture::csv(f.press(input(Companies, Premium)).sales),
              expectedCsv(1, {"1999999999.98;ABC", "0.00;DEF", "0.00;ŁAD"}));
}
