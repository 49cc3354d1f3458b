#pragma once

#include "platform/core/user_error.h"

#include <QString>

namespace stats {

// The periods of a request: the first (or only) one, and the second one of a comparison.
enum class WhichPeriod { First, Second };

// A request that cannot be computed as asked. The message is the Polish text the user is
// shown (message texts of the program end with a tab, as its boxes show them).
class StatError : public UserError {
public:
    enum class Kind {
        MissingDates, // a date of a period is empty: the focus goes back to the first date
        DateRange,    // a period whose last day precedes its first day
        MonthRange,   // the month-by-month range gives too many columns
        Combination,  // options the criteria window never lets through together
    };

    StatError(Kind kind, const QString& message, WhichPeriod period = WhichPeriod::First)
        : UserError(message), kind_(kind), period_(period) {}

    Kind kind() const { return kind_; }
    // The period whose dates are refused (MissingDates, DateRange).
    WhichPeriod period() const { return period_; }

private:
    Kind kind_;
    WhichPeriod period_;
};

} // namespace stats
