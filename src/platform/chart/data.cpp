/*
 * Reads a row's values by series number, with range checks so that a row may hold fewer values
 * than there are series, and copies the series list from the settings in the same order.
 */
#include "platform/chart/data.h"

#include <cmath>

namespace chart {

std::optional<double> Row::number(int series) const {
    if (series < 0 || series >= static_cast<int>(values.size()))
        return std::nullopt;
    const auto& n = values[static_cast<size_t>(series)].number;
    // NaN and infinity count as missing, like null.
    if (!n || !std::isfinite(*n))
        return std::nullopt;
    return n;
}

int Row::decimals(int series) const {
    if (series < 0 || series >= static_cast<int>(values.size()))
        return 0;
    return values[static_cast<size_t>(series)].decimals;
}

std::vector<Series> seriesOf(const Settings& settings) {
    std::vector<Series> out;
    out.reserve(settings.series.size());
    for (const auto& s : settings.series)
        out.push_back({s.valueColumn, s.legend, s.color, s.marker});
    return out;
}

} // namespace chart
