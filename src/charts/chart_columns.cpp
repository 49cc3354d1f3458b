/*
 * Builds the series grid's table from the chart settings, sizing the legend column first and then
 * adding the series in order.
 */
#include "charts/chart_columns.h"

#include "charts/sales_rows.h"

#include <algorithm>

namespace charts {

table::WorkTable makeChartColumns(const chart::Settings& settings) {
    // Starts at 1, so the legend column keeps a width when there are no series or all legends are
    // empty.
    qsizetype longest = 1;
    for (const auto& series : settings.series)
        longest = std::max(longest, series.legend.size());
    table::WorkTable out(
        QStringLiteral("ChartColumns"),
        {table::Column::character(QStringLiteral("Column"), 8),
         table::Column::character(QStringLiteral("Legend"), static_cast<int>(longest)),
         table::Column::integer(QStringLiteral("Color"))});
    for (size_t i = 0; i < settings.series.size(); ++i) {
        const auto& series = settings.series[i];
        // Counts from 1, as addSeries does when it names the value columns.
        out.appendRow({table::Value::text(QStringLiteral("Chart%1").arg(i + 1)),
                       table::Value::text(series.legend),
                       table::Value::number(storedColor(series.color))});
    }
    out.goTop();
    return out;
}

} // namespace charts
