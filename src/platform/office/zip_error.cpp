/*
 * Turns a libzip error into a message for the user, preferring the system's own reason where the
 * error carries one and otherwise choosing by the libzip code.
 */
#include "platform/office/zip_error.h"

#include "platform/core/system_error.h"

#include <cerrno>

namespace office {

QString zipErrorText(const zip_error_t* error) {
    // A null error counts as an internal one and ends in the default case, which shows its number.
    const int code = error ? zip_error_code_zip(error) : ZIP_ER_INTERNAL;
    // Comes before the switch because errno says more than the libzip code, which may only tell
    // that opening or reading failed.
    if (error && zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
        return core::systemErrorText(zip_error_code_system(error));
    switch (code) {
    case ZIP_ER_NOENT:
        return core::systemErrorText(ENOENT);
    case ZIP_ER_MEMORY:
        return core::systemErrorText(ENOMEM);
    case ZIP_ER_NOZIP:
        return QStringLiteral("to nie jest dokument .docx (plik ZIP)");
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_EOF:
        return QStringLiteral("plik jest uszkodzony");
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("plik jest zapisany w nieobsługiwanej postaci");
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("plik jest zabezpieczony hasłem");
    case ZIP_ER_RDONLY:
        return core::systemErrorText(EROFS);
    default:
        return QStringLiteral("błąd archiwum ZIP nr %1").arg(code);
    }
}

} // namespace office
