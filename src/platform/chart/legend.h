#pragma once

#include "platform/chart/context.h"

#include <QRectF>
#include <vector>

namespace chart {

// Draws the side legend, when it is on, into its place in the area and returns the area left
// for the chart; the hit areas of its entries go into `entries`, for adding after the data's.
QRectF placeLegend(Context& ctx, const QRectF& area, std::vector<Shape>& entries);

} // namespace chart
