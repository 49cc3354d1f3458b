/*
 * Turns numbers into text by printing the absolute value with a point, splitting it there and
 * rebuilding it with the style's separators and the sign.
 */
#include "platform/chart/number_text.h"

#include <algorithm>
#include <cmath>

namespace chart {

QString formatNumber(double value, int decimals, const NumberStyle& style) {
    if (!std::isfinite(value))
        return {};
    decimals = std::clamp(decimals, 0, 10);
    QString text = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Inserting from the right keeps the positions still to come valid: 1234567 gets its
    // separators at 4 and then at 1. A null separator turns grouping off.
    if (!style.groupSeparator.isNull())
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, style.groupSeparator);
    QString out = whole;
    if (!fraction.isEmpty())
        out += style.decimalSeparator + fraction;
    // A value that rounds to zero shows no minus sign.
    const bool negative = value < 0 && std::any_of(out.begin(), out.end(), [](QChar c) {
                              return c >= QLatin1Char('1') && c <= QLatin1Char('9');
                          });
    // With the default style and two decimals, -0.004 gives 0,00 and -0.006 gives -0,01.
    return negative ? QLatin1Char('-') + out : out;
}

QString formatPercent(double percent, const NumberStyle& style) {
    return formatNumber(percent, 1, style) + QLatin1Char('%');
}

} // namespace chart
