#pragma once

#include <QString>

namespace data {

// The commission of a policy's top-up: percentages and amounts under the contract, for the
// agent and for the office (`xpr`/`xkwpr`, `xpra`/`xkwpra`, `xprb`/`xkwprb`).
struct Commission {
    double xpr = 0, xkwpr = 0;
    double xpra = 0, xkwpra = 0;
    double xprb = 0, xkwprb = 0;
};

// Agent code "00" is the office itself: the whole commission stays with it.
bool isOfficeAgent(QStringView agent);

// After a percentage changed: the office's percentage from the contract's and the agent's,
// and the three amounts as shares of the top-up collection `xin`, rounded to grosze. A
// larger agent share is not refused; it leaves the office a negative one.
void splitByPercent(Commission& c, QStringView agent, double xin);
// After an amount changed: the office's amount from the contract's and the agent's.
void splitByAmount(Commission& c, QStringView agent);

} // namespace data
