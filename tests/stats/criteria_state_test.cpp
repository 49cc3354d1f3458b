#include "agency_fixture.h"
#include "stats/criteria_state.h"

#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::Folder;
using stats::CriteriaState;
using stats::Criterion;

namespace {

CriteriaState openedState(Folder& f) {
    return CriteriaState(stats::makeSelectionLists(f.sources().tub, f.sources().rodz,
                                                   f.sources().agen, f.collation()));
}

// The enabled options as letters: G kinds grouping, K kinds button, B "Przypis i Inkaso",
// M month breakdown, P comparison of periods.
QString enabledLetters(const CriteriaState& s) {
    QString out;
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

enum class Act { Grouping, Measure, Portfolio, Breakdown, Period };

struct Step {
    Act act;
    int arg; // option position from 1; for the box 1 ticked, 0 cleared
    bool accepted = true;
};

bool apply(CriteriaState& s, const Step& step) {
    switch (step.act) {
    case Act::Grouping:
        return s.chooseGrouping(step.arg);
    case Act::Measure:
        return s.chooseMeasure(step.arg);
    case Act::Portfolio:
        s.setPortfolio(step.arg == 1);
        return true;
    case Act::Breakdown:
        return s.chooseBreakdown(step.arg == 2);
    case Act::Period:
        return s.choosePeriod(step.arg == 2);
    }
    return false;
}

const QString kOpeningKinds = QStringLiteral("*    Wszystkie rodzaje\r");
const QString kEveryMarkedKind = QStringLiteral("*    Wszystkie rodzaje\r999999Archiwalne *\r");

} // namespace

TEST(CriteriaState, enablingRules) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int grouping, measure;
        bool months, comparison;
        QString enabled;
        QString kindsBox = kOpeningKinds;
    };
    using A = Act;
    const std::vector<Case> cases = {
        {"opening", {}, 1, 1, false, false, "GKBMP"},
        {"Ilość polis while grouping by agents moves the grouping to companies",
         {{A::Grouping, 2}, {A::Measure, 2}},
         3,
         2,
         false,
         false,
         "BMP",
         kEveryMarkedKind},
        {"another measure after Ilość polis with the box clear enables the kinds again",
         {{A::Measure, 2}, {A::Measure, 4}},
         3,
         4,
         false,
         false,
         "GKBMP",
         kEveryMarkedKind},
        {"Inkaso after Ilość polis with the box ticked keeps the kinds disabled",
         {{A::Portfolio, 1}, {A::Measure, 2}, {A::Measure, 4}},
         3,
         4,
         false,
         false,
         "BMP",
         kEveryMarkedKind},
        {"the portfolio box moves the grouping and resets the kinds",
         {{A::Portfolio, 1}},
         3,
         1,
         false,
         false,
         "BMP",
         kEveryMarkedKind},
        {"the box ticked with both measures by months leaves Przypis",
         {{A::Measure, 3}, {A::Breakdown, 2}, {A::Portfolio, 1}},
         3,
         1,
         true,
         false,
         "M",
         kEveryMarkedKind},
        {"months with the box ticked selects Przypis",
         {{A::Portfolio, 1}, {A::Measure, 4}, {A::Breakdown, 2}},
         3,
         1,
         true,
         false,
         "M",
         kEveryMarkedKind},
        {"clearing the box enables the kinds, the grouping stays",
         {{A::Portfolio, 1}, {A::Portfolio, 0}},
         3,
         1,
         false,
         false,
         "GKBMP",
         kEveryMarkedKind},
        {"clearing the box enables the kinds grouping even for Ilość polis",
         {{A::Measure, 2}, {A::Portfolio, 1}, {A::Portfolio, 0}, {A::Grouping, 1}},
         1,
         2,
         false,
         false,
         "GKBMP",
         kEveryMarkedKind},
        {"Ilość polis refuses the kinds grouping",
         {{A::Measure, 2}, {A::Grouping, 1, false}},
         3,
         2,
         false,
         false,
         "BMP",
         kEveryMarkedKind},
        {"both measures refused with the box ticked by months",
         {{A::Breakdown, 2}, {A::Portfolio, 1}, {A::Measure, 3, false}},
         3,
         1,
         true,
         false,
         "M",
         kEveryMarkedKind},
        {"back to Ogółem from months",
         {{A::Breakdown, 2}, {A::Breakdown, 1}},
         1,
         1,
         false,
         false,
         "GKBMP"},
        {"Ogółem with the box ticked enables both measures",
         {{A::Portfolio, 1}, {A::Breakdown, 2}, {A::Breakdown, 1}},
         3,
         1,
         false,
         false,
         "BMP",
         kEveryMarkedKind},
        {"comparison disables months", {{A::Period, 2}}, 1, 1, false, true, "GKBP"},
        {"months refused while comparing",
         {{A::Period, 2}, {A::Breakdown, 2, false}},
         1,
         1,
         false,
         true,
         "GKBP"},
        {"months disables comparison and keeps one period",
         {{A::Breakdown, 2}, {A::Period, 2, false}},
         1,
         1,
         true,
         false,
         "GKBM"},
        {"one period again enables months",
         {{A::Period, 2}, {A::Period, 1}},
         1,
         1,
         false,
         false,
         "GKBMP"},
        {"Ogółem while comparing runs the comparison's rule",
         {{A::Period, 2}, {A::Breakdown, 1}},
         1,
         1,
         false,
         true,
         "GKBP"},
    };
    Folder f(Agency::standard());
    for (const auto& c : cases) {
        CriteriaState s = openedState(f);
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(apply(s, c.steps[i]), c.steps[i].accepted) << c.what << ", step " << i;
        EXPECT_EQ(s.grouping(), c.grouping) << c.what;
        EXPECT_EQ(s.measure(), c.measure) << c.what;
        EXPECT_EQ(s.months(), c.months) << c.what;
        EXPECT_EQ(s.comparison(), c.comparison) << c.what;
        EXPECT_EQ(s.secondPeriodShown(), c.comparison) << c.what;
        EXPECT_EQ(enabledLetters(s), c.enabled) << c.what;
        EXPECT_EQ(s.boxes().edit2, c.kindsBox) << c.what;
    }
}

TEST(CriteriaState, openingTicksEachAllRowAndFillsTheBoxes) {
    Folder f(Agency::standard());
    const CriteriaState s = openedState(f);
    EXPECT_EQ(s.boxes().edit1,
              QStringLiteral(" *  Wszystkie towarzystwa").leftJustified(40) + "\r");
    EXPECT_EQ(s.boxes().edit2, kOpeningKinds);
    EXPECT_TRUE(s.boxes().edit3.startsWith(" *Wszyscy agenci"));
    EXPECT_FALSE(s.boxes().edit3.contains("*Z"));
}

TEST(CriteriaState, dateRangeTest) {
    struct Case {
        const char* what;
        QDate xod1, xdo1, po1, po2;
        bool comparison;
        std::optional<QString> message;
        stats::WhichPeriod period = stats::WhichPeriod::First;
    };
    using P = stats::WhichPeriod;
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
        ASSERT_TRUE(s.choosePeriod(c.comparison ? true : false));
        s.xod1 = c.xod1, s.xdo1 = c.xdo1, s.po1 = c.po1, s.po2 = c.po2;
        const auto fault = s.dateRangeTest();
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
    ASSERT_TRUE(s.chooseGrouping(2));
    ASSERT_TRUE(s.chooseMeasure(4));
    ASSERT_TRUE(s.choosePeriod(true));
    s.xod1 = d("01-01-2024"), s.xdo1 = d("31-12-2024"), s.po1 = d("01-01-2023");
    s.po2 = d("31-12-2023");
    const stats::PressInput in = s.pressInput();
    EXPECT_EQ(in.grupowanie, 2);
    EXPECT_EQ(in.miara, 4);
    EXPECT_FALSE(in.portfel);
    EXPECT_FALSE(in.miesiace);
    EXPECT_TRUE(in.porownanie);
    EXPECT_EQ(in.xod1, d("01-01-2024"));
    EXPECT_EQ(in.xdo1, d("31-12-2024"));
    EXPECT_EQ(in.po1, d("01-01-2023"));
    EXPECT_EQ(in.po2, d("31-12-2023"));

    // Unticking every company and kind empties their boxes; the press resets them, the
    // kinds to every marked row.
    // The lists are filtered to their ticked rows: the first one shown is the all-row.
    stats::toggleRow(s.lists().firmusie, s.lists().firmusie.visibleRows().front());
    s.lists().rusie.clearFilter();
    for (int r = 0; r < s.lists().rusie.rowCount(); ++r)
        s.lists().rusie.setValue(r, stats::kWyb, table::Value::logical(false));
    s.refreshBoxes();
    ASSERT_EQ(s.boxes().edit1, "");
    ASSERT_EQ(s.boxes().edit2, "");
    EXPECT_TRUE(s.resetEmptyDimensions());
    EXPECT_TRUE(s.boxes().edit1.startsWith(" *  Wszystkie towarzystwa"));
    EXPECT_EQ(s.boxes().edit2, kEveryMarkedKind);
    EXPECT_FALSE(s.resetEmptyDimensions());
}
