#pragma once

#include "platform/core/user_error.h"

#include <QString>

namespace table {

// A table that cannot be read or written as asked. The message names the file and the fault
// in Polish, ready to be shown to the user.
class TableError : public UserError {
public:
    using UserError::UserError;
};

} // namespace table
