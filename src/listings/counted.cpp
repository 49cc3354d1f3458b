/*
 * Groups a count's digits by thousands and picks the Polish noun form that goes with it.
 */
#include "listings/counted.h"

namespace listings {

QString groupedNumber(std::int64_t n) {
    QString digits = QString::number(n < 0 ? -n : n);
    // Works from the right with the sign still off, so -100 gets no blank after its minus.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

QString counted(std::int64_t n, const char* one, const char* few, const char* many) {
    const std::int64_t units = (n < 0 ? -n : n) % 10;
    const std::int64_t tens = (n < 0 ? -n : n) % 100;
    // 22 takes `few` by its units; 12 is held back by its tens and takes `many`, as do 0 and 21.
    const char* noun = n == 1                                                    ? one
                       : units >= 2 && units <= 4 && !(tens >= 12 && tens <= 14) ? few
                                                                                 : many;
    return groupedNumber(n) + QLatin1Char(' ') + QString::fromUtf8(noun);
}

} // namespace listings
