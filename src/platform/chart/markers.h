#pragma once

#include <QPainterPath>
#include <QPointF>

namespace chart {

// The outline of a point marker of the given code, size pixels across.
QPainterPath markerPath(int code, QPointF center, double size);

// The marker size for the point size setting (1..10).
double markerSize(int pointSize);

} // namespace chart
