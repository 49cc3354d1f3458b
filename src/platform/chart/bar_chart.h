#pragma once

#include "platform/chart/context.h"

namespace chart {

// Simple, multiple, stacked and 3D bars, standing or lying.
void buildBarChart(Context& ctx, const QRectF& area);

} // namespace chart
