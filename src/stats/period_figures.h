#pragma once

#include "stats/extraction.h"
#include "stats/group_sums.h"
#include "stats/sales.h"

#include <vector>

namespace stats {

// The rows a period's figures are taken over: the period table and its instalment rows, whose
// collection is their kwzap.
std::vector<SumSource> sumSources(const PeriodRows& rows);

// A group's value columns from one period table for a measure: its figure (premium, policies
// or collections), or premium then collections for Przypis i Inkaso; with the split, the motor
// columns before the other columns.
std::vector<double> periodFigures(const GroupSums& sums, int group, Measure measure, bool split);

// Value-column types of the totals, split totals and comparisons: 12 wide with 2 decimals,
// except a policy count's first column (9 wide), which in plain totals accepts no NULL.
std::vector<ValueColumn> totalsColumns(int count, Measure measure, bool plainTotals);

} // namespace stats
