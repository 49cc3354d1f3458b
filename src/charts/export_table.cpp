/*
 * Turns the drawn chart data into a table with a totals row, and optionally turns that table into
 * percentages. exportTable has to run first, because percentages takes the last row as the totals
 * and divides by it. The remaining functions make the headings, titles and number texts that go
 * with such a table.
 */
#include "charts/export_table.h"

#include <cmath>

namespace charts {

namespace {

double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

} // namespace

ExportTable exportTable(const chart::Data& drawn, const QString& totalsLegend) {
    ExportTable table;
    for (const auto& s : drawn.series)
        table.seriesLegends.push_back(s.legend);
    table.rows = drawn.rows;
    chart::Row totals;
    totals.legend = totalsLegend;
    for (size_t i = 0; i < drawn.series.size(); ++i) {
        const int series = static_cast<int>(i);
        double sum = 0;
        int decimals = 0;
        for (const auto& row : drawn.rows) {
            // A null value adds nothing to the sum, so a series of nulls totals 0.
            sum += row.number(series).value_or(0.0);
            // The total is given the largest number of decimals found in its series, so 1.5 and
            // 2.25 give 3.75 with two decimals.
            decimals = std::max(decimals, row.decimals(series));
        }
        totals.values.push_back({sum, decimals});
    }
    table.rows.push_back(std::move(totals));
    return table;
}

ExportTable percentages(ExportTable table) {
    if (table.rows.empty())
        return table;
    chart::Row& totals = table.rows.back();
    for (size_t i = 0; i < totals.values.size(); ++i) {
        // The total is read before the loop, which also overwrites the totals cell with 100.
        // Values 1 and 3 have the total 4 and become 25 and 75.
        const double total = totals.values[i].number.value_or(0.0);
        for (auto& row : table.rows) {
            if (i >= row.values.size())
                continue;
            chart::Value& v = row.values[i];
            if (total == 0.0 || !v.number)
                v.number.reset();
            else
                v.number = rounded(&row == &totals ? 100.0 : *v.number * 100.0 / total, v.decimals);
        }
    }
    return table;
}

QString headingOf(const QString& legend) {
    return legend.isEmpty() ? QStringLiteral("-") : legend;
}

QString valueText(const std::optional<double>& value, int decimals) {
    if (!value)
        return {};
    QString text = QString::number(*value, 'f', std::max(decimals, 0));
    // Zeros are cut only after a decimal point: "12.50" ends as "12,5", while "100" keeps its
    // zeros.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A small negative value can round to minus zero: -0.004 with two decimals is "-0.00", then
    // "-0" after the cut.
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text.replace(u'.', u',');
}

QString listingTotalsLegend(bool percent) {
    return QStringLiteral("RAZEM Zestawienie ") +
           (percent ? QStringLiteral("Procenty(%):") : QStringLiteral("Wartosciowo:"));
}

QString listingTitle(const QString& title, const QString& subtitle, bool percent) {
    return title + u'/' + subtitle +
           (percent ? QStringLiteral("/Procentowo") : QStringLiteral("/Wartosciowo"));
}

} // namespace charts
