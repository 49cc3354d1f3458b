#pragma once

#include "platform/chart/settings.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace chart {

// One value of a row for one series, with the number of decimals of its column.
struct Value {
    std::optional<double> number; // empty for a null value
    int decimals = 0;
};

struct Row {
    QString legend;
    QColor color; // the row's own colour, used by single-series kinds with custom colours
    bool detach = false;
    bool hide = false;
    std::vector<Value> values; // one per series

    // The value of series i (0-based); a missing or null value reads as empty.
    std::optional<double> number(int series) const;
    int decimals(int series) const;
};

struct Series {
    QString valueColumn;
    QString legend;
    QColor color;
    int marker = MarkerStar;
};

// The chart's own copy of its data, taken at each full redraw.
struct Data {
    std::vector<Series> series;
    std::vector<Row> rows;
};

// Supplies the rows of the bound table at a redraw; the settings name its columns.
using RowSource = std::function<std::vector<Row>(const Settings&)>;

// The series part of the copy, taken from the settings.
std::vector<Series> seriesOf(const Settings& settings);

} // namespace chart
