#pragma once

#include "platform/chart/context.h"

namespace chart {

// Points, lines (ribbons when deep), areas and stacked areas.
void buildLineChart(Context& ctx, const QRectF& area);

} // namespace chart
