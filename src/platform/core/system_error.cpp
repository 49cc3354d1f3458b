/*
 * Turns error codes and caught exceptions into Polish text for the user. One table maps errno
 * values to short phrases, and systemErrorText looks them up for the other functions here as well
 * as for messages built elsewhere, such as writeFaultMessage. exceptionText tests the exception's
 * type from the most specific to the most general and ends in a generic message, so it gives a
 * text for whatever std::exception it receives.
 */
#include "platform/core/system_error.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <system_error>

namespace core {

namespace {

struct Known {
    int code;
    // UTF-8, without a capital or a full stop, because the phrase is set after a colon inside a
    // longer sentence.
    const char* text;
};

// The codes a program that reads tables and writes files meets, each once.
constexpr Known kKnown[] = {
    {ENOENT, "nie ma takiego pliku ani folderu"},
    {ENOTDIR, "część ścieżki nie jest folderem"},
    {EISDIR, "to jest folder, nie plik"},
    {EACCES, "brak uprawnień"},
    {EPERM, "brak uprawnień do tej operacji"},
    {EROFS, "dysk jest tylko do odczytu"},
    {ENOSPC, "brak miejsca na dysku"},
#ifdef EDQUOT
    {EDQUOT, "przekroczony przydział miejsca na dysku"},
#endif
    {EFBIG, "plik byłby za duży dla tego dysku"},
    {EBUSY, "plik jest zajęty przez inny program"},
#ifdef ETXTBSY
    {ETXTBSY, "plik jest zajęty przez inny program"},
#endif
    {EAGAIN, "plik jest zablokowany przez inny program"},
    {ENAMETOOLONG, "nazwa pliku jest za długa"},
    {EMFILE, "za dużo otwartych plików"},
    {ENFILE, "za dużo otwartych plików w systemie"},
    {EEXIST, "plik już istnieje"},
    {ENOTEMPTY, "folder nie jest pusty"},
    {EIO, "błąd odczytu lub zapisu na dysku"},
#ifdef ELOOP
    {ELOOP, "za dużo dowiązań w ścieżce"},
#endif
    {EXDEV, "pliku nie można przenieść na inny dysk"},
    {ENOMEM, "za mało pamięci"},
    {EINVAL, "niepoprawna nazwa lub operacja na pliku"},
    {ENXIO, "urządzenie jest niedostępne"},
    {ENODEV, "urządzenie jest niedostępne"},
#ifdef ESTALE
    {ESTALE, "plik na dysku sieciowym jest już niedostępny"},
#endif
#ifdef ETIMEDOUT
    {ETIMEDOUT, "dysk sieciowy nie odpowiada"},
#endif
#ifdef ENOTCONN
    {ENOTCONN, "połączenie z dyskiem sieciowym zostało przerwane"},
#endif
    {EINTR, "operacja została przerwana"},
    {EBADF, "plik nie jest otwarty"},
    {ESPIPE, "to nie jest zwykły plik"},
    {EPIPE, "odbiorca danych zakończył pracę"},
};

} // namespace

QString systemErrorText(int code) {
    for (const Known& known : kKnown) {
        if (known.code == code)
            return QString::fromUtf8(known.text);
    }
    // A code outside the table still gives a text: 9999 gives "błąd systemu nr 9999", and 0 is not
    // treated as success.
    return QStringLiteral("błąd systemu nr %1").arg(code);
}

// Call it straight after the failed call, on the same thread: a later library call may change
// errno.
QString lastSystemErrorText() {
    return systemErrorText(errno);
}

// A used-up quota counts as a full disk where the platform has that code; EFBIG does not.
bool isDiskFull(int code) {
#ifdef EDQUOT
    if (code == EDQUOT)
        return true;
#endif
    return code == ENOSPC;
}

QString exceptionText(const std::exception& fault) {
    if (const auto* user = dynamic_cast<const UserError*>(&fault))
        return user->message();
    if (dynamic_cast<const std::bad_alloc*>(&fault))
        return QStringLiteral("Za mało pamięci na tę operację: zamknij inne programy albo "
                              "zawęź dane.\t");
    if (dynamic_cast<const std::length_error*>(&fault))
        return QStringLiteral("Za dużo danych na tę operację: zawęź dane.\t");
    // Must come before the std::system_error test: filesystem_error derives from it, and the path
    // would be lost.
    if (const auto* file = dynamic_cast<const std::filesystem::filesystem_error*>(&fault)) {
        const QString path = QString::fromStdString(file->path1().string());
        return path.isEmpty() ? QStringLiteral("Błąd operacji na pliku: %1.\t")
                                    .arg(systemErrorText(file->code().value()))
                              : QStringLiteral("Błąd operacji na pliku %1: %2.\t")
                                    .arg(path, systemErrorText(file->code().value()));
    }
    // Only these categories are looked up as errno values. An ios_base::failure with
    // io_errc::stream has the value 1, which would otherwise read as EPERM on Linux.
    if (const auto* system = dynamic_cast<const std::system_error*>(&fault);
        system && (system->code().category() == std::generic_category() ||
                   system->code().category() == std::system_category()))
        return QStringLiteral("Błąd systemu: %1.\t").arg(systemErrorText(system->code().value()));
    return QStringLiteral("Nieoczekiwany błąd programu.\t");
}

// A UserError passed in keeps its message unchanged.
UserError asUserError(const std::exception& fault) {
    return UserError(exceptionText(fault));
}

} // namespace core
