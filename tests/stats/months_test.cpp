/*
 * Checks how sales figures are spread over calendar months, from the count of months in a date
 * range to the finished table. The table tests share one path: policy rows go into an Agency, a
 * Folder is built from it, monthly() makes the request, and the sales that press() returns are
 * compared as CSV text. Over n months, month k is in column k; a split or the double measure puts
 * a second run of n columns behind the first. Ranges that cannot be shown end in a StatError.
 */
#include "agency_fixture.h"
#include "stats/months.h"
#include "stats/stat_error.h"

#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::expectedCsv;
using fixture::Folder;
using fixture::instalment;
using fixture::policy;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

// Starts from the fixture's default request and replaces only the breakdown and the two dates of
// the first period. The texts are day-month-year, so "10-02-2010" is 10 February.
stats::PressInput monthly(stats::Grouping grouping, stats::Measure measure, bool split,
                          const char* od, const char* to) {
    stats::PressInput in = fixture::input(grouping, measure, split);
    in.breakdown = stats::Breakdown::Months;
    in.xod1 = d(od);
    in.xdo1 = d(to);
    return in;
}

} // namespace

// The expected counts are 12 times the year difference, plus the month difference, plus 1, with
// the days ignored: 15-11-2023 to 10-02-2024 gives 12 - 9 + 1 = 4. So dates reversed within one
// month still give 1, while 05-01-2011 to 20-12-2010 gives -12 + 11 + 1 = 0.
TEST(Months, monthCount) {
    struct Case {
        const char *od, *to;
        int months;
    };
    // Every calendar month the range touches, across year ends as within one year.
    const std::vector<Case> cases = {
        {"01-03-2010", "31-05-2010", 3},  {"15-03-2010", "10-05-2010", 3},
        {"01-11-2009", "31-01-2010", 3},  {"15-11-2023", "10-02-2024", 4},
        {"20-12-2023", "05-01-2024", 2},  {"01-01-2003", "31-12-2010", 96},
        {"01-01-2009", "31-12-2010", 24}, {"31-12-2010", "01-01-2011", 2},
        {"15-06-2010", "15-06-2011", 13}, {"10-06-2010", "05-06-2010", 1},
        {"01-05-2010", "31-03-2010", -1}, {"05-01-2011", "20-12-2010", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stats::liczbaMiesiecy(d(c.od), d(c.to)), c.months) << c.od << " " << c.to;
}

// From 10 upwards the amounts double from row to row, so a sum tells which rows are in it: 30 is
// 10 + 20. The 1 of 14-11-2023 and the 2560 of 11-02-2024 lie one day outside the longest range
// and would show in a sum if a limit slipped by a day.
TEST(Months, rowsGoToTheirCalendarMonthAcrossYearEnds) {
    Agency a = Agency::standard();
    // Kinds 101001 motor, 301001 other.
    a.pol = {policy("ABC", "101001", "1", "07", d("14-11-2023"), 1),
             policy("ABC", "101001", "2", "07", d("15-11-2023"), 10),
             policy("ABC", "101001", "3", "07", d("30-11-2023"), 20),
             policy("ABC", "101001", "4", "07", d("20-12-2023"), 40),
             policy("DEF", "301001", "5", "02", d("31-12-2023"), 80),
             policy("DEF", "301001", "6", "02", d("01-01-2024"), 160),
             policy("DEF", "301001", "7", "02", d("05-01-2024"), 320),
             policy("ŁAD", "101001", "8", "02", d("06-01-2024"), 640),
             policy("ŁAD", "301001", "9", "07", d("10-02-2024"), 1280),
             policy("ŁAD", "301001", "10", "07", d("11-02-2024"), 2560)};
    Folder f(a);
    struct Case {
        const char *od, *to;
        stats::Grouping grouping;
        stats::Measure measure;
        bool split;
        int columns;
        QStringList rows;
    };
    // In the split case the other kinds start at column 5, so DEF's 80 of December is in column 4
    // + 2 = 6 and its January 160 + 320 in column 7. In the range ending 05-01-2024 ŁAD keeps a
    // row of zeros, as its first policy is dated a day later.
    const std::vector<Case> cases = {
        // November 2023 to February 2024: January's and February's rows in their columns.
        {"15-11-2023",
         "10-02-2024",
         Companies,
         Premium,
         false,
         4,
         {"30;40;0;0;ABC", "0;80;480;0;DEF", "0;0;640;1280;ŁAD"}},
        // Under a month across the year end: December and January.
        {"20-12-2023",
         "05-01-2024",
         Companies,
         Premium,
         false,
         2,
         {"40;0;ABC", "80;480;DEF", "0;0;ŁAD"}},
        // Split: the motor months, then the other months.
        {"15-11-2023",
         "10-02-2024",
         Companies,
         Premium,
         true,
         8,
         {"30;40;0;0;0;0;0;0;ABC", "0;0;0;0;0;80;480;0;DEF", "0;0;640;0;0;0;0;1280;ŁAD"}},
        // Policies counted per month, by agent.
        {"01-12-2023",
         "29-02-2024",
         Agents,
         Policies,
         false,
         3,
         {"1.00;3.00;0.00;02Nowak Anna", "1.00;0.00;2.00;07Dąbrowska Ewa"}},
    };
    for (const auto& c : cases) {
        const stats::PressResult r = f.press(monthly(c.grouping, c.measure, c.split, c.od, c.to));
        EXPECT_EQ(fixture::csv(r.sales), expectedCsv(c.columns, c.rows)) << c.od << " " << c.to;
    }
}

// The start day matters within a month: from 15-11-2009 ABC's November is 100, and from 01-11-2009
// it is 800 + 100 = 900.
TEST(Months, rowsGoToTheirCalendarMonth) {
    Agency a = Agency::standard();
    a.pol = {policy("ABC", "301001", "1", "07", d("10-11-2009"), 800),
             policy("ABC", "301001", "2", "07", d("20-11-2009"), 100),
             policy("ABC", "301001", "3", "07", d("05-12-2009"), 200),
             policy("DEF", "101001", "4", "07", d("15-01-2010"), 400),
             policy("DEF", "301001", "5", "02", d("10-02-2010"), 1000)};
    Folder f(a);
    // November 2009 to February 2010: every row of the period is in a column.
    EXPECT_EQ(
        fixture::csv(f.press(monthly(Companies, Premium, false, "15-11-2009", "10-02-2010")).sales),
        expectedCsv(4, {"100;200;0;0;ABC", "0;0;400;1000;DEF", "0;0;0;0;ŁAD"}));
    // Across the year end, three months.
    EXPECT_EQ(
        fixture::csv(f.press(monthly(Companies, Premium, false, "01-11-2009", "31-01-2010")).sales),
        expectedCsv(3, {"900;200;0;ABC", "0;0;400;DEF", "0;0;0;ŁAD"}));
    // Split: the motor months, then the other months.
    EXPECT_EQ(
        fixture::csv(f.press(monthly(Agents, Premium, true, "01-11-2009", "31-03-2010")).sales),
        expectedCsv(10, {"0;0;0;0;0;0;0;0;1000;0;02Nowak Anna",
                         "0;0;400;0;0;900;200;0;0;0;07Dąbrowska Ewa"}));
    // Policies counted per month: 2 decimals, except the split's first column.
    EXPECT_EQ(fixture::csv(
                  f.press(monthly(Companies, Policies, false, "01-11-2009", "31-12-2009")).sales),
              expectedCsv(2, {"2.00;1.00;ABC", "0.00;0.00;DEF", "0.00;0.00;ŁAD"}));
    // The four columns are motor January and February, then other January and February. Policy 4
    // is the 1 in the first, policy 5 the 1.00 in the fourth.
    EXPECT_EQ(
        fixture::csv(f.press(monthly(Agents, Policies, true, "01-01-2010", "28-02-2010")).sales),
        expectedCsv(4, {"0;0.00;0.00;1.00;02Nowak Anna", "1;0.00;0.00;0.00;07Dąbrowska Ewa"}));
}

// Collections start at column 7, so February's is column 8 and holds 100 - 75 = 25. The 250 paid
// in April falls inside the period: it stands in column 10 and is not taken from February.
TEST(Months, premiumAndCollectionsOverSixMonths) {
    Agency a = Agency::standard();
    const auto p = policy("ABC", "301001", "1", "07", d("15-02-2010"), 600, 100);
    a.pol = {p};
    a.rata = {instalment(p, d("10-04-2010"), 250), instalment(p, d("10-08-2010"), 75)};
    Folder f(a);
    const stats::PressResult result =
        f.press(monthly(Companies, PremiumAndCollections, false, "01-01-2010", "30-06-2010"));
    // Premium January to June, then collections January to June; the 75 paid in August is
    // outside and lowers February's collection.
    EXPECT_EQ(fixture::csv(result.sales),
              expectedCsv(12, {"0;600;0;0;0;0;0;25;0;250;0;0;ABC", "0;0;0;0;0;0;0;0;0;0;0;0;DEF",
                               "0;0;0;0;0;0;0;0;0;0;0;0;ŁAD"}));
}

// The sum is rounded, not its parts: DEF's 617.25 + 617.25 = 1234.50 gives 1235, where rounding
// each row first would give 617 + 617 = 1234.
TEST(Months, amountsAreRoundedToWholeUnits) {
    Agency a = Agency::standard();
    a.pol = {policy("ABC", "301001", "1", "07", d("01-03-2010"), 1234.56),
             policy("DEF", "301001", "2", "07", d("01-03-2010"), 617.25),
             policy("DEF", "301001", "3", "07", d("02-03-2010"), 617.25),
             policy("ŁAD", "301001", "4", "07", d("02-03-2010"), 1234.49)};
    Folder f(a);
    EXPECT_EQ(
        fixture::csv(f.press(monthly(Companies, Premium, false, "01-03-2010", "31-03-2010")).sales),
        expectedCsv(1, {"1235;ABC", "1235;DEF", "1234;ŁAD"}));
}

// The policies lie on the first and last day of the range, so they must land in the outermost
// columns. The 4 added to 96 are the state columns, from Legend on.
TEST(Months, ninetySixColumnsFromJanuary2003ToDecember2010) {
    Agency a = Agency::standard();
    a.pol = {policy("ABC", "301001", "1", "07", d("01-01-2003"), 1),
             policy("ABC", "301001", "2", "07", d("31-12-2010"), 2)};
    Folder f(a);
    const table::WorkTable sales =
        f.press(monthly(Companies, Premium, false, "01-01-2003", "31-12-2010")).sales;
    // A wrong count ends the test here, before the lines below index into the columns.
    ASSERT_EQ(sales.columnCount(), 96 + 4);
    EXPECT_EQ(sales.column(95).name, "Chart96");
    EXPECT_EQ(sales.column(96).name, "Legend");
    EXPECT_EQ(sales.value(0, "Chart1").toNumber(), 1);
    EXPECT_EQ(sales.value(0, "Chart96").toNumber(), 2);
}

// The limit of 99 counts data columns, not months, so a split or the double measure halves the
// range that fits: 50 months need 100 columns and are refused, 49 need 98 and pass.
TEST(Months, rangesThatGiveNoColumnOrTooManyAreRefused) {
    Folder f(Agency::standard());
    struct Case {
        const char *od, *to;
        stats::Measure measure;
        bool split;
        QString message;
    };
    const QString tooMany = "Zbyt długi zakres dat: wykres w rozbiciu na miesiące mieści najwyżej "
                            "99 kolumn danych. Proszę skrócić zakres dat.\t";
    const std::vector<Case> cases = {
        {"01-01-2000", "31-12-2010", Premium, false, tooMany},               // 132 months
        {"01-01-2002", "30-04-2010", Premium, false, tooMany},               // 100 months
        {"01-01-2006", "10-02-2010", PremiumAndCollections, false, tooMany}, // 50 months doubled
        {"01-01-2006", "10-02-2010", Premium, true, tooMany},
    };
    for (const auto& c : cases) {
        try {
            f.press(monthly(Companies, c.measure, c.split, c.od, c.to));
            // Reached only when press() returns normally; without it a request that was wrongly
            // accepted would pass the test unnoticed.
            ADD_FAILURE() << "accepted " << c.od << " " << c.to;
        } catch (const stats::StatError& e) {
            EXPECT_EQ(e.kind(), stats::StatError::Kind::MonthRange);
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // 99 months, and 49 months doubled, still fit.
    EXPECT_EQ(
        f.press(monthly(Companies, Premium, false, "01-01-2002", "31-03-2010")).sales.columnCount(),
        99 + 4);
    EXPECT_EQ(f.press(monthly(Companies, PremiumAndCollections, false, "01-01-2006", "31-01-2010"))
                  .sales.columnCount(),
              98 + 4);
    // A range that runs backwards over a month's end gives no column.
    stats::StatRequest backwards;
    // The month check is called directly because checkRequest refuses reversed dates earlier, with
    // a DateRange error. These dates count as 0 months.
    backwards.yod = d("05-01-2011");
    backwards.ydo = d("20-12-2010");
    try {
        stats::checkMonthRange(backwards);
        ADD_FAILURE() << "a backwards range accepted";
    } catch (const stats::StatError& e) {
        EXPECT_EQ(e.message(), "Zakres dat 05-01-2011 - 20-12-2010 nie obejmuje żadnego "
                               "miesiąca. Proszę poprawić daty.\t");
    }
}
