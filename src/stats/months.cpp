/*
 * Turns a request, the groups in xx and a period's rows into a table of monthly figures, one row
 * per group. The range is checked first; GroupSums then reads the rows once into buckets by group,
 * part and month, and the loop over the groups only picks figures out of those buckets. Both
 * public entry points share this path and differ in what the second half of the columns holds: the
 * other part of the rows, or a second amount.
 */
#include "stats/months.h"

#include "platform/table/environment.h"
#include "stats/group_sums.h"
#include "stats/period_figures.h"
#include "stats/sales.h"
#include "stats/stat_error.h"

namespace stats {

// Days are not read: 30 November 2023 to 1 February 2024 gives 12 + 2 - 11 + 1 = 4, and a range
// running backwards inside one month still gives 1.
int liczbaMiesiecy(const QDate& yod, const QDate& ydo) {
    return (ydo.year() - yod.year()) * 12 + ydo.month() - yod.month() + 1;
}

int monthColumns(const StatRequest& r) {
    const int m = liczbaMiesiecy(r.yod, r.ydo);
    return (r.split || r.measure == Measure::PremiumAndCollections) ? 2 * m : m;
}

void checkMonthRange(const StatRequest& r) {
    if (liczbaMiesiecy(r.yod, r.ydo) <= 0)
        throw StatError(
            StatError::Kind::MonthRange,
            QStringLiteral("Zakres dat %1 - %2 nie obejmuje żadnego miesiąca. "
                           "Proszę poprawić daty.\t")
                .arg(table::Environment::formatDate(r.yod), table::Environment::formatDate(r.ydo)));
    // The count is at least 1 here; a zero or negative one would pass this test, so the check
    // above has to come first.
    if (monthColumns(r) > kMaxValueColumns)
        throw StatError(StatError::Kind::MonthRange,
                        QStringLiteral("Zbyt długi zakres dat: wykres w rozbiciu na miesiące "
                                       "mieści najwyżej %1 kolumn danych. Proszę skrócić "
                                       "zakres dat.\t")
                            .arg(kMaxValueColumns));
}

namespace {

double monthFigure(const GroupSums& s, Measure measure, int group, int part, int month,
                   bool collections) {
    if (measure == Measure::Policies)
        return s.count(group, part, month);
    if (measure == Measure::Collections || collections)
        return s.ink0(group, part, month);
    return s.przyp(group, part, month);
}

// Amounts in whole units; policy counts with 2 decimals, except the first column of the split,
// which has none. Only the first column accepts NULL.
std::vector<ValueColumn> monthLayout(int columns, Measure measure, bool split) {
    std::vector<ValueColumn> out;
    for (int i = 0; i < columns; ++i) {
        ValueColumn c{12, 0, i == 0};
        if (measure == Measure::Policies && !(split && i == 0))
            c = {9, 2, i == 0};
        out.push_back(c);
    }
    return out;
}

table::WorkTable months(const StatRequest& r, const table::WorkTable& xx, const PeriodRows& pol2,
                        bool split) {
    // Has to come before the division by m below: m is 0 when the range ends in the month before
    // its start.
    checkMonthRange(r);
    const int m = liczbaMiesiecy(r.yod, r.ydo);
    const int columns = (split || r.measure == Measure::PremiumAndCollections) ? 2 * m : m;
    GroupSums sums(sumSources(pol2), groupCodeField(r.grouping), groupCodes(xx, r.grouping),
                   Buckets{split, m, r.yod});
    table::WorkTable sales =
        makeSales(monthLayout(columns, r.measure, split), xx.sharedCollation());
    for (int g = 0; g < xx.rowCount(); ++g) {
        std::vector<double> values;
        values.reserve(static_cast<size_t>(columns));
        // One or two halves: three months of premium and collections make 6 columns, half 0
        // filling values 0 to 2 from przyp and half 1 values 3 to 5 from ink0. With the split,
        // half is the part number instead.
        for (int half = 0; half < columns / m; ++half) {
            for (int k = 0; k < m; ++k)
                values.push_back(split ? monthFigure(sums, r.measure, g, half, k, false)
                                       : monthFigure(sums, r.measure, g, 0, k, half == 1));
        }
        appendSalesRow(sales, values, groupLabel(xx, g, r.grouping, false));
    }
    sales.goTop();
    return sales;
}

} // namespace

table::WorkTable miesiace1(const StatRequest& r, const table::WorkTable& xx,
                           const PeriodRows& pol2) {
    return months(r, xx, pol2, false);
}

table::WorkTable miesiace2(const StatRequest& r, const table::WorkTable& xx,
                           const PeriodRows& pol2) {
    return months(r, xx, pol2, true);
}

} // namespace stats
