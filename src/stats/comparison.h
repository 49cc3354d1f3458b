#pragma once

#include "platform/table/work_table.h"
#include "stats/extraction.h"
#include "stats/stat_request.h"

namespace stats {

// Two periods side by side: the first period's columns from pol2, then the second's from pol3.
table::WorkTable port2a(const StatRequest& request, const table::WorkTable& xx,
                        const PeriodRows& pol2, const PeriodRows& pol3);

// The same with each period split motor / other.
table::WorkTable port2b(const StatRequest& request, const table::WorkTable& xx,
                        const PeriodRows& pol2, const PeriodRows& pol3);

} // namespace stats
