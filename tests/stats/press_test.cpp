/*
 * Checks the press as a whole: the column types of the sales table, the request it fills in, the
 * resetting of empty choice boxes, and the requests it refuses. Most tests build a Folder from
 * Agency::withSales(), alter a default PressInput and look at the result or at the StatError
 * thrown. The ticks in f.lists() are state that outlives a press, so in tests that tick or untick
 * rows the order of the steps matters.
 */
#include "agency_fixture.h"
#include "stats/stat_error.h"

#include <functional>
#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::expectedCsv;
using fixture::Folder;
using fixture::input;
using enum stats::Grouping;
using enum stats::Measure;

namespace {

// Turns the columns into one text, such as "Chart1 N(12,2) null", so that a whole layout is
// compared at once and a mismatch prints both layouts in full. Width and decimals are in the
// brackets; " null" is added only for nullable columns.
QString layout(const table::WorkTable& sales) {
    QStringList out;
    for (const auto& c : sales.columns())
        out << QStringLiteral("%1 %2(%3,%4)%5")
                   .arg(c.name)
                   .arg(QChar::fromLatin1(table::typeLetter(c.type)))
                   .arg(c.width)
                   .arg(c.decimals)
                   .arg(c.nullable ? QStringLiteral(" null") : QString());
    return out.join(QStringLiteral(", "));
}

// Returns the kind of the StatError that the press throws and, if asked, copies its message. When
// nothing is thrown the message stays as it was and a kind is still returned, one that callers may
// well expect, so it is the recorded failure that makes the test fail. Exceptions of other types
// pass through to the test.
stats::StatError::Kind refusal(Folder& f, const stats::PressInput& in, QString* message = nullptr) {
    try {
        f.press(in);
    } catch (const stats::StatError& e) {
        if (message)
            *message = e.message();
        return e.kind();
    }
    ADD_FAILURE() << "the request was not refused";
    return stats::StatError::Kind::Combination;
}

} // namespace

// The type of a column depends on its place as well as on the measure. Policy totals have N(9,2)
// in Chart1 but N(12,2) in the columns after it, while policies split by month have N(12,0) in
// Chart1 and N(9,2) after it. Over months only Chart1 is nullable; in the totals every column is,
// except the lone policy count. A split and a comparison each double the columns, so both together
// give four.
TEST(Press, salesColumnTypesOfEveryLayout) {
    struct Case {
        stats::Grouping grouping;
        stats::Measure measure;
        bool split;
        stats::Breakdown breakdown;
        stats::Period period;
        QString values;
    };
    constexpr stats::Breakdown kTotals = stats::Breakdown::Totals;
    constexpr stats::Breakdown kMonths = stats::Breakdown::Months;
    constexpr stats::Period kOne = stats::Period::Single, kTwo = stats::Period::Comparison;
    // Begins with a comma because it is appended directly to the value columns of each case.
    const QString state = ", Legend C(30,0), Detach L(1,0), Color I(4,0), Hide_Slice L(1,0)";
    const std::vector<Case> cases = {
        {Kinds, Premium, false, kTotals, kOne, "Chart1 N(12,2) null"},
        {Kinds, Policies, false, kTotals, kOne, "Chart1 N(9,2)"},
        {Kinds, PremiumAndCollections, false, kTotals, kOne,
         "Chart1 N(12,2) null, Chart2 N(12,2) null"},
        {Agents, Policies, true, kTotals, kOne, "Chart1 N(9,2) null, Chart2 N(12,2) null"},
        {Companies, Collections, true, kTotals, kOne, "Chart1 N(12,2) null, Chart2 N(12,2) null"},
        {Kinds, Policies, false, kTotals, kTwo, "Chart1 N(9,2) null, Chart2 N(12,2) null"},
        {Companies, Policies, true, kTotals, kTwo,
         "Chart1 N(9,2) null, Chart2 N(12,2) null, Chart3 N(12,2) null, Chart4 N(12,2) null"},
        {Kinds, Premium, false, kMonths, kOne, "Chart1 N(12,0) null, Chart2 N(12,0)"},
        {Kinds, Policies, false, kMonths, kOne, "Chart1 N(9,2) null, Chart2 N(9,2)"},
        {Agents, Policies, true, kMonths, kOne,
         "Chart1 N(12,0) null, Chart2 N(9,2), Chart3 N(9,2), Chart4 N(9,2)"},
        {Agents, Collections, true, kMonths, kOne,
         "Chart1 N(12,0) null, Chart2 N(12,0), Chart3 N(12,0), Chart4 N(12,0)"},
    };
    Folder f(Agency::withSales());
    for (const auto& c : cases) {
        stats::PressInput in = input(c.grouping, c.measure, c.split);
        in.breakdown = c.breakdown;
        in.period = c.period;
        // Set for the single-period cases too, where the press leaves the second period out of the
        // request.
        in.po1 = d("01-01-2011");
        in.po2 = d("31-12-2011");
        // The default range is the whole of 2010 and would give twelve columns per run instead of
        // the two listed in the cases.
        if (c.breakdown == kMonths)
            in.xdo1 = d("28-02-2010"); // two months
        EXPECT_EQ(layout(f.press(in).sales), c.values + state);
    }
}

// The dates typed for a second period must not reach the request while the period is Single, so
// xpo1 and xpo2 stay invalid.
TEST(Press, requestFieldsFilledByThePress) {
    Folder f(Agency::withSales());
    stats::PressInput in = input(Agents, Policies);
    in.po1 = d("01-01-2011"); // a second period typed but not asked for
    in.po2 = d("31-12-2011");
    const stats::StatRequest r = f.press(in).request;
    EXPECT_EQ(r.period, stats::Period::Single);
    EXPECT_FALSE(r.xpo1.isValid());
    EXPECT_FALSE(r.xpo2.isValid());
    EXPECT_EQ(r.OP2, "Ilość polis");
    EXPECT_EQ(r.yax, "Wartość");
    EXPECT_EQ(r.grouping, Agents);
    EXPECT_EQ(r.measure, Policies);
    EXPECT_EQ(r.xax, "Agenci");
    EXPECT_EQ(r.yod, d("01-01-2010"));
    EXPECT_EQ(r.xdo, d("31-12-2010"));

    const auto fields = stats::requestFields(r);
    // Ends the test on a wrong size, since the checks below index the fields by position, up to
    // 24. The positions are part of what is tested: a field inserted early would shift the later
    // ones.
    ASSERT_EQ(fields.size(), 27u);
    // The criteria by their codes.
    EXPECT_EQ(fields[0], std::make_pair(QString("portfel"), QString("0")));
    EXPECT_EQ(fields[1], std::make_pair(QString("okres"), QString("0")));
    EXPECT_EQ(fields[4], std::make_pair(QString("ogolem"), QString("0")));
    EXPECT_EQ(fields[5], std::make_pair(QString("jaki2"), QString("2")));
    EXPECT_EQ(fields[24], std::make_pair(QString("jaki1"), QString("2")));
    // A missing date is written as blanks around the two dashes, ten characters like a real date.
    EXPECT_EQ(fields[2], std::make_pair(QString("xpo1"), QString("  -  -    ")));
    EXPECT_EQ(fields[8], std::make_pair(QString("yod"), QString("01-01-2010")));
    EXPECT_EQ(fields.back().first, "xnazbazw");

    // The axis caption follows the grouping; the measure has no part in it.
    EXPECT_EQ(f.press(input(Kinds, PremiumAndCollections)).request.xax, "Rodzaje ubezp.");
    EXPECT_EQ(f.press(input(Companies, Collections)).request.xax, "Firmy ubezp.");
    EXPECT_EQ(f.press(input(Companies, Collections)).request.xnazbazw, "pol2");
}

TEST(Press, emptyBoxesAreResetToTheirAllRows) {
    Folder f(Agency::withSales());
    auto& lists = f.lists();
    for (table::WorkTable* list : {&lists.firmusie, &lists.rusie, &lists.agusie}) {
        // With the filter cleared, the first visible row is the all-row. toggleRow flips a tick,
        // so this works only while that row is still ticked.
        list->clearFilter();
        stats::toggleRow(*list, list->visibleRows().front()); // unticks the ticked all-row
    }
    ASSERT_EQ(stats::refreshBoxes(lists).edit1, "");
    const stats::PressResult result = f.press(input(Companies, Premium));
    EXPECT_TRUE(result.boxesReset);
    EXPECT_EQ(result.request.ytul, "(*  Wszystkie towarzystwa)");
    // The kinds' later reset ticks every row holding an asterisk.
    EXPECT_EQ(result.request.yrodz, "(*    Wszystkie rodzaje, 999999Archiwalne *)");
    // Both ticked kinds hold an asterisk, but in "999999Archiwalne *" it is in the name, not in
    // the six-character code. The all-row has it in the code, and that alone lifts the
    // restriction.
    EXPECT_EQ(result.request.szlul, "");
    EXPECT_EQ(fixture::csv(result.sales),
              expectedCsv(1, {"1300.50;ABC", "350.25;DEF", "0.00;ŁAD"}));
    // The first press left its ticks in the Folder's lists, so the second finds no empty box. A
    // new Folder would not show this.
    EXPECT_FALSE(f.press(input(Companies, Premium)).boxesReset);
}

// The last entry of each of the two dictionaries is its all-row. Without it no company is ticked,
// so the caption is "()", yet the clause keeps only the dates and the totals equal those of an
// unrestricted press.
TEST(Press, aDictionaryWithoutAllRowRestrictsNothing) {
    Agency a = Agency::withSales();
    a.tub.removeLast();
    a.agen.removeLast();
    Folder f(a);
    const stats::PressResult result = f.press(input(Companies, Premium));
    EXPECT_EQ(result.request.ytul, "()");
    EXPECT_EQ(result.request.lul, "between(sdata,yod,ydo)");
    EXPECT_EQ(fixture::csv(result.sales),
              expectedCsv(1, {"1300.50;ABC", "350.25;DEF", "0.00;ŁAD"}));
}

TEST(Press, theDatesOfBothPeriodsAreCheckedBeforeAnythingIsRead) {
    using Kind = stats::StatError::Kind;
    using stats::WhichPeriod;
    struct Case {
        const char* what;
        std::function<void(stats::PressInput&)> change;
        Kind kind;
        WhichPeriod period;
        QString message;
    };
    // An empty text stands for a date not entered and becomes an invalid QDate, so one helper
    // builds both the missing and the reversed second period.
    const auto compared = [](stats::PressInput& in, const char* from, const char* to) {
        in.period = stats::Period::Comparison;
        in.po1 = *from ? d(from) : QDate();
        in.po2 = *to ? d(to) : QDate();
    };
    const QString missing = "Proszę wprowadzić daty\t";
    const std::vector<Case> cases = {
        {"the first period's end missing", [](stats::PressInput& in) { in.xdo1 = QDate(); },
         Kind::MissingDates, WhichPeriod::First, missing},
        {"the second period's end missing",
         [&](stats::PressInput& in) { compared(in, "01-01-2011", ""); }, Kind::MissingDates,
         WhichPeriod::Second, missing},
        {"the first period reversed", [](stats::PressInput& in) { in.xdo1 = d("01-01-2009"); },
         Kind::DateRange, WhichPeriod::First,
         "Niepoprawny zakres dat.\r\n01-01-2010 - 01-01-2009\r\nProszę poprawić daty."},
        {"the second period reversed",
         [&](stats::PressInput& in) { compared(in, "31-12-2011", "01-01-2011"); }, Kind::DateRange,
         WhichPeriod::Second,
         "Niepoprawny zakres dat.\r\n31-12-2011 - 01-01-2011\r\nProszę poprawić daty."},
        {"both reversed: the first is told",
         [&](stats::PressInput& in) {
             in.xdo1 = d("01-01-2009");
             compared(in, "31-12-2011", "01-01-2011");
         },
         Kind::DateRange, WhichPeriod::First,
         "Niepoprawny zakres dat.\r\n01-01-2010 - 01-01-2009\r\nProszę poprawić daty."},
        {"months over a reversed range: the range is told",
         [](stats::PressInput& in) {
             // This range counts as -12 + 0 + 1 = -11 months, so a month check would refuse it
             // too. Expecting DateRange fixes the order: the dates are compared first.
             in.breakdown = stats::Breakdown::Months;
             in.xdo1 = d("01-01-2009");
         },
         Kind::DateRange, WhichPeriod::First,
         "Niepoprawny zakres dat.\r\n01-01-2010 - 01-01-2009\r\nProszę poprawić daty."},
    };
    Folder f(Agency::withSales());
    for (const auto& c : cases) {
        // Each case alters a fresh request, so no change carries over into the next one.
        stats::PressInput in = input(Companies, Premium);
        c.change(in);
        try {
            stats::checkRequest(in, f.lists());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const stats::StatError& e) {
            EXPECT_EQ(e.kind(), c.kind) << c.what;
            EXPECT_EQ(e.period(), c.period) << c.what;
            EXPECT_EQ(e.message(), c.message) << c.what;
        }
    }
    // The same day twice is a range of one day.
    stats::PressInput oneDay = input(Companies, Premium);
    oneDay.xdo1 = oneDay.xod1;
    compared(oneDay, "01-01-2011", "01-01-2011");
    EXPECT_NO_THROW(stats::checkRequest(oneDay, f.lists()));
}

// Each request here has valid dates, so it is the combination of choices that is refused. The
// messages are compared as well, because the kind is the same for all of them.
TEST(Press, combinationsTheWindowNeverLetsThrough) {
    Folder f(Agency::withSales());
    struct Case {
        stats::PressInput in;
        QString message;
    };
    stats::PressInput comparedMonths = input(Companies, Premium);
    comparedMonths.breakdown = stats::Breakdown::Months;
    comparedMonths.period = stats::Period::Comparison;
    comparedMonths.po1 = d("01-01-2011");
    comparedMonths.po2 = d("31-12-2011");
    stats::PressInput splitKinds = input(Kinds, Premium, true);
    stats::PressInput splitMonthsBoth = input(Companies, PremiumAndCollections, true);
    splitMonthsBoth.breakdown = stats::Breakdown::Months;
    const std::vector<Case> cases = {
        {comparedMonths, "Porównania okresów nie można rozbić na miesiące.\t"},
        {splitKinds, "Struktury sprzedaży nie można pokazać w rozbiciu na rodzaje ubezpieczeń.\t"},
        {splitMonthsBoth, "Struktury sprzedaży w rozbiciu na miesiące nie można pokazać dla miary "
                          "\"Przypis i Inkaso\".\t"},
    };
    for (const auto& c : cases) {
        QString message;
        EXPECT_EQ(refusal(f, c.in, &message), stats::StatError::Kind::Combination);
        EXPECT_EQ(message, c.message);
    }
    // With the split every kind counts: kinds cannot be chosen.
    f.tick(f.lists().rusie, 6, {"101001"});
    // The ticked kind stays in the shared lists, so this check comes after the loop, whose
    // requests must be refused without any kind chosen.
    EXPECT_EQ(refusal(f, input(Companies, Premium, true)), stats::StatError::Kind::Combination);
}
