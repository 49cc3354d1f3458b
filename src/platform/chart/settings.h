#pragma once

#include "platform/chart/kind.h"

#include <QColor>
#include <QString>
#include <vector>

namespace chart {

enum class ColorMode : int { Basic = 0, Custom = 1, Random = 2, Gradient = 3 };
enum class BrushType : int { Solid = 1, Gradient = 2, Monochrome = 3 };
enum class BarShape : int { Rectangular = 0, Cylindrical = 1, Triangular = 2 };

// Which grid lines or background bands are drawn: horizontal ones follow the value scale,
// vertical ones the categories.
enum class Lines : int { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };
enum class LineStyle : int { Solid = 0, Dashes = 1, Dots = 2, DashDot = 3, DashDotDot = 4 };

// Point marker codes; 5 is a star and 7 a diamond.
enum Marker : int {
    MarkerNone = 0,
    MarkerCircle = 1,
    MarkerSquare = 2,
    MarkerTriangle = 3,
    MarkerCross = 4,
    MarkerStar = 5,
    MarkerPlus = 6,
    MarkerDiamond = 7,
};

struct Margins {
    int bottom = 10;
    int top = 5;
    int left = 10;
    int right = 10;
};

struct SeriesSettings {
    QString valueColumn;
    QString legend;
    QColor color;
    int marker = MarkerStar;
};

// Every setting of the chart; the initial values are those the chart window opens with.
struct Settings {
    // Data binding: which table and columns feed the rows.
    QString dataSource = QStringLiteral("sales");
    std::vector<SeriesSettings> series; // the series count is its size
    QString rowLegendField = QStringLiteral("Legend");
    QString rowColorField = QStringLiteral("Color");
    QString rowDetachField = QStringLiteral("Detach");
    QString rowHideField = QStringLiteral("Hide_Slice");
    int categoryLabelLength = 0; // characters of the row legend under each group; 0 = all

    // Texts.
    QString title;
    QString subtitle;
    QString xAxisCaption; // the category axis
    QString yAxisCaption; // the value axis
    QString fontFamily = QStringLiteral("Verdana");

    // Colours.
    QColor backColor1 = Qt::white;
    QColor backColor2 = Qt::white;
    int backGradientLevel = 5; // -10..10
    ColorMode colorMode = ColorMode::Random;
    BrushType brush = BrushType::Gradient;
    int opacity = 255; // 0..255

    // Kind and shape.
    Kind kind = Kind::MultipleBars;
    int depth = 20; // pixels, 0..50; 0 draws flat
    bool wideEllipse = true;
    bool piePercentages = true;
    int barGap = 10; // pixels, 0..50
    Margins margins;
    bool valuesOnShapes = false;
    int chartRow = 1; // series drawn by a single-series kind, 1 = first

    // General options.
    bool sideLegend = true;
    int legendPosition = 3; // 0 none, 1..4 vertical at a side, 5..10 horizontal above or below
    bool highlightOnMouse = false;
    bool showTips = true;
    bool shadow = false;

    // Pie and doughnut.
    double doughnutRatio = 0.5;    // hole against the whole ring
    int detachDistance = 30;       // pixels, 0..50
    int detachSteps = 3;           // 1..50
    int gradientAngle = 0;         // degrees, 0..360
    double gradientDistance = 0.0; // 0..2, in pie radii

    // Bars.
    BarShape barShape = BarShape::Rectangular;

    // Points and lines.
    bool lineCaps = true; // mark each point of a line chart
    int pointSize = 2;    // 1..10

    // Areas.
    bool areaBorders = true;

    // Axes and grid.
    bool axesShown = true;
    Lines gridLines = Lines::Horizontal;
    Lines bands = Lines::Horizontal;
    int bandOpacity = 128; // 0..255
    int gridLineWidth = 1; // 1..40
    LineStyle gridLineStyle = LineStyle::Solid;
    bool zeroLine = true;
    int axisOpacity = 200; // 0..255, axes, grid lines and the zero line
    QColor axisColor = QColor(240, 240, 240);
    QColor bandColor = QColor(240, 240, 245);
    QColor gridLineColor = Qt::black;
    QColor zeroLineColor = QColor(255, 0, 0);

    // Look of the component itself.
    QColor highlightColor = QColor(255, 255, 150);
    QChar decimalSeparator = QLatin1Char(',');
    QChar groupSeparator = QLatin1Char(' ');
};

// The settings with every number brought into its range, as the renderer uses them.
Settings normalized(Settings settings);

// The series a single-series kind draws, 0-based; a chart row beyond the series count gives
// the last series.
int effectiveSeries(const Settings& settings);

} // namespace chart
