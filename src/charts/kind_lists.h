#pragma once

#include "charts/chart_setup.h"

#include <QStringList>

namespace charts {

// The entries of a chart-kind list; the position from 1 is the chart-kind code, and an empty
// entry is a placeholder that cannot be chosen.
QStringList kindListEntries(KindList list);

} // namespace charts
