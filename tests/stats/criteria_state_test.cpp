/*
 * Exercises the choices of the selection window without a window: which options stay enabled,
 * which choices are moved or refused, what the list boxes show, and what is handed on to a press.
 * Each test opens a state over lists built from a folder's tables, makes choices on it and reads
 * the result back. The rules depend on the order of the choices, so the table of cases replays
 * steps one by one on a new state. Dates are plain fields that take any value and are judged only
 * when dateRangeTest is called.
 */
#include "agency_fixture.h"
#include "stats/criteria_state.h"

#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

using fixture::Agency;
using fixture::d;
using fixture::Folder;
using stats::CriteriaState;
using stats::Criterion;

namespace {

// The selection lists are built anew on each call, so ticks and choices made in one state do not
// carry over to the next one opened on the same folder.
CriteriaState openedState(Folder& f) {
    return CriteriaState(stats::makeSelectionLists(f.sources().tub, f.sources().rodz,
                                                   f.sources().agen, f.collation()));
}

// The enabled options as letters: G kinds grouping, K kinds button, B "Przypis i Inkaso",
// M month breakdown, P comparison of periods.
QString enabledLetters(const CriteriaState& s) {
    QString out;
    // The order of this array is the order of the letters in the result, so expected strings must
    // keep to G, K, B, M, P. "BMP" thus means that both kinds options are disabled.
    const std::pair<Criterion, char> letters[] = {
        {Criterion::GroupingKinds, 'G'},    {Criterion::KindsButton, 'K'},
        {Criterion::MeasureBoth, 'B'},      {Criterion::BreakdownMonths, 'M'},
        {Criterion::PeriodComparison, 'P'},
    };
    for (const auto& [criterion, letter] : letters) {
        if (s.enabled(criterion))
            out += QLatin1Char(letter);
    }
    return out;
}

using enum stats::Grouping;
using enum stats::Measure;
using enum stats::Breakdown;
using enum stats::Period;

// One choice made in the window, and whether the state takes it.
struct Step {
    // Returns what the state answered: true when the choice was taken, false when it was refused.
    std::function<bool(CriteriaState&)> act;
    bool accepted = true;
};

// Picks the state's method from the type of the value at compile time; a type that is none of the
// first three goes to choosePeriod. The value is captured by copy because the step is run long
// after this call has returned.
template <typename Choice>
Step choose(Choice value, bool accepted = true) {
    return {[value](CriteriaState& s) {
                if constexpr (std::is_same_v<Choice, stats::Grouping>)
                    return s.chooseGrouping(value);
                else if constexpr (std::is_same_v<Choice, stats::Measure>)
                    return s.chooseMeasure(value);
                else if constexpr (std::is_same_v<Choice, stats::Breakdown>)
                    return s.chooseBreakdown(value);
                else
                    return s.choosePeriod(value);
            },
            accepted};
}

// The portfolio box ticked or cleared.
Step tick(bool ticked) {
    // The box has no refusal to report, so the step answers true and always counts as accepted.
    return {[ticked](CriteriaState& s) {
        s.setSplit(ticked);
        return true;
    }};
}

const QString kOpeningKinds = QStringLiteral("*    Wszystkie rodzaje\r");
// What the kinds box shows once the kinds have been reset: the archival row is ticked beside the
// all-row, while at opening the all-row stands alone. Each ticked row ends with a carriage return.
const QString kEveryMarkedKind = QStringLiteral("*    Wszystkie rodzaje\r999999Archiwalne *\r");

} // namespace

// The state remembers how it got where it is. After Ilość polis the kinds grouping is refused, yet
// with the same measure it is accepted once the portfolio box has been ticked and cleared, because
// clearing the box enables the kinds without looking at the measure. A rule computed from the
// current choices alone would fail one of these two cases.
TEST(CriteriaState, enablingRules) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        stats::Grouping grouping;
        stats::Measure measure;
        stats::Breakdown breakdown;
        stats::Period period;
        QString enabled;
        // The default suits the cases that never disable the kinds; once they have been disabled,
        // the reset text stays even after they are enabled again.
        QString kindsBox = kOpeningKinds;
    };
    // Several rules can act at once. In the cases that end with "M", the ticked box disables G and
    // K, the box together with months disables B and moves the measure to Przypis, and months
    // disable P. Comparison and months exclude each other: whichever is chosen first causes the
    // other to be refused, and going back to Single or Ogółem frees it again.
    const std::vector<Case> cases = {
        {"opening", {}, Kinds, Premium, Totals, Single, "GKBMP"},
        {"Ilość polis while grouping by agents moves the grouping to companies",
         {choose(Agents), choose(Policies)},
         Companies,
         Policies,
         Totals,
         Single,
         "BMP",
         kEveryMarkedKind},
        {"another measure after Ilość polis with the box clear enables the kinds again",
         {choose(Policies), choose(Collections)},
         Companies,
         Collections,
         Totals,
         Single,
         "GKBMP",
         kEveryMarkedKind},
        {"Inkaso after Ilość polis with the box ticked keeps the kinds disabled",
         {tick(true), choose(Policies), choose(Collections)},
         Companies,
         Collections,
         Totals,
         Single,
         "BMP",
         kEveryMarkedKind},
        {"the portfolio box moves the grouping and resets the kinds",
         {tick(true)},
         Companies,
         Premium,
         Totals,
         Single,
         "BMP",
         kEveryMarkedKind},
        {"the box ticked with both measures by months leaves Przypis",
         {choose(PremiumAndCollections), choose(Months), tick(true)},
         Companies,
         Premium,
         Months,
         Single,
         "M",
         kEveryMarkedKind},
        {"months with the box ticked selects Przypis",
         {tick(true), choose(Collections), choose(Months)},
         Companies,
         Premium,
         Months,
         Single,
         "M",
         kEveryMarkedKind},
        {"clearing the box enables the kinds, the grouping stays",
         {tick(true), tick(false)},
         Companies,
         Premium,
         Totals,
         Single,
         "GKBMP",
         kEveryMarkedKind},
        {"clearing the box enables the kinds grouping even for Ilość polis",
         {choose(Policies), tick(true), tick(false), choose(Kinds)},
         Kinds,
         Policies,
         Totals,
         Single,
         "GKBMP",
         kEveryMarkedKind},
        {"Ilość polis refuses the kinds grouping",
         {choose(Policies), choose(Kinds, false)},
         Companies,
         Policies,
         Totals,
         Single,
         "BMP",
         kEveryMarkedKind},
        {"both measures refused with the box ticked by months",
         {choose(Months), tick(true), choose(PremiumAndCollections, false)},
         Companies,
         Premium,
         Months,
         Single,
         "M",
         kEveryMarkedKind},
        {"back to Ogółem from months",
         {choose(Months), choose(Totals)},
         Kinds,
         Premium,
         Totals,
         Single,
         "GKBMP"},
        {"Ogółem with the box ticked enables both measures",
         {tick(true), choose(Months), choose(Totals)},
         Companies,
         Premium,
         Totals,
         Single,
         "BMP",
         kEveryMarkedKind},
        {"comparison disables months",
         {choose(Comparison)},
         Kinds,
         Premium,
         Totals,
         Comparison,
         "GKBP"},
        {"months refused while comparing",
         {choose(Comparison), choose(Months, false)},
         Kinds,
         Premium,
         Totals,
         Comparison,
         "GKBP"},
        {"months disables comparison and keeps one period",
         {choose(Months), choose(Comparison, false)},
         Kinds,
         Premium,
         Months,
         Single,
         "GKBM"},
        {"one period again enables months",
         {choose(Comparison), choose(Single)},
         Kinds,
         Premium,
         Totals,
         Single,
         "GKBMP"},
        {"Ogółem while comparing runs the comparison's rule",
         {choose(Comparison), choose(Totals)},
         Kinds,
         Premium,
         Totals,
         Comparison,
         "GKBP"},
    };
    Folder f(Agency::standard());
    for (const auto& c : cases) {
        CriteriaState s = openedState(f);
        // The answer is checked after each step, not just at the end, so a refusal in the middle
        // is reported with its index. A refused step must also leave the earlier choices standing,
        // which the comparisons below show.
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(c.steps[i].act(s), c.steps[i].accepted) << c.what << ", step " << i;
        EXPECT_EQ(s.grouping(), c.grouping) << c.what;
        EXPECT_EQ(s.measure(), c.measure) << c.what;
        EXPECT_EQ(s.breakdown(), c.breakdown) << c.what;
        EXPECT_EQ(s.period(), c.period) << c.what;
        // The second pair of dates is shown exactly when periods are compared, so this needs no
        // column of its own in the table.
        EXPECT_EQ(s.secondPeriodShown(), c.period == Comparison) << c.what;
        EXPECT_EQ(enabledLetters(s), c.enabled) << c.what;
        EXPECT_EQ(s.boxes().edit2, c.kindsBox) << c.what;
    }
}

TEST(CriteriaState, openingTicksEachAllRowAndFillsTheBoxes) {
    Folder f(Agency::standard());
    const CriteriaState s = openedState(f);
    // The company row is padded to 40 characters before its carriage return: the text takes 25, so
    // 15 blanks follow.
    EXPECT_EQ(s.boxes().edit1,
              QStringLiteral(" *  Wszystkie towarzystwa").leftJustified(40) + "\r");
    EXPECT_EQ(s.boxes().edit2, kOpeningKinds);
    EXPECT_TRUE(s.boxes().edit3.startsWith(" *Wszyscy agenci"));
    EXPECT_FALSE(s.boxes().edit3.contains("*Z"));
}

TEST(CriteriaState, dateRangeTest) {
    // An empty message means that the dates pass. The period matters only when a message is
    // expected, and names the pair of dates at fault.
    struct Case {
        const char* what;
        QDate xod1, xdo1, po1, po2;
        bool comparison;
        std::optional<QString> message;
        stats::WhichPeriod period = stats::WhichPeriod::First;
    };
    using P = stats::WhichPeriod;
    // A range is wrong only when both days are given and the first is later than the last; equal
    // days make a range of one day. The second pair is looked at only in a comparison, and after
    // the first, so with both reversed the message quotes the first.
    const std::vector<Case> cases = {
        {"both empty", {}, {}, {}, {}, false, std::nullopt},
        {"one day given", d("05-05-2024"), {}, {}, {}, false, std::nullopt},
        {"the same day", d("05-05-2024"), d("05-05-2024"), {}, {}, false, std::nullopt},
        {"the first period reversed",
         d("02-01-2024"),
         d("01-01-2024"),
         {},
         {},
         false,
         "Niepoprawny zakres dat.\r\n02-01-2024 - 01-01-2024\r\nProszę poprawić daty."},
        {"a reversed second period without a comparison", d("01-01-2024"), d("31-12-2024"),
         d("31-12-2023"), d("01-01-2023"), false, std::nullopt},
        {"a reversed second period in a comparison", d("01-01-2024"), d("31-12-2024"),
         d("31-12-2023"), d("01-01-2023"), true,
         "Niepoprawny zakres dat.\r\n31-12-2023 - 01-01-2023\r\nProszę poprawić daty.", P::Second},
        {"both reversed: the first is told", d("31-12-2024"), d("01-01-2024"), d("31-12-2023"),
         d("01-01-2023"), true,
         "Niepoprawny zakres dat.\r\n31-12-2024 - 01-01-2024\r\nProszę poprawić daty."},
    };
    Folder f(Agency::standard());
    for (const auto& c : cases) {
        CriteriaState s = openedState(f);
        ASSERT_TRUE(s.choosePeriod(c.comparison ? Comparison : Single));
        s.xod1 = c.xod1, s.xdo1 = c.xdo1, s.po1 = c.po1, s.po2 = c.po2;
        const auto fault = s.dateRangeTest();
        // The assertion must stop the test on a mismatch, since the message is dereferenced below
        // and may be empty.
        ASSERT_EQ(fault.has_value(), c.message.has_value()) << c.what;
        if (fault) {
            EXPECT_EQ(fault->message(), *c.message) << c.what;
            EXPECT_EQ(fault->period, c.period) << c.what;
        }
    }
}

TEST(CriteriaState, pressInputAndTheResetOfEmptyBoxes) {
    Folder f(Agency::standard());
    CriteriaState s = openedState(f);
    ASSERT_TRUE(s.chooseGrouping(Agents));
    ASSERT_TRUE(s.chooseMeasure(Collections));
    ASSERT_TRUE(s.choosePeriod(Comparison));
    // Four different dates, so that two of them swapped on the way into the press input would be
    // noticed.
    s.xod1 = d("01-01-2024"), s.xdo1 = d("31-12-2024"), s.po1 = d("01-01-2023");
    s.po2 = d("31-12-2023");
    const stats::PressInput in = s.pressInput();
    EXPECT_EQ(in.grouping, Agents);
    EXPECT_EQ(in.measure, Collections);
    EXPECT_FALSE(in.split);
    EXPECT_EQ(in.breakdown, Totals);
    EXPECT_EQ(in.period, Comparison);
    EXPECT_EQ(in.xod1, d("01-01-2024"));
    EXPECT_EQ(in.xdo1, d("31-12-2024"));
    EXPECT_EQ(in.po1, d("01-01-2023"));
    EXPECT_EQ(in.po2, d("31-12-2023"));

    // Unticking every company and kind empties their boxes; the press resets them, the
    // kinds to every marked row.
    // The lists are filtered to their ticked rows: the first one shown is the all-row.
    stats::toggleRow(s.lists().firmusie, s.lists().firmusie.visibleRows().front());
    s.lists().rusie.clearFilter();
    // The tick column is written directly here instead of through toggleRow, so the boxes know
    // nothing of it until refreshBoxes is called.
    for (int r = 0; r < s.lists().rusie.rowCount(); ++r)
        s.lists().rusie.setValue(r, stats::kWyb, table::Value::logical(false));
    s.refreshBoxes();
    // Both boxes must really be empty here, or the reset below would have nothing to prove.
    ASSERT_EQ(s.boxes().edit1, "");
    ASSERT_EQ(s.boxes().edit2, "");
    EXPECT_TRUE(s.resetEmptyDimensions());
    EXPECT_TRUE(s.boxes().edit1.startsWith(" *  Wszystkie towarzystwa"));
    EXPECT_EQ(s.boxes().edit2, kEveryMarkedKind);
    // The first call returned true because it filled something in; now no box is empty, so the
    // second has nothing to do and returns false.
    EXPECT_FALSE(s.resetEmptyDimensions());
}
