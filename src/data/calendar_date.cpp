/*
 * Formats a date as ten characters; an invalid one keeps the dots and that width.
 */
#include "data/calendar_date.h"

namespace data {

QString calendarDateText(const QDate& date) {
    if (!date.isValid())
        return QStringLiteral("  .  .    ");
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2)
        .arg(date.month(), 2)
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

} // namespace data
