#pragma once

#include "platform/table/work_table.h"
#include "stats/extraction.h"
#include "stats/stat_request.h"

#include <QDate>

namespace stats {

// The number of months of a range: every calendar month it touches, from the month of its
// first day to the month of its last, across year ends as within one year (counting days by
// 30 would leave out months that hold rows of the range). Zero or less when the range runs
// backwards over a month's end.
int liczbaMiesiecy(const QDate& yod, const QDate& ydo);

// The number of value columns a monthly request makes: twice the months for Przypis i Inkaso
// or with the split, the months otherwise.
int monthColumns(const StatRequest& request);

// Throws StatError (MonthRange) when the request's range gives no month or more value columns
// than can be named.
void checkMonthRange(const StatRequest& request);

// Month by month: value column k holds month k (yod moved k - 1 months on);
// for Przypis i Inkaso the premium months, then the collection months.
table::WorkTable miesiace1(const StatRequest& request, const table::WorkTable& xx,
                           const PeriodRows& pol2);

// Month by month split: all motor months, then all other months.
table::WorkTable miesiace2(const StatRequest& request, const table::WorkTable& xx,
                           const PeriodRows& pol2);

} // namespace stats
