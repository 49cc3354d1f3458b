// Writes one PNG per chart kind with the sample charts of one period, for the README and for
// looking at; with --variants also the edge cases (many series, many rows, negative values).
#include "platform/chart/chart.h"
#include "platform/chart/picture_file.h"
#include "samples.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>
#include <array>
#include <functional>

namespace {

// The name becomes part of the picture's file name, so it must be unique and fit for a file name.
struct KindName {
    chart::Kind kind;
    const char* name;
};

// The size is written out, so a new kind needs a new row and a higher number. Too many rows do not
// compile, while too few would leave a last element with a null name.
constexpr std::array<KindName, 13> kinds = {{
    {chart::Kind::Pie, "pie"},
    {chart::Kind::Doughnut, "doughnut"},
    {chart::Kind::Points, "points"},
    {chart::Kind::Line, "line"},
    {chart::Kind::Area, "area"},
    {chart::Kind::SimpleBars, "simple-bars"},
    {chart::Kind::MultipleBars, "multiple-bars"},
    {chart::Kind::StackedBars, "stacked-bars"},
    {chart::Kind::StackedArea, "stacked-area"},
    {chart::Kind::Bars3D, "3d-bars"},
    {chart::Kind::HorizontalSimpleBars, "horizontal-simple-bars"},
    {chart::Kind::HorizontalMultipleBars, "horizontal-multiple-bars"},
    {chart::Kind::HorizontalStackedBars, "horizontal-stacked-bars"},
}};

// Draws one chart and saves it as a PNG. A fresh Chart is built for each call, so no setting
// carries over from the picture before. A failure is logged and returned rather than ending the
// program, which lets the caller go on with the remaining pictures.
bool write(const QDir& dir, const QString& name, const chart::Settings& settings,
           std::vector<chart::Row> rows, QSize size, QTextStream& log) {
    chart::Chart c(2008);
    c.setSettings(settings);
    c.setSize(size);
    c.redraw(std::move(rows));
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    QString error;
    if (!chart::writePicture(c.picture(), path, &error)) {
        log << "cannot write " << path << ": " << error << Qt::endl;
        return false;
    }
    log << path << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Lets the tool run on a machine without a display, while a platform chosen by the user is
    // kept. It must happen before QGuiApplication is constructed, because that is when Qt picks
    // its platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Removing the flag as well as detecting it leaves the folder as the first argument, whether
    // the flag stands before or after it. Without a folder, the pictures go to the current one.
    const bool variants = args.removeAll(QStringLiteral("--variants")) > 0;
    const QDir dir(args.value(0, QStringLiteral(".")));
    QTextStream log(stdout);
    // An existing folder counts as success, so the tool can be run again over its earlier
    // pictures.
    if (!QDir().mkpath(dir.path())) {
        log << "cannot make " << dir.path() << Qt::endl;
        return 1;
    }
    const QSize size(800, 560);
    bool ok = true;
    for (const auto& [kind, name] : kinds)
        ok &= write(dir,
                    QStringLiteral("kind-%1-%2")
                        .arg(chart::kindCode(kind), 2, 10, QLatin1Char('0'))
                        .arg(QLatin1String(name)),
                    gallery::onePeriodSettings(kind), gallery::onePeriodRows(), size, log);
    if (!variants)
        return ok ? 0 : 1;

    using Edit = std::function<void(chart::Settings&, std::vector<chart::Row>&)>;
    // The edits address rows and values by index from zero, up to r[5] and values[1]. The
    // one-period sample must therefore keep at least six rows with two values each.
    const struct {
        const char* name;
        chart::Kind kind;
        Edit edit;
    } extra[] = {
        {"pie-detached-hidden", chart::Kind::Pie,
         [](chart::Settings& s, std::vector<chart::Row>& r) {
             r[1].detach = true;
             r[3].hide = true;
             s.wideEllipse = false;
             s.shadow = true;
         }},
        {"doughnut-flat-solid", chart::Kind::Doughnut,
         [](chart::Settings& s, std::vector<chart::Row>&) {
             s.depth = 0;
             s.brush = chart::BrushType::Solid;
             s.legendPosition = 9;
             s.piePercentages = false;
         }},
        {"bars-negative-cylinders", chart::Kind::MultipleBars,
         [](chart::Settings& s, std::vector<chart::Row>& r) {
             // The negative values sit in different rows and different series, so bars below the
             // axis appear next to positive ones in both series.
             r[2].values[1].number = -8000.0;
             r[5].values[0].number = -3000.0;
             s.barShape = chart::BarShape::Cylindrical;
             s.valuesOnShapes = true;
             s.gridLines = chart::Lines::Both;
             s.bands = chart::Lines::Both;
         }},
        {"bars-triangles-flat", chart::Kind::SimpleBars,
         [](chart::Settings& s, std::vector<chart::Row>& r) {
             r[2].values[0].number = -8000.0;
             s.barShape = chart::BarShape::Triangular;
             s.depth = 0;
             s.valuesOnShapes = true;
             s.colorMode = chart::ColorMode::Basic;
             s.legendPosition = 1;
         }},
        {"line-flat-mono", chart::Kind::Line,
         [](chart::Settings& s, std::vector<chart::Row>&) {
             s.depth = 0;
             s.brush = chart::BrushType::Monochrome;
             s.valuesOnShapes = true;
             s.pointSize = 4;
             s.gridLineStyle = chart::LineStyle::Dots;
             s.gridLines = chart::Lines::Both;
         }},
        {"horizontal-negative", chart::Kind::HorizontalMultipleBars,
         [](chart::Settings& s, std::vector<chart::Row>& r) {
             r[2].values[1].number = -8000.0;
             s.valuesOnShapes = true;
             s.barShape = chart::BarShape::Triangular;
             s.legendPosition = 6;
         }},
        {"stacked-negative-values", chart::Kind::StackedBars,
         [](chart::Settings& s, std::vector<chart::Row>& r) {
             r[2].values[1].number = -8000.0;
             s.valuesOnShapes = true;
             s.shadow = true;
         }},
    };
    for (const auto& e : extra) {
        // Settings and rows are made anew for each variant, so an edit cannot leak into the next
        // one.
        chart::Settings s = gallery::onePeriodSettings(e.kind);
        auto rows = gallery::onePeriodRows();
        e.edit(s, rows);
        ok &=
            write(dir, QStringLiteral("variant-%1").arg(QLatin1String(e.name)), s, rows, size, log);
    }
    {
        // A monthly breakdown over two years: 24 series, a group per company.
        chart::Settings s = gallery::manySeriesSettings(24);
        // The series count passed to the settings and to the rows must agree. Twelve rows of 24
        // series make 288 bars, hence the larger picture.
        s.kind = chart::Kind::MultipleBars;
        ok &= write(dir, QStringLiteral("variant-24-months-bars"), s,
                    gallery::manySeriesRows(12, 24, false), QSize(1600, 1000), log);
    }
    {
        chart::Settings s = gallery::manySeriesSettings(99);
        // Thirty rows of 99 series come to 2970 bars, more than the 1600 pixels the picture has
        // across. The line and stacked area charts below reuse these settings with another kind,
        // at a smaller size.
        s.kind = chart::Kind::MultipleBars;
        ok &= write(dir, QStringLiteral("variant-99x30-bars"), s,
                    gallery::manySeriesRows(30, 99, false), QSize(1600, 1000), log);
        s.kind = chart::Kind::Line;
        ok &= write(dir, QStringLiteral("variant-99x30-line"), s,
                    gallery::manySeriesRows(30, 99, true), QSize(800, 560), log);
        s.kind = chart::Kind::StackedArea;
        ok &= write(dir, QStringLiteral("variant-99x30-stacked-area"), s,
                    gallery::manySeriesRows(30, 99, false), QSize(800, 560), log);
    }
    {
        chart::Settings s = gallery::manySeriesSettings(1);
        // A thousand rows with one value each: the average slice is about a third of a degree, and
        // the bar charts that follow have more rows than pixels along their axis. Value labels
        // stay switched on for all three.
        s.kind = chart::Kind::Pie;
        s.valuesOnShapes = true;
        ok &= write(dir, QStringLiteral("variant-1000-rows-pie"), s,
                    gallery::manySeriesRows(1000, 1, false), size, log);
        s.kind = chart::Kind::SimpleBars;
        ok &= write(dir, QStringLiteral("variant-1000-rows-bars"), s,
                    gallery::manySeriesRows(1000, 1, false), size, log);
        s.kind = chart::Kind::HorizontalSimpleBars;
        ok &= write(dir, QStringLiteral("variant-1000-rows-horizontal"), s,
                    gallery::manySeriesRows(1000, 1, false), size, log);
    }
    {
        chart::Settings s = gallery::onePeriodSettings(chart::Kind::MultipleBars);
        auto zero = gallery::onePeriodRows();
        // With every value zero there is no range to scale an axis by, and in the doughnut no
        // total to take shares of. The rows are copied into each call, so both pictures use the
        // same set.
        for (auto& r : zero)
            for (auto& v : r.values)
                v.number = 0.0;
        ok &= write(dir, QStringLiteral("variant-all-zero-bars"), s, zero, size, log);
        s.kind = chart::Kind::Doughnut;
        ok &= write(dir, QStringLiteral("variant-all-zero-doughnut"), s, zero, size, log);
        s.kind = chart::Kind::Area;
        auto one = gallery::onePeriodRows();
        // An area normally stretches between neighbouring points; here there is a single one.
        one.resize(1);
        ok &= write(dir, QStringLiteral("variant-one-row-area"), s, one, size, log);
        s.kind = chart::Kind::MultipleBars;
        // No rows at all, so the chart has to be drawn from its settings alone.
        ok &= write(dir, QStringLiteral("variant-empty"), s, {}, size, log);
        s.kind = chart::Kind::Line;
        // The ordinary sample on a picture of 160 by 110 pixels, where little room is left for the
        // plot beside titles and legend.
        ok &= write(dir, QStringLiteral("variant-small"), s, gallery::onePeriodRows(),
                    QSize(160, 110), log);
    }
    return ok ? 0 : 1;
}
