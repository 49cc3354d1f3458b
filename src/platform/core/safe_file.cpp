#include "platform/core/safe_file.h"

#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#ifdef __linux__
#include <fcntl.h>
#endif

namespace core {

QString cannotWriteMessage(const QString& path, const QString& reason) {
    QString text = QStringLiteral("Nie można zapisać pliku %1").arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text + QStringLiteral(".\t");
}

void checkWriteTarget(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink())
        throw UserError(
            cannotWriteMessage(path, QStringLiteral("to jest dowiązanie do innego pliku")));
    if (info.exists() && !info.isFile())
        throw UserError(cannotWriteMessage(path, QStringLiteral("to nie jest zwykły plik")));
}

SafeFile::SafeFile(const QString& path) : path_(path), file_(path) {
    checkWriteTarget(path);
    file_.setDirectWriteFallback(false);
    if (!file_.open(QIODevice::WriteOnly))
        throw UserError(cannotWriteMessage(path, file_.errorString()));
}

void SafeFile::startWriteback() {
    file_.flush();
#ifdef __linux__
    if (const int fd = file_.handle(); fd >= 0)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

void SafeFile::commit() {
    // The link check again: the target may have been replaced while we wrote.
    checkWriteTarget(path_);
    if (!file_.commit())
        throw UserError(cannotWriteMessage(path_, file_.errorString()));
}

void writeFileSafely(const QString& path, const QByteArray& bytes) {
    SafeFile file(path);
    if (file.device().write(bytes) != bytes.size())
        throw UserError(cannotWriteMessage(path, file.device().errorString()));
    file.commit();
}

TempTarget::TempTarget(const QString& path) : path_(path) {
    checkWriteTarget(path);
    const QFileInfo info(path);
    // Reserve a unique name beside the target; the library then writes it by name.
    QTemporaryFile reserve(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                           QStringLiteral(".XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw UserError(cannotWriteMessage(path, reserve.errorString()));
    temp_ = reserve.fileName();
    // A temporary file is private to its owner; the renamed file keeps what the target had,
    // or what a new file of the user gets.
    reserve.setPermissions(info.exists() ? info.permissions()
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

TempTarget::~TempTarget() {
    if (!committed_)
        QFile::remove(temp_);
}

void TempTarget::commit() {
    checkWriteTarget(path_);
    // rename(2) replaces the target in one step; QFile::rename would refuse an existing one.
    // On Windows this needs MoveFileEx with MOVEFILE_REPLACE_EXISTING.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(path_).constData()) !=
        0)
        throw UserError(cannotWriteMessage(path_, QString::fromLocal8Bit(std::strerror(errno))));
    committed_ = true;
}

} // namespace core
