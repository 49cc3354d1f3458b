/*
 * Brings settings into the ranges the drawing code relies on and finds the series a single-series
 * kind draws. The work is done on a copy, so the caller's settings keep their values. The chart
 * kind is not checked here; the renderer tests it separately.
 */
#include "platform/chart/settings.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

// An unknown code takes the fallback, not the nearest value, because neighbouring codes are
// unrelated choices: colour mode 7 becomes Basic, not Gradient.
template <typename E>
E clampEnum(E value, int low, int high, E fallback) {
    const int code = static_cast<int>(value);
    return code < low || code > high ? fallback : value;
}

// Clamping lets a NaN through, as all its comparisons are false, so it has to be replaced first.
// Infinity takes the fallback as well.
double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

} // namespace

Settings normalized(Settings s) {
    s.backGradientLevel = std::clamp(s.backGradientLevel, -10, 10);
    s.colorMode = clampEnum(s.colorMode, 0, 3, ColorMode::Basic);
    s.brush = clampEnum(s.brush, 1, 3, BrushType::Solid);
    s.opacity = std::clamp(s.opacity, 0, 255);
    s.depth = std::clamp(s.depth, 0, 50);
    s.barGap = std::clamp(s.barGap, 0, 50);
    s.margins.bottom = std::max(0, s.margins.bottom);
    s.margins.top = std::max(0, s.margins.top);
    s.margins.left = std::max(0, s.margins.left);
    s.margins.right = std::max(0, s.margins.right);
    s.categoryLabelLength = std::max(0, s.categoryLabelLength);
    s.legendPosition = std::clamp(s.legendPosition, 0, 10);
    // Stops short of 0 and 1, so that both a hole and a ring remain.
    s.doughnutRatio = std::clamp(finiteOr(s.doughnutRatio, 0.5), 0.01, 0.99);
    s.detachDistance = std::clamp(s.detachDistance, 0, 50);
    s.detachSteps = std::clamp(s.detachSteps, 1, 50);
    s.gradientAngle = std::clamp(s.gradientAngle, 0, 360);
    s.gradientDistance = std::clamp(finiteOr(s.gradientDistance, 0.0), 0.0, 2.0);
    s.barShape = clampEnum(s.barShape, 0, 2, BarShape::Rectangular);
    s.pointSize = std::clamp(s.pointSize, 1, 10);
    s.gridLines = clampEnum(s.gridLines, 0, 3, Lines::None);
    s.bands = clampEnum(s.bands, 0, 3, Lines::None);
    s.bandOpacity = std::clamp(s.bandOpacity, 0, 255);
    s.gridLineWidth = std::clamp(s.gridLineWidth, 1, 40);
    s.gridLineStyle = clampEnum(s.gridLineStyle, 0, 4, LineStyle::Solid);
    s.axisOpacity = std::clamp(s.axisOpacity, 0, 255);
    return s;
}

int effectiveSeries(const Settings& settings) {
    const int count = static_cast<int>(settings.series.size());
    // With no series the clamp below would get an upper bound under its lower one. The 0 returned
    // is no valid index here, so callers must check for an empty list.
    if (count == 0)
        return 0;
    // Chart row 5 with three series is clamped to 3 and gives index 2.
    return std::clamp(settings.chartRow, 1, count) - 1;
}

} // namespace chart
