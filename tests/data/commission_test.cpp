// The split of a top-up's commission between agent and office.

#include "data/commission.h"

#include <gtest/gtest.h>

namespace {

// The agent code, both percentages and the collected amount xin go in. The expected values come in
// pairs of percentage and amount: contract, agent, office.
struct PercentCase {
    const char* agent;
    double xpr, xpra, xin;
    data::Commission expected;
    const char* why;
};

void expectCommission(const data::Commission& got, const data::Commission& want, const char* why) {
    EXPECT_DOUBLE_EQ(got.xpr, want.xpr) << why;
    EXPECT_DOUBLE_EQ(got.xkwpr, want.xkwpr) << why;
    EXPECT_DOUBLE_EQ(got.xpra, want.xpra) << why;
    EXPECT_DOUBLE_EQ(got.xkwpra, want.xkwpra) << why;
    EXPECT_DOUBLE_EQ(got.xprb, want.xprb) << why;
    EXPECT_DOUBLE_EQ(got.xkwprb, want.xkwprb) << why;
}

// Amounts are percentages of xin rounded to two decimals: 15% of 33.38 is 5.007, kept as 5.01. The
// office gets the difference, 15 - 10 = 5 percent, and may go negative. For agent "00" all three
// shares equal the contract's, whatever xpra came in.
TEST(Commission, PercentagesGiveTheOfficeShareAndTheAmounts) {
    const PercentCase cases[] = {
        {"00", 15, 4, 200, {15, 30, 15, 30, 15, 30}, "office agent takes the contract's share"},
        {"07", 15, 10, 200, {15, 30, 10, 20, 5, 10}, "agent 10 of 15"},
        {"07", 10, 12, 200, {10, 20, 12, 24, -2, -4}, "agent above contract: office negative"},
        {"07", 15, 10, 0, {15, 0, 10, 0, 5, 0}, "nothing collected yet"},
        {"07", 15, 10, 33.38, {15, 5.01, 10, 3.34, 5, 1.67}, "amounts in grosze"},
        {"0 ", 15, 10, 200, {15, 30, 10, 20, 5, 10}, "only 00 is the office"},
    };
    for (const auto& c : cases) {
        data::Commission got;
        got.xpr = c.xpr;
        got.xpra = c.xpra;
        data::splitByPercent(got, QString::fromLatin1(c.agent), c.xin);
        expectCommission(got, c.expected, c.why);
    }
}

TEST(Commission, AmountsGiveTheOfficeAmount) {
    struct Case {
        const char* agent;
        double xkwpr, xkwpra, xkwprb;
    };
    // The office amount is the contract's less the agent's, 40 - 25 = 15, but for agent "00" it is
    // the full 40. The comparison allows tiny binary differences, so 0.3 - 0.1 counts as 0.2.
    const Case cases[] = {
        {"07", 40, 25, 15},
        {"00", 40, 25, 40},
        {"07", 20, 25, -5},
        {"07", 0.3, 0.1, 0.2},
    };
    for (const auto& c : cases) {
        data::Commission got;
        got.xkwpr = c.xkwpr;
        got.xkwpra = c.xkwpra;
        // A value no case expects, so the test fails if the office amount is left unwritten.
        got.xkwprb = 999;
        data::splitByAmount(got, QString::fromLatin1(c.agent));
        EXPECT_DOUBLE_EQ(got.xkwprb, c.xkwprb) << c.agent << " " << c.xkwpr << " " << c.xkwpra;
        EXPECT_DOUBLE_EQ(got.xkwpra, c.xkwpra) << "the agent's amount is not touched";
    }
}

} // namespace
