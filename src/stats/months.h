#pragma once

#include "platform/table/work_table.h"
#include "stats/extraction.h"
#include "stats/stat_request.h"

#include <QDate>

namespace stats {

// The number of months of a range: within one year every calendar month it touches, across
// a year end its days divided by 30 with the fraction dropped. Zero or less when the range
// runs backwards.
int liczbaMiesiecy(const QDate& yod, const QDate& ydo);

// The number of value columns a monthly request makes: twice the months for Przypis i Inkaso
// or with the split, the months otherwise.
int monthColumns(const StatRequest& request);

// Throws StatError (MonthRange) when the request's range gives no month or more value columns
// than can be named.
void checkMonthRange(const StatRequest& request);

// Month by month (request 0, 1, 0): value column k holds month k (yod moved k - 1 months on);
// for Przypis i Inkaso the premium months, then the collection months.
table::WorkTable miesiace1(const StatRequest& request, const table::WorkTable& xx,
                           const PeriodRows& pol2);

// Month by month split (request 0, 1, 1): all motor months, then all other months.
table::WorkTable miesiace2(const StatRequest& request, const table::WorkTable& xx,
                           const PeriodRows& pol2);

} // namespace stats
