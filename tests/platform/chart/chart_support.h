#pragma once

#include "platform/chart/chart.h"

#include <QColor>
#include <QImage>
#include <ostream>
#include <vector>

inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << "rgb(" << c.red() << "," << c.green() << "," << c.blue() << ")";
}

namespace charttest {

// Settings that make pixels easy to predict: plain white background, basic colours, solid
// brushes, no bands and no depth; `series` series named S1, S2, ...
chart::Settings flat(chart::Kind kind, int series = 2);

// Rows named R1, R2, ... with the given values (two decimals each).
std::vector<chart::Row> rows(const std::vector<std::vector<double>>& values);

// A chart drawn from the settings and rows at a size, with a fixed random seed.
struct Drawn {
    QImage image;
    std::vector<chart::Shape> shapes;
    std::vector<chart::TextItem> texts;
    std::vector<QColor> colors;
};
Drawn draw(const chart::Settings& settings, const std::vector<chart::Row>& rows,
           QSize size = QSize(640, 480));

const chart::Shape* find(const std::vector<chart::Shape>& shapes, chart::ObjectType type, int row,
                         int series);
std::vector<const chart::Shape*> ofType(const std::vector<chart::Shape>& shapes,
                                        chart::ObjectType type);

QColor pixel(const QImage& image, QPointF at);
bool near(const QColor& a, const QColor& b, int tolerance = 4);
bool isWhite(const QColor& c);
bool isDark(const QColor& c); // grey level under 120

// How many separate runs of pixels along a line (inclusive ends) satisfy a test.
template <typename Test>
int runs(const QImage& image, QPoint from, QPoint to, Test test) {
    const int steps = std::max(std::abs(to.x() - from.x()), std::abs(to.y() - from.y()));
    int count = 0;
    bool inside = false;
    for (int i = 0; i <= steps; ++i) {
        const QPoint p(from.x() + (to.x() - from.x()) * i / std::max(1, steps),
                       from.y() + (to.y() - from.y()) * i / std::max(1, steps));
        const bool hit = test(QColor(image.pixel(p)));
        if (hit && !inside)
            ++count;
        inside = hit;
    }
    return count;
}

} // namespace charttest
