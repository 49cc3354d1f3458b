#pragma once

#include "stats/stat_error.h"

#include <QDate>
#include <QString>
#include <optional>

namespace stats {

// A period whose last day comes before its first day.
struct DateRangeFault {
    WhichPeriod period = WhichPeriod::First;
    QDate from, to;

    // The three lines: "Niepoprawny zakres dat.", the two dates, "Proszę poprawić daty."
    QString message() const;
};

// The title of the box that shows a DateRangeFault.
inline const QString kDateRangeTitle = QStringLiteral("UWAGA");

// The range test of one period: a fault when both days are given and the last precedes the
// first. An empty day is no date and is never a fault here.
std::optional<DateRangeFault> dateRangeFault(const QDate& from, const QDate& to,
                                             WhichPeriod period);

} // namespace stats
