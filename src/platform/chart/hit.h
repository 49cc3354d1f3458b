#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace chart {

enum class ObjectType { Slice, Bar, Point, Area, Legend };

// The name of an object type as the click report shows it.
QString objectTypeName(ObjectType type);

// What lies under a point of the picture.
struct Hit {
    ObjectType type = ObjectType::Bar;
    std::optional<double> value;
    int decimals = 0;
    QString legend;
    int index = 0;  // position among the shapes drawn, 0 = first
    int row = 0;    // data row, 1 = first; 0 for a series' legend entry
    int series = 0; // series, 1 = first
};

// A shape drawn on the picture, with the area that answers hit tests.
struct Shape {
    Hit hit;
    std::vector<QPainterPath> parts;
    QRectF bounds;
    QPointF anchor; // a point well inside the shape
    QColor color;   // the colour it is drawn in

    bool contains(QPointF point) const;
};

// The topmost shape at a point, or nothing over empty parts of the picture.
std::optional<Hit> hitTest(const std::vector<Shape>& shapes, QPointF point);
const Shape* shapeAt(const std::vector<Shape>& shapes, QPointF point);

} // namespace chart
