#pragma once

#include "platform/chart/data.h"
#include "platform/table/work_table.h"

#include <QColor>
#include <vector>

namespace charts {

// Colours as `sales` and `ChartColumns` store them: red + 256 * green + 65536 * blue.
QColor colorFromStored(int stored);
int storedColor(const QColor& color);

// Every row of `sales`, in physical order, as the chart reads it through its settings: the
// value column of each series (a missing column reads as null), the row legend, colour, detach
// and hide fields.
std::vector<chart::Row> chartRows(const table::WorkTable& sales, const chart::Settings& settings);

} // namespace charts
