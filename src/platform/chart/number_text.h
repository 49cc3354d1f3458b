#pragma once

#include <QChar>
#include <QString>

namespace chart {

struct NumberStyle {
    QChar decimalSeparator = QLatin1Char(',');
    QChar groupSeparator = QLatin1Char(' ');
};

// A value with a fixed number of decimals and its thousands grouped: 12 345,50.
QString formatNumber(double value, int decimals, const NumberStyle& style);

// A share of a total, with one decimal: 25,0%.
QString formatPercent(double percent, const NumberStyle& style);

} // namespace chart
