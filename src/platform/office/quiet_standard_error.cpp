/*
 * Points descriptor 2 at the null device while the object lives and restores it afterwards, in one
 * version for Windows and one for POSIX systems.
 */
#include "platform/office/quiet_standard_error.h"

#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace office {

#ifdef _WIN32

QuietStandardError::QuietStandardError() {
    // Text buffered before this point still belongs on the real standard error.
    std::fflush(stderr);
    const int nowhere = _open("NUL", _O_WRONLY);
    if (nowhere < 0)
        return;
    saved_ = _dup(2);
    if (saved_ >= 0)
        _dup2(nowhere, 2);
    _close(nowhere);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0)
        return;
    // What was buffered meanwhile has to go to the null device before the descriptor is switched
    // back.
    std::fflush(stderr);
    _dup2(saved_, 2);
    _close(saved_);
}

#else

QuietStandardError::QuietStandardError() {
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    // The copy gets descriptor 3 or higher and is not inherited across exec.
    saved_ = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0)
        ::dup2(nowhere, 2);
    ::close(nowhere);
}

QuietStandardError::~QuietStandardError() {
    if (saved_ < 0)
        return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
}

#endif

} // namespace office
