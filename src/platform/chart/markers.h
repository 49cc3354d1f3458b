#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

namespace chart {

// The outline of a point marker of the given code, size pixels across.
QPainterPath markerPath(int code, QPointF center, double size);

// A polygon as a closed path.
QPainterPath closedPath(const QPolygonF& polygon);

// The marker size for the point size setting (1..10).
double markerSize(int pointSize);

} // namespace chart
