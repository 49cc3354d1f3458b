#pragma once

#include "platform/chart/hit.h"

#include <QBrush>
#include <QFont>
#include <QPainterPath>
#include <QPen>
#include <vector>

class QPainter;

namespace chart {

struct Face {
    QPainterPath path;
    QBrush brush;
    QPen pen = QPen(Qt::NoPen);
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
};

void paintScene(QPainter& painter, const Scene& scene);

} // namespace chart
