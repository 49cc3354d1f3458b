#include "agency_fixture.h"
#include "stats/criteria.h"

#include <climits>
#include <gtest/gtest.h>

// The window's options stand in the order of the criteria lists, and an option's position is
// its code in the request's printout (from 1 for the grouping and the measure, from 0 for the
// period and the breakdown), as the printout and the command line's --miara read them.
TEST(Criteria, eachOptionsPositionIsItsCode) {
    const QStringList groupCaptions = {"Rodzaje ubezp.", "Agenci", "Firmy ubezp."};
    for (size_t i = 0; i < stats::kGroupings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stats::code(stats::kGroupings[i]), static_cast<int>(i) + 1);
        EXPECT_EQ(stats::groupCaption(stats::kGroupings[i]), groupCaptions[static_cast<int>(i)]);
    }
    const QStringList measureCaptions = {"Przypis", "Ilość polis", "Przypis i Inkaso", "Inkaso"};
    for (size_t i = 0; i < stats::kMeasures.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stats::code(stats::kMeasures[i]), static_cast<int>(i) + 1);
        EXPECT_EQ(stats::measureCaption(stats::kMeasures[i]), measureCaptions[static_cast<int>(i)]);
    }
    EXPECT_EQ(groupCaptions.size(), static_cast<qsizetype>(stats::kGroupings.size()));
    EXPECT_EQ(measureCaptions.size(), static_cast<qsizetype>(stats::kMeasures.size()));
    EXPECT_EQ(stats::code(stats::Period::Single), 0);
    EXPECT_EQ(stats::code(stats::Period::Comparison), 1);
    EXPECT_EQ(stats::code(stats::Breakdown::Totals), 0);
    EXPECT_EQ(stats::code(stats::Breakdown::Months), 1);
    EXPECT_EQ(stats::kPeriods[0], stats::Period::Single);
    EXPECT_EQ(stats::kBreakdowns[0], stats::Breakdown::Totals);
}

TEST(Criteria, aMeasuresCodeReadsBackAndOthersAreRefused) {
    for (const stats::Measure m : stats::kMeasures)
        EXPECT_EQ(stats::measureFromCode(stats::code(m)), m) << m;
    for (const int refused : {0, 5, -1, 10, 30, INT_MIN, INT_MAX})
        EXPECT_EQ(stats::measureFromCode(refused), std::nullopt) << refused;
}
