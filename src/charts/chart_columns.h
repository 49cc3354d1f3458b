#pragma once

#include "platform/chart/settings.h"
#include "platform/table/work_table.h"

namespace charts {

// `ChartColumns`, the series grid's table: one row per series, in order, with Column ("Chart"
// and the series number, 8 characters), Legend (as wide as the longest legend) and Color (the
// series colour as stored).
table::WorkTable makeChartColumns(const chart::Settings& settings);

} // namespace charts
