#pragma once

#include "platform/chart/context.h"
#include "platform/chart/fills.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <vector>

namespace chart {

// One bar as the chart draws it: its front rectangle, how it is laid and its look.
struct BarDrawing {
    QRectF front;
    bool horizontal = false;
    bool positive = true; // the value end is at the top (or right)
    QPointF depth;        // zero for a flat bar
    BarShape shape = BarShape::Rectangular;
    QColor color;
    int pattern = 0;
};

struct BarOutline {
    std::vector<QPainterPath> parts;
    QPointF anchor;
    QPointF valueEnd; // where a value written beyond the bar starts
};

// Adds the faces of a bar to the scene and returns the area it covers.
BarOutline addBar(Context& ctx, const BarDrawing& bar);

} // namespace chart
