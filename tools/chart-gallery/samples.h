#pragma once

#include "platform/chart/data.h"
#include "platform/chart/settings.h"

#include <vector>

// Sample charts of one period: sales by agent, premium and collections.
namespace gallery {

// The settings the chart window opens with for one period, grouped by agents, with premium
// and collections as two series.
chart::Settings onePeriodSettings(chart::Kind kind);

std::vector<chart::Row> onePeriodRows();

// Larger and odder inputs for a look at the edges.
chart::Settings manySeriesSettings(int series);
std::vector<chart::Row> manySeriesRows(int rows, int series, bool negatives);

} // namespace gallery
