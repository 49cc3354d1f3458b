#pragma once

#include "platform/core/user_error.h"

#include <QString>
#include <exception>

// The one place where what the system says about a failed call becomes Polish: the system's
// own texts (strerror, Qt's errorString) are English on most machines and never reach a user.
namespace core {

// The Polish text of a system error code (errno), in lower case and without a full stop, to
// follow "Nie można zapisać pliku X: ". A code without a text of its own gets its number.
// On Windows the C runtime's errno values are the same; a GetLastError code must be turned
// into one first (_doserrno / the CRT's mapping).
QString systemErrorText(int code);

// The text of the code the last failed system call left in errno.
QString lastSystemErrorText();

// A full disk or a used-up quota: the user must free space, not look for a damaged file.
bool isDiskFull(int code);

// A fault that is no UserError (the standard library's, a library's) as a Polish text:
// memory that ran out, a system error by its code, anything else as an unexpected fault
// naming nothing of the library's own English.
QString exceptionText(const std::exception& fault);

// The same fault as a UserError, for the boundary where every fault must be one.
UserError asUserError(const std::exception& fault);

} // namespace core
