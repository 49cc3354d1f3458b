#pragma once

#include "platform/chart/data.h"

#include <QString>
#include <optional>
#include <vector>

namespace charts {

// A private copy of the chart's data as drawn, with one totals row appended: what the HTML
// report, the table window and the workbook show. The chart's own data is not changed.
struct ExportTable {
    std::vector<QString> seriesLegends; // as the chart has them; see headingOf
    std::vector<chart::Row> rows;       // the data rows, then the totals row
};

// Each series summed over the data rows (null values left out), in a row with `totalsLegend`.
ExportTable exportTable(const chart::Data& drawn, const QString& totalsLegend);

// Each data value as its share of the series total in per cent and the totals row 100, rounded
// to the series' decimals. A series that totals zero has no shares: its cells are empty.
ExportTable percentages(ExportTable table);

// A series legend as a heading: "-" when it is empty.
QString headingOf(const QString& legend);

// A value as the HTML report writes it: no grouping, no trailing zeros, a decimal comma only
// when the value is not whole; empty for a null value.
QString valueText(const std::optional<double>& value, int decimals);

// "Wartosciowo:" or "Procenty(%):" after "RAZEM Zestawienie ".
QString listingTotalsLegend(bool percent);
// The chart title + "/" + the subtitle + "/Wartosciowo" or "/Procentowo".
QString listingTitle(const QString& title, const QString& subtitle, bool percent);

} // namespace charts
