#pragma once

#include <QString>
#include <stdexcept>

namespace table {

// A table that cannot be read or written as asked. The message names the file and the fault
// in Polish, ready to be shown to the user.
class TableError : public std::runtime_error {
public:
    explicit TableError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace table
