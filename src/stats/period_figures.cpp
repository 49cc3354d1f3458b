/*
 * Tells GroupSums what to add up for a period, and reads the finished sums back as one group's
 * value columns. sumSources serves before the sums are built and periodFigures after;
 * totalsColumns describes columns by position alone, so its count has to match the values put in a
 * row.
 */
#include "stats/period_figures.h"

namespace stats {

namespace {

QString columnOrNone(const table::WorkTable& t, const QString& name) {
    return t.columnIndex(name) >= 0 ? name : QString();
}

} // namespace

// The sources point into rows, which must stay alive and in place until they have been summed.
std::vector<SumSource> sumSources(const PeriodRows& rows) {
    std::vector<SumSource> out = {
        {&rows.table, columnOrNone(rows.table, QStringLiteral("przyp")),
         columnOrNone(rows.table, QStringLiteral("ink0"))},
        {&rows.instalments, columnOrNone(rows.instalments, QStringLiteral("przyp")),
         columnOrNone(rows.instalments, QStringLiteral("kwzap"))},
    };
    if (rows.inFile)
        out.push_back(*rows.inFile);
    if (rows.collected)
        out.push_back(SumSource{nullptr, {}, {}, nullptr, {}, {}, {}, &*rows.collected});
    return out;
}

// Without the split, part 0 covers all rows. With it, PremiumAndCollections yields four values:
// premium and collections of part 0, then the same two of part 1.
std::vector<double> periodFigures(const GroupSums& sums, int group, Measure measure, bool split) {
    std::vector<double> out;
    for (int part = 0; part < (split ? 2 : 1); ++part) {
        switch (measure) {
        case Measure::Premium:
            out.push_back(sums.przyp(group, part));
            break;
        case Measure::Policies:
            out.push_back(sums.count(group, part));
            break;
        case Measure::PremiumAndCollections:
            out.push_back(sums.przyp(group, part));
            out.push_back(sums.ink0(group, part));
            break;
        case Measure::Collections:
            out.push_back(sums.ink0(group, part));
            break;
        }
    }
    return out;
}

std::vector<ValueColumn> totalsColumns(int count, Measure measure, bool plainTotals) {
    std::vector<ValueColumn> out;
    for (int i = 0; i < count; ++i) {
        if (measure == Measure::Policies && i == 0)
            out.push_back({9, 2, !plainTotals});
        else
            out.push_back({12, 2, true});
    }
    return out;
}

} // namespace stats
