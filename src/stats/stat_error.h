#pragma once

#include "platform/core/user_error.h"

#include <QString>

namespace stats {

// A request that cannot be computed as asked. The message is the Polish text the user is
// shown (message texts of the program end with a tab, as its boxes show them).
class StatError : public UserError {
public:
    enum class Kind {
        MissingDates, // a date of a period is empty: the focus goes back to the first date
        MonthRange,   // the month-by-month range gives no column, or too many
        Combination,  // options the criteria window never lets through together
    };

    StatError(Kind kind, const QString& message) : UserError(message), kind_(kind) {}

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace stats
