#pragma once

#include <QString>
#include <stdexcept>

namespace stats {

// A request that cannot be computed as asked. The message is the Polish text the user is
// shown (message texts of the program end with a tab, as its boxes show them).
class StatError : public std::runtime_error {
public:
    enum class Kind {
        MissingDates, // a date of a period is empty: the focus goes back to the first date
        MonthRange,   // the month-by-month range gives no column, or too many
        Combination,  // options the criteria window never lets through together
    };

    StatError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind_(kind), message_(message) {}

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

} // namespace stats
