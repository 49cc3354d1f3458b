#include "platform/table/regular_file.h"

#include "platform/core/system_error.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace table {

QString notRegularFileReason() {
    return QStringLiteral("to nie jest zwykły plik");
}

#ifdef Q_OS_UNIX

namespace {

QString systemReason() {
    return core::lastSystemErrorText();
}

} // namespace

QString openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return systemReason();
    if (!S_ISREG(info.st_mode))
        return notRegularFileReason();
    // Without blocking, and checked again on the open file: the name may have been replaced
    // by a FIFO between the two looks.
    const int access = (mode & QIODevice::WriteOnly) ? O_RDWR : O_RDONLY;
    const int fd = ::open(name.constData(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return systemReason();
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegularFileReason();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        const QString reason = systemReason();
        ::close(fd);
        return reason;
    }
    return {};
}

#else

// Windows has no FIFOs on the file system; a folder or a device is told apart by its info.
QString openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return notRegularFileReason();
    file.setFileName(path);
    if (!file.open(mode))
        return core::lastSystemErrorText();
    return {};
}

#endif

} // namespace table
