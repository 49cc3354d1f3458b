#pragma once

#include "platform/chart/hit.h"

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <vector>

class QPainter;

namespace chart {

struct Face {
    Face() = default;
    Face(QPainterPath p, QBrush b, QPen o = QPen(Qt::NoPen))
        : path(std::move(p)), brush(std::move(b)), pen(std::move(o)) {}

    QPainterPath path;
    QBrush brush;
    QPen pen = QPen(Qt::NoPen);
    // In place of the path: a rectangle on whole pixels, filled with the brush or with a
    // strip of colours stretched over it (a gradient at the cost of a copy).
    QRectF rect;
    QImage strip;
    // In place of the path: a polygon, which paints faster.
    QPolygonF polygon;
    bool crisp = false; // drawn without smoothing: lines along the pixel grid
};

struct TextItem {
    QString text;
    QRectF rect; // for vertical text, the rectangle it covers once turned
    QFont font;
    QColor color;
    bool vertical = false; // turned a quarter to the left, read from bottom to top
};

// Everything that makes up one picture, in painting order.
struct Scene {
    std::vector<Face> back;  // walls, bands and grid behind the shapes
    std::vector<Face> faces; // the shapes' faces, back to front
    std::vector<Face> front; // drawn over the shapes (a flat zero line)
    std::vector<TextItem> texts;
    std::vector<Shape> shapes;         // hit areas, in the order the shapes are drawn
    std::vector<QPainterPath> shadows; // outlines that cast a shadow
    bool smooth = true;                // antialiased shapes
};

// Paints the scene, laid out in `bounds`, with the painter. `picture` is the image the painter
// paints on at one device pixel a unit, or null for any other device; `scale` is how many
// device pixels a layout unit takes there, which lines a pixel wide keep.
void paintScene(QPainter& painter, QImage* picture, const Scene& scene, const QRectF& bounds,
                double scale);

} // namespace chart
