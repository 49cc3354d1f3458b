#pragma once

#include "platform/chart/context.h"
#include "platform/chart/scale.h"

#include <QPointF>
#include <QRectF>

namespace chart {

// The geometry of a chart with axes: a front plane, a depth behind it, the value scale and
// the categories (one per data row).
struct AxisFrame {
    QRectF front;
    QPointF depth;           // from the front plane to the back wall
    bool horizontal = false; // categories run down the left side, values to the right
    Scale scale;
    int categories = 1;
    // Standing charts: whether the category labels are turned to read upwards, and the depth
    // of their band under the axis.
    bool turnedLabels = false;
    double labelBand = 0;

    bool usable() const { return front.width() >= 2 && front.height() >= 2; }
    double slot() const;
    double categoryStart(int i) const {
        return (horizontal ? front.top() : front.left()) + i * slot();
    }
    double categoryCenter(int i) const { return categoryStart(i) + slot() / 2; }
    // Pixel coordinate of a value along the value axis (y, or x for horizontal charts).
    double valuePos(double value) const;
    // The point at a category coordinate and a value coordinate.
    QPointF at(double category, double value) const;
    // The rectangle between two category and two value coordinates.
    QRectF span(double c0, double c1, double v0, double v1) const;
};

// Lays out the axes in the area for values from low to high, and adds the walls, bands, grid
// lines, zero line, scale labels, category labels and axis captions to the scene.
AxisFrame placeAxes(Context& ctx, const QRectF& area, double low, double high, double depth);

// The depth vector for a depth in pixels: up and to the right.
QPointF depthVector(double depth);

} // namespace chart
