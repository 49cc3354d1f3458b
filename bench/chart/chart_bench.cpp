// Rendering time of the chart at 1600x1000; a screen frame (16 ms) is the budget.
#include "platform/chart/chart.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The window's opening settings: gradient brush, depth 20, random colours.
chart::Settings windowSettings(chart::Kind kind, int series, const QString& legendPrefix) {
    // The texts are fixed, so between benchmarks only the kind, the number of series and the
    // legend texts differ.
    chart::Settings s;
    s.kind = kind;
    s.title = QStringLiteral("Za okres: 01-01-2008-31-01-2016/Przypis/Szczególowo wg m-cy");
    s.subtitle = QStringLiteral("Wszystkie firmy/Wszystkie rodzaje/Wszyscy agenci");
    s.xAxisCaption = QStringLiteral("Agenci");
    s.yAxisCaption = QStringLiteral("Przypis");
    s.categoryLabelLength = 2;
    // Series are labelled as consecutive months from January 2008: i = 0 gives "01-2008", i = 13
    // gives 13 % 12 + 1 = 2 and 2008 + 1, so "02-2009". The 97th series, i = 96, is "01-2016", the
    // last month of the title's period.
    for (int i = 0; i < series; ++i)
        s.series.push_back({QStringLiteral("Chart%1").arg(i + 1),
                            QStringLiteral("%1: %2-%3")
                                .arg(legendPrefix)
                                .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                .arg(2008 + i / 12),
                            QColor(100, 175, 213), chart::MarkerStar});
    return s;
}

// Made-up figures without a random source, so every run draws the same chart. The sine keeps each
// value between 100.00 and 900.00, and rounding before the division leaves whole hundredths; row
// 0, series 0 is 500.00.
std::vector<chart::Row> salesRows(int rows, int series) {
    std::vector<chart::Row> out;
    for (int r = 0; r < rows; ++r) {
        chart::Row row;
        row.legend =
            QStringLiteral("%1 Agent numer %2").arg(r % 100, 2, 10, QLatin1Char('0')).arg(r + 1);
        for (int s = 0; s < series; ++s)
            row.values.push_back(
                {std::round(50000 + 40000 * std::sin(0.9 * r + 0.37 * s)) / 100.0, 2});
        out.push_back(row);
    }
    return out;
}

// Settings, size and data are prepared before the timed loop, so an iteration costs one full
// redraw of the same rows on the same chart object.
void renderLoop(benchmark::State& state, chart::Kind kind, int rows, int series, bool values) {
    chart::Chart c(1);
    auto s = windowSettings(kind, series, QStringLiteral("PRZYPIS"));
    s.valuesOnShapes = values;
    c.setSettings(s);
    c.setSize(QSize(1600, 1000));
    const auto data = salesRows(rows, series);
    for (auto _ : state) {
        c.redraw(data);
        // Handing the pixel pointer to the benchmark library keeps the picture in use, so the
        // compiler cannot drop the drawing as unused work.
        benchmark::DoNotOptimize(c.picture().constBits());
    }
    // Read once after the loop, so it counts the shapes left by the last redraw and costs no
    // measured time.
    state.counters["shapes"] = static_cast<double>(c.shapes().size());
}

// The reference load for bars: 30 x 24 = 720 values, without value labels.
void BM_Bars30Groups24Series(benchmark::State& state) {
    renderLoop(state, chart::Kind::MultipleBars, 30, 24, false);
}
BENCHMARK(BM_Bars30Groups24Series)->Unit(benchmark::kMillisecond);

// The monthly breakdown over 97 months: one series a month, a group per agent.
void BM_Months97(benchmark::State& state) {
    renderLoop(state, chart::Kind::MultipleBars, 12, 97, false);
}
BENCHMARK(BM_Months97)->Unit(benchmark::kMillisecond);

// The same 12 x 97 = 1164 values as BM_Months97, so the two times differ by the chart kind alone.
void BM_Months97Line(benchmark::State& state) {
    renderLoop(state, chart::Kind::Line, 12, 97, false);
}
BENCHMARK(BM_Months97Line)->Unit(benchmark::kMillisecond);

// Differs from BM_Bars30Groups24Series only in valuesOnShapes; the gap between the two is the
// price of the labels.
void BM_Bars30Groups24SeriesWithValues(benchmark::State& state) {
    renderLoop(state, chart::Kind::MultipleBars, 30, 24, true);
}
BENCHMARK(BM_Bars30Groups24SeriesWithValues)->Unit(benchmark::kMillisecond);

void BM_Area99Series30Groups(benchmark::State& state) {
    renderLoop(state, chart::Kind::Area, 30, 99, false);
}
BENCHMARK(BM_Area99Series30Groups)->Unit(benchmark::kMillisecond);

// Same 30 x 99 = 2970 values as BM_Area99Series30Groups, to set stacking against plain areas.
void BM_StackedArea99Series30Groups(benchmark::State& state) {
    renderLoop(state, chart::Kind::StackedArea, 30, 99, false);
}
BENCHMARK(BM_StackedArea99Series30Groups)->Unit(benchmark::kMillisecond);

// Here the rows grow instead of the series: one series of 1000 values, with labels on.
void BM_Doughnut1000Rows(benchmark::State& state) {
    renderLoop(state, chart::Kind::Doughnut, 1000, 1, true);
}
BENCHMARK(BM_Doughnut1000Rows)->Unit(benchmark::kMillisecond);

// The chart is drawn once before the loop, because hitTest is asked about a finished drawing and
// only the lookup is to be timed.
void BM_HitTest30Groups24Series(benchmark::State& state) {
    chart::Chart c(1);
    c.setSettings(windowSettings(chart::Kind::MultipleBars, 24, QStringLiteral("PRZYPIS")));
    c.setSize(QSize(1600, 1000));
    c.redraw(salesRows(30, 24));
    int x = 0;
    for (auto _ : state) {
        // 37 shares no factor with 1600, so x passes through all 1600 pixel columns before
        // repeating: 37, 74, ... 1591, 28. Hits and misses are thus mixed, at the fixed height
        // 700.
        x = (x + 37) % 1600;
        benchmark::DoNotOptimize(c.hitTest(QPointF(x, 700)));
    }
}
BENCHMARK(BM_HitTest30Groups24Series)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before QGuiApplication is constructed, since that is when Qt picks its platform
    // plugin. Offscreen lets the benchmark run without a display; a platform already set by the
    // user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
