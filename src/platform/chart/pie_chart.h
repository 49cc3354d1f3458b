#pragma once

#include "platform/chart/context.h"

namespace chart {

// Pie and doughnut: one slice per row of the series the chart row chooses.
void buildPieChart(Context& ctx, const QRectF& area);

} // namespace chart
