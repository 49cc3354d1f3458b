/*
 * Splits a commission between agent and office, by percentage or by amount.
 */
#include "data/commission.h"

#include <cmath>

namespace data {

namespace {

double grosze(double amount) {
    return std::round(amount * 100.0) / 100.0;
}

} // namespace

bool isOfficeAgent(QStringView agent) {
    return agent.trimmed() == QLatin1String("00");
}

void splitByPercent(Commission& c, QStringView agent, double xin) {
    if (isOfficeAgent(agent)) {
        c.xprb = c.xpr;
        c.xpra = c.xpr;
    } else {
        c.xprb = c.xpr - c.xpra;
    }
    // Each amount is rounded on its own: 15 and 10 percent of 200 give 30 and 20, the office's 5
    // percent 10.
    c.xkwpr = grosze(c.xpr / 100.0 * xin);
    c.xkwpra = grosze(c.xpra / 100.0 * xin);
    c.xkwprb = grosze(c.xprb / 100.0 * xin);
}

void splitByAmount(Commission& c, QStringView agent) {
    c.xkwprb = isOfficeAgent(agent) ? c.xkwpr : grosze(c.xkwpr - c.xkwpra);
}

} // namespace data
