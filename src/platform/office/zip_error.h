#pragma once

#include <QString>
#include <zip.h>

namespace office {

// A fault of libzip in Polish (its own texts are English): a system error by its code, the
// others by what they mean for the user's file.
QString zipErrorText(const zip_error_t* error);

} // namespace office
