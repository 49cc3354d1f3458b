/*
 * Picks a round step for a value axis and widens the range to whole steps that take in zero. For 0
 * to 87 in at most 5 steps the raw step is 17.4, which becomes 20, and the axis runs to 100.
 */
#include "platform/chart/scale.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace chart {

int Scale::steps() const {
    // Rounded, since a quotient such as 2.9999999 would lose a step if truncated.
    return std::max(1, static_cast<int>(std::lround((max - min) / step)));
}

Scale niceScale(double low, double high, int maxSteps) {
    if (!std::isfinite(low))
        low = 0;
    if (!std::isfinite(high))
        high = 0;
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    if (high - low <= 0)
        high = 1; // all zero
    maxSteps = std::max(1, maxSteps);
    const double raw = (high - low) / maxSteps;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    static constexpr std::array<double, 5> multiples = {1, 2, 2.5, 5, 10};
    double step = magnitude * 10;
    for (double m : multiples) {
        // The small tolerance here and below keeps floating-point noise from pushing an exact fit
        // to the next step.
        if (magnitude * m >= raw * (1 - 1e-9)) {
            step = magnitude * m;
            break;
        }
    }
    Scale s;
    s.step = step;
    s.min = std::floor(low / step + 1e-9) * step;
    s.max = std::ceil(high / step - 1e-9) * step;
    if (s.max <= s.min)
        s.max = s.min + step;
    // Step 0.25 first gives one decimal; 0.25 / 0.1 is not whole, so it gets a second.
    int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    if (std::fabs(step / std::pow(10.0, -decimals) - std::round(step / std::pow(10.0, -decimals))) >
        1e-6)
        ++decimals; // 2.5, 0.25 and the like
    s.decimals = std::min(decimals, 10);
    return s;
}

} // namespace chart
