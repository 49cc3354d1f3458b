/*
 * Finds a period that ends before it starts and words the warning.
 */
#include "stats/date_range.h"

#include "platform/table/environment.h"

namespace stats {

QString DateRangeFault::message() const {
    return QStringLiteral("Niepoprawny zakres dat.\r\n%1 - %2\r\nProszę poprawić daty.")
        .arg(table::Environment::formatDate(from), table::Environment::formatDate(to));
}

std::optional<DateRangeFault> dateRangeFault(const QDate& from, const QDate& to,
                                             WhichPeriod period) {
    // Equal days pass. A null QDate sorts before every valid one, so an empty `to` must be
    // excluded first.
    if (from.isValid() && to.isValid() && to < from)
        return DateRangeFault{period, from, to};
    return std::nullopt;
}

} // namespace stats
