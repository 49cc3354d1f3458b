#pragma once

#include <QString>
#include <stdexcept>

// The one error type a window catches and shows: its message is Polish text ready for a
// message box. The table engine's, the statistics', the listings' and SQL faults derive from it.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};
