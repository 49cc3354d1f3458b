#pragma once

#include "platform/table/work_table.h"
#include "stats/extraction.h"
#include "stats/stat_request.h"

namespace stats {

// Totals of one period (one period, totals, no split): one row per group of xx, the request's
// measure over the group's rows of pol2.
table::WorkTable totals(const StatRequest& request, const table::WorkTable& xx,
                        const PeriodRows& pol2);

// Totals of one period split motor / other.
table::WorkTable port(const StatRequest& request, const table::WorkTable& xx,
                      const PeriodRows& pol2);

} // namespace stats
