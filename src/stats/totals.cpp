/*
 * Builds the sales table for one period, with or without the split, through one shared routine.
 * The group's row number in xx ties together its code, its sums and its label, so xx must keep its
 * order throughout.
 */
#include "stats/totals.h"

#include "stats/period_figures.h"

namespace stats {

namespace {

table::WorkTable groupTotals(const StatRequest& r, const table::WorkTable& xx,
                             const PeriodRows& pol2, bool split) {
    const std::vector<QString> codes = groupCodes(xx, r.grouping);
    GroupSums sums(sumSources(pol2), groupCodeField(r.grouping), codes, Buckets{split, 0, {}});
    // Premium with collections takes two columns per part and a split doubles the parts: 2 * 2 = 4
    // columns, against 1 for a single measure unsplit.
    const int perPart = r.measure == Measure::PremiumAndCollections ? 2 : 1;
    table::WorkTable sales = makeSales(totalsColumns(perPart * (split ? 2 : 1), r.measure, !split),
                                       xx.sharedCollation());
    for (int g = 0; g < xx.rowCount(); ++g)
        appendSalesRow(sales, periodFigures(sums, g, r.measure, split),
                       groupLabel(xx, g, r.grouping, false));
    sales.goTop();
    return sales;
}

} // namespace

table::WorkTable totals(const StatRequest& r, const table::WorkTable& xx, const PeriodRows& pol2) {
    return groupTotals(r, xx, pol2, false);
}

table::WorkTable port(const StatRequest& r, const table::WorkTable& xx, const PeriodRows& pol2) {
    return groupTotals(r, xx, pol2, true);
}

} // namespace stats
