/*
 * Builds the table that sets two periods side by side, with one row for each row of the group
 * table. Both entry points run the same routine and differ only in whether figures are split. Each
 * period is summed separately over the same group codes, then its figures are joined into one row,
 * the first period's in front.
 */
#include "stats/comparison.h"

#include "stats/period_figures.h"

namespace stats {

namespace {

table::WorkTable compare(const StatRequest& r, const table::WorkTable& xx, const PeriodRows& pol2,
                         const PeriodRows& pol3, bool split) {
    const std::vector<QString> codes = groupCodes(xx, r.grouping);
    const QString field = groupCodeField(r.grouping);
    // One index g serves the rows of xx and both sums, so the codes must keep xx's row order.
    GroupSums first(sumSources(pol2), field, codes, Buckets{split, 0, {}});
    GroupSums second(sumSources(pol3), field, codes, Buckets{split, 0, {}});
    // Premium with collections, split, takes 2 * 2 = 4 columns a period, so 8 in the table.
    const int perPeriod = (r.measure == Measure::PremiumAndCollections ? 2 : 1) * (split ? 2 : 1);
    table::WorkTable sales =
        makeSales(totalsColumns(2 * perPeriod, r.measure, false), xx.sharedCollation());
    for (int g = 0; g < xx.rowCount(); ++g) {
        std::vector<double> values = periodFigures(first, g, r.measure, split);
        std::vector<double> later = periodFigures(second, g, r.measure, split);
        values.insert(values.end(), later.begin(), later.end());
        appendSalesRow(sales, values, groupLabel(xx, g, r.grouping, true));
    }
    sales.goTop();
    return sales;
}

} // namespace

table::WorkTable port2a(const StatRequest& r, const table::WorkTable& xx, const PeriodRows& pol2,
                        const PeriodRows& pol3) {
    return compare(r, xx, pol2, pol3, false);
}

table::WorkTable port2b(const StatRequest& r, const table::WorkTable& xx, const PeriodRows& pol2,
                        const PeriodRows& pol3) {
    return compare(r, xx, pol2, pol3, true);
}

} // namespace stats
