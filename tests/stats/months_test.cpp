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

namespace {

stats::PressInput monthly(int grupowanie, int miara, bool portfel, const char* od, const char* to) {
    stats::PressInput in = fixture::input(grupowanie, miara, portfel);
    in.miesiace = true;
    in.xod1 = d(od);
    in.xdo1 = d(to);
    return in;
}

} // namespace

TEST(Months, monthCount) {
    struct Case {
        const char *od, *to;
        int months;
    };
    const std::vector<Case> cases = {
        {"01-03-2010", "31-05-2010", 3},  {"15-03-2010", "10-05-2010", 3},
        {"01-11-2009", "31-01-2010", 3},  // 91 days
        {"15-11-2009", "10-02-2010", 2},  // 87 days
        {"01-01-2003", "31-12-2010", 97}, // 2921 days
        {"01-01-2009", "31-12-2010", 24}, // 729 days
        {"10-06-2010", "05-06-2010", 1},  {"01-05-2010", "31-03-2010", -1},
        {"20-12-2010", "05-01-2011", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stats::liczbaMiesiecy(d(c.od), d(c.to)), c.months) << c.od << " " << c.to;
}

TEST(Months, rowsGoToTheirCalendarMonth) {
    Agency a = Agency::standard();
    a.pol = {policy("ABC", "301001", "1", "07", d("10-11-2009"), 800),
             policy("ABC", "301001", "2", "07", d("20-11-2009"), 100),
             policy("ABC", "301001", "3", "07", d("05-12-2009"), 200),
             policy("DEF", "101001", "4", "07", d("15-01-2010"), 400),
             policy("DEF", "301001", "5", "02", d("10-02-2010"), 1000)};
    Folder f(a);
    // 87 days: November and December 2009 only; January's and February's rows are selected but
    // shown in no column.
    EXPECT_EQ(fixture::csv(f.press(monthly(3, 1, false, "15-11-2009", "10-02-2010")).sales),
              expectedCsv(2, {"100;200;ABC", "0;0;DEF", "0;0;ŁAD"}));
    // Across the year end, three months.
    EXPECT_EQ(fixture::csv(f.press(monthly(3, 1, false, "01-11-2009", "31-01-2010")).sales),
              expectedCsv(3, {"900;200;0;ABC", "0;0;400;DEF", "0;0;0;ŁAD"}));
    // Split: the motor months, then the other months.
    EXPECT_EQ(fixture::csv(f.press(monthly(2, 1, true, "01-11-2009", "31-03-2010")).sales),
              expectedCsv(10, {"0;0;0;0;0;0;0;0;1000;0;02Nowak Anna",
                               "0;0;400;0;0;900;200;0;0;0;07Dąbrowska Ewa"}));
    // Policies counted per month: 2 decimals, except the split's first column.
    EXPECT_EQ(fixture::csv(f.press(monthly(3, 2, false, "01-11-2009", "31-12-2009")).sales),
              expectedCsv(2, {"2.00;1.00;ABC", "0.00;0.00;DEF", "0.00;0.00;ŁAD"}));
    EXPECT_EQ(
        fixture::csv(f.press(monthly(2, 2, true, "01-01-2010", "28-02-2010")).sales),
        expectedCsv(4, {"0;0.00;0.00;1.00;02Nowak Anna", "1;0.00;0.00;0.00;07Dąbrowska Ewa"}));
}

TEST(Months, premiumAndCollectionsOverSixMonths) {
    Agency a = Agency::standard();
    const auto p = policy("ABC", "301001", "1", "07", d("15-02-2010"), 600, 100);
    a.pol = {p};
    a.rata = {instalment(p, d("10-04-2010"), 250), instalment(p, d("10-08-2010"), 75)};
    Folder f(a);
    const stats::PressResult result = f.press(monthly(3, 3, false, "01-01-2010", "30-06-2010"));
    // Premium January to June, then collections January to June; the 75 paid in August is
    // outside and lowers February's collection.
    EXPECT_EQ(fixture::csv(result.sales),
              expectedCsv(12, {"0;600;0;0;0;0;0;25;0;250;0;0;ABC", "0;0;0;0;0;0;0;0;0;0;0;0;DEF",
                               "0;0;0;0;0;0;0;0;0;0;0;0;ŁAD"}));
}

TEST(Months, amountsAreRoundedToWholeUnits) {
    Agency a = Agency::standard();
    a.pol = {policy("ABC", "301001", "1", "07", d("01-03-2010"), 1234.56),
             policy("DEF", "301001", "2", "07", d("01-03-2010"), 617.25),
             policy("DEF", "301001", "3", "07", d("02-03-2010"), 617.25),
             policy("ŁAD", "301001", "4", "07", d("02-03-2010"), 1234.49)};
    Folder f(a);
    EXPECT_EQ(fixture::csv(f.press(monthly(3, 1, false, "01-03-2010", "31-03-2010")).sales),
              expectedCsv(1, {"1235;ABC", "1235;DEF", "1234;ŁAD"}));
}

TEST(Months, ninetySevenColumnsUpToJanuary2011) {
    Agency a = Agency::standard();
    a.pol = {policy("ABC", "301001", "1", "07", d("01-01-2003"), 1),
             policy("ABC", "301001", "2", "07", d("31-12-2010"), 2)};
    Folder f(a);
    const table::WorkTable sales = f.press(monthly(3, 1, false, "01-01-2003", "31-12-2010")).sales;
    ASSERT_EQ(sales.columnCount(), 97 + 4);
    EXPECT_EQ(sales.column(96).name, "Chart97");
    EXPECT_EQ(sales.value(0, "Chart1").toNumber(), 1);
    EXPECT_EQ(sales.value(0, "Chart96").toNumber(), 2);
    EXPECT_EQ(sales.value(0, "Chart97").toNumber(), 0);
}

TEST(Months, rangesThatGiveNoColumnOrTooManyAreRefused) {
    Folder f(Agency::standard());
    struct Case {
        const char *od, *to;
        int miara;
        bool portfel;
        QString message;
    };
    const QString tooMany = "Zbyt długi zakres dat: wykres w rozbiciu na miesiące mieści najwyżej "
                            "99 kolumn danych. Proszę skrócić zakres dat.\t";
    const std::vector<Case> cases = {
        {"20-12-2010", "05-01-2011", 1, false,
         "Zakres dat 20-12-2010 - 05-01-2011 nie obejmuje żadnego miesiąca. Proszę poprawić "
         "daty.\t"},
        {"01-01-2000", "31-12-2010", 1, false, tooMany}, // 133 months
        {"01-01-2006", "10-03-2010", 3, false, tooMany}, // 50 months doubled
        {"01-01-2006", "10-03-2010", 1, true, tooMany},
    };
    for (const auto& c : cases) {
        try {
            f.press(monthly(3, c.miara, c.portfel, c.od, c.to));
            ADD_FAILURE() << "accepted " << c.od << " " << c.to;
        } catch (const stats::StatError& e) {
            EXPECT_EQ(e.kind(), stats::StatError::Kind::MonthRange);
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // 49 months doubled still fit.
    EXPECT_EQ(f.press(monthly(3, 3, false, "01-01-2006", "31-01-2010")).sales.columnCount(),
              98 + 4);
}
