// The settings the chart starts with, how out-of-range settings are read, and the number and
// scale texts the pictures are labelled with.
#include "platform/chart/number_text.h"
#include "platform/chart/scale.h"
#include "platform/chart/settings.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace chart;

// Builds a Settings with its default member values and compares them field by field. Nothing here
// goes through normalized(), so these are the raw starting values, and changing a default means
// changing its line here too.
TEST(chart_settings, StartWithTheValuesTheChartWindowOpensWith) {
    const Settings s;
    EXPECT_TRUE(s.sideLegend);
    EXPECT_EQ(s.legendPosition, 3);
    EXPECT_TRUE(s.showTips);
    EXPECT_FALSE(s.highlightOnMouse);
    EXPECT_FALSE(s.shadow);
    EXPECT_FALSE(s.valuesOnShapes);
    EXPECT_DOUBLE_EQ(s.doughnutRatio, 0.5);
    EXPECT_EQ(s.detachDistance, 30);
    EXPECT_EQ(s.detachSteps, 3);
    EXPECT_EQ(s.gradientAngle, 0);
    EXPECT_DOUBLE_EQ(s.gradientDistance, 0.0);
    EXPECT_EQ(s.barShape, BarShape::Rectangular);
    EXPECT_TRUE(s.areaBorders);
    EXPECT_TRUE(s.lineCaps);
    EXPECT_EQ(s.pointSize, 2);
    // chartRow counts from 1, so the default of 1 picks the series at index 0, as
    // effectiveSeries() is expected to do further down.
    EXPECT_EQ(s.chartRow, 1);
    // The common settings of every set-up.
    EXPECT_EQ(s.fontFamily, QStringLiteral("Verdana"));
    EXPECT_EQ(s.backColor1, QColor(Qt::white));
    EXPECT_EQ(s.backColor2, QColor(Qt::white));
    EXPECT_EQ(s.backGradientLevel, 5);
    EXPECT_EQ(s.colorMode, ColorMode::Random);
    EXPECT_EQ(s.brush, BrushType::Gradient);
    EXPECT_EQ(s.opacity, 255);
    EXPECT_EQ(s.depth, 20);
    EXPECT_TRUE(s.wideEllipse);
    EXPECT_TRUE(s.piePercentages);
    EXPECT_EQ(s.barGap, 10);
    EXPECT_EQ(s.margins.bottom, 10);
    EXPECT_EQ(s.margins.top, 5);
    EXPECT_EQ(s.margins.left, 10);
    EXPECT_EQ(s.margins.right, 10);
    EXPECT_EQ(s.rowLegendField, QStringLiteral("Legend"));
    EXPECT_EQ(s.rowColorField, QStringLiteral("Color"));
    EXPECT_EQ(s.rowDetachField, QStringLiteral("Detach"));
    EXPECT_EQ(s.rowHideField, QStringLiteral("Hide_Slice"));
    // The axes.
    EXPECT_TRUE(s.axesShown);
    EXPECT_EQ(s.gridLines, Lines::Horizontal);
    EXPECT_EQ(s.bands, Lines::Horizontal);
    EXPECT_EQ(s.bandOpacity, 128);
    EXPECT_EQ(s.gridLineWidth, 1);
    EXPECT_EQ(s.gridLineStyle, LineStyle::Solid);
    EXPECT_TRUE(s.zeroLine);
    EXPECT_EQ(s.axisOpacity, 200);
    EXPECT_EQ(s.axisColor, QColor(240, 240, 240));
    EXPECT_EQ(s.bandColor, QColor(240, 240, 245));
    EXPECT_EQ(s.gridLineColor, QColor(Qt::black));
    EXPECT_EQ(s.zeroLineColor, QColor(255, 0, 0));
}

// Spoils nine fields of one Settings and reads them all back from the copy normalized() returns.
// Each field has to be corrected on its own, whatever state the others are in.
TEST(chart_settings, OutOfRangeValuesAreReadAsTheNearestAllowed) {
    Settings s;
    s.opacity = 300;
    s.depth = -4;
    // The upper limit is 0.99 and not 1, so 1.7 comes back as 0.99.
    s.doughnutRatio = 1.7;
    s.detachSteps = 0;
    s.gridLineWidth = 99;
    s.legendPosition = 12;
    // NaN compares false with every number, so a plain minimum and maximum check may let it
    // through. It has to come back as 0.
    s.gradientDistance = std::nan("");
    // A cast can put a number into an enum that matches none of its names. Such values have no
    // nearest neighbour to move to, so a fixed fallback is expected: None for the lines, Solid for
    // the brush.
    s.gridLines = static_cast<Lines>(7);
    s.brush = static_cast<BrushType>(0);
    const Settings n = normalized(s);
    EXPECT_EQ(n.opacity, 255);
    EXPECT_EQ(n.depth, 0);
    EXPECT_DOUBLE_EQ(n.doughnutRatio, 0.99);
    EXPECT_EQ(n.detachSteps, 1);
    EXPECT_EQ(n.gridLineWidth, 40);
    EXPECT_EQ(n.legendPosition, 10);
    EXPECT_DOUBLE_EQ(n.gradientDistance, 0.0);
    EXPECT_EQ(n.gridLines, Lines::None);
    EXPECT_EQ(n.brush, BrushType::Solid);
}

TEST(chart_settings, AChartRowBeyondTheSeriesDrawsTheLastSeries) {
    Settings s;
    s.series.resize(2);
    // Rows count from 1 and series indexes from 0, so with two series row 2 gives index 1. Rows 3
    // and 5 are held at the last index, 1, and rows 0 and -2 at the first, 0.
    const struct {
        int row;
        int series;
    } cases[] = {{1, 0}, {2, 1}, {3, 1}, {5, 1}, {0, 0}, {-2, 0}};
    for (const auto& c : cases) {
        s.chartRow = c.row;
        EXPECT_EQ(effectiveSeries(s), c.series) << "chart row " << c.row;
    }
}

TEST(chart_number_text, DecimalCommaGroupedThousandsAndNoNegativeZero) {
    const NumberStyle style;
    // Rounding has to come before the sign and the grouping: -0.004 with two decimals rounds to
    // zero and loses its minus, and 999.999 rounds up to 1000, which then needs a thousands
    // separator.
    const struct {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {1234.5, 2, "1 234,50"}, {1234567, 0, "1 234 567"}, {-12.345, 1, "-12,3"},
        {-0.004, 2, "0,00"},     {999.999, 2, "1 000,00"},  {0, 0, "0"},
        {-1500, 0, "-1 500"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumber(c.value, c.decimals, style), QString::fromUtf8(c.text))
            << c.value << " with " << c.decimals;
    // The argument is already a percentage: 25 means 25%, not 0.25. One decimal is written.
    EXPECT_EQ(formatPercent(25, style), QStringLiteral("25,0%"));
    // NaN gives no text. The comparison treats a null and an empty QString as equal, so either
    // would pass.
    EXPECT_EQ(formatNumber(std::nan(""), 2, style), QString());
}

// Checks the rules a scale must keep instead of exact limits, so the choice of step may change as
// long as these rules hold.
TEST(chart_scale, RoundStepsThatTakeInZeroAndTheValues) {
    const struct {
        double low, high;
        int maxSteps;
    } cases[] = {{5, 48, 10}, {-30, 70, 10}, {0, 0, 5},       {0.01, 0.07, 8},
                 {-5, -1, 4}, {0, 1e9, 10},  {123, 98765, 3}, {0, 97, 2}};
    for (const auto& c : cases) {
        const Scale s = niceScale(c.low, c.high, c.maxSteps);
        SCOPED_TRACE(::testing::Message() << c.low << ".." << c.high);
        // Zero belongs to the range even when the values lie on one side of it: 5..48 must start
        // at 0 or below, and -5..-1 must end at 0 or above.
        EXPECT_LE(s.min, std::min(0.0, c.low));
        EXPECT_GE(s.max, std::max(0.0, c.high));
        EXPECT_LE(s.steps(), c.maxSteps);
        // The case 0..0 has no height of its own, yet the scale must have one, or placing a value
        // on it would divide by zero.
        EXPECT_GT(s.max, s.min);
        // Strips the power of ten from the step: for 20, log10 is about 1.3, its floor is 1, and
        // 20 / 10 leaves 2. Only 1, 2, 2.5 and 5 are accepted, with a small tolerance for the
        // division.
        const double mantissa = s.step / std::pow(10.0, std::floor(std::log10(s.step)));
        EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                    std::fabs(mantissa - 2.5) < 1e-9 || std::fabs(mantissa - 5) < 1e-9)
            << s.step;
        // Every step is written exactly with the decimals chosen.
        const double unit = std::pow(10.0, -s.decimals);
        EXPECT_NEAR(std::fmod(s.step / unit, 1.0), 0.0, 1e-6);
    }
    const Scale zero = niceScale(0, 0, 5);
    EXPECT_DOUBLE_EQ(zero.min, 0);
    EXPECT_DOUBLE_EQ(zero.max, 1);
}
