/*
 * Builds charts whose pixels can be predicted and reads back what was drawn. Settings from flat
 * and data from rows go into draw, which renders them with a short-lived chart and returns the
 * results by value. Tests then find a shape, sample the picture at its position and judge the
 * colour. The pointers returned by find and ofType lead into the caller's vector, so the drawing
 * must outlive them.
 */
#include "chart_support.h"

#include <cmath>

namespace charttest {

chart::Settings flat(chart::Kind kind, int series) {
    chart::Settings s;
    s.kind = kind;
    s.backGradientLevel = 0;
    s.colorMode = chart::ColorMode::Basic;
    s.brush = chart::BrushType::Solid;
    s.depth = 0;
    s.bands = chart::Lines::None;
    s.title = QStringLiteral("Title");
    for (int i = 0; i < series; ++i)
        s.series.push_back({QStringLiteral("Chart%1").arg(i + 1), QStringLiteral("S%1").arg(i + 1),
                            QColor(), chart::MarkerStar});
    return s;
}

std::vector<chart::Row> rows(const std::vector<std::vector<double>>& values) {
    std::vector<chart::Row> out;
    for (size_t r = 0; r < values.size(); ++r) {
        chart::Row row;
        row.legend = QStringLiteral("R%1").arg(r + 1);
        for (double v : values[r])
            row.values.push_back({v, 2});
        out.push_back(row);
    }
    return out;
}

Drawn draw(const chart::Settings& settings, const std::vector<chart::Row>& rows, QSize size) {
    // Each call builds a new chart with the same seed, so random colours repeat from call to call
    // and nothing carries over between drawings.
    chart::Chart c(7);
    c.setSettings(settings);
    c.setSize(size);
    c.redraw(rows);
    return {c.picture(), c.shapes(), c.texts(), c.usedColors()};
}

const chart::Shape* find(const std::vector<chart::Shape>& shapes, chart::ObjectType type, int row,
                         int series) {
    // The first match wins, and null is returned when nothing matches.
    for (const auto& s : shapes)
        if (s.hit.type == type && s.hit.row == row && s.hit.series == series)
            return &s;
    return nullptr;
}

std::vector<const chart::Shape*> ofType(const std::vector<chart::Shape>& shapes,
                                        chart::ObjectType type) {
    std::vector<const chart::Shape*> out;
    for (const auto& s : shapes)
        if (s.hit.type == type)
            out.push_back(&s);
    return out;
}

QColor pixel(const QImage& image, QPointF at) {
    // Rounding down keeps a point just outside the picture outside: -0.5 becomes -1, where a plain
    // cast would give 0.
    return QColor(
        image.pixel(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))));
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool isWhite(const QColor& c) {
    return near(c, Qt::white, 1);
}

bool isDark(const QColor& c) {
    return qGray(c.rgb()) < 120;
}

} // namespace charttest
