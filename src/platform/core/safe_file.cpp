#include "platform/core/safe_file.h"

#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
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

void SafeFile::takeSync() {
    if (!syncing_.valid())
        return;
    if (const int fault = syncing_.get(); fault != 0 && syncFault_ == 0)
        syncFault_ = fault;
}

void SafeFile::startWriteback() {
    file_.flush();
#ifdef __linux__
    const int fd = file_.handle();
    if (fd < 0)
        return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    // The file's journal and the disk's cache are then committed a step at a time, not all
    // at the commit (with whatever else waits in them by then).
    if (syncing_.valid() && syncing_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    takeSync();
    syncing_ = std::async(std::launch::async, [fd] { return ::fdatasync(fd) == 0 ? 0 : errno; });
#endif
}

void SafeFile::commit() {
    // A fault a sync met is this file's: a later sync need not report it again.
    takeSync();
    if (syncFault_ != 0) {
        file_.cancelWriting();
        throw UserError(
            cannotWriteMessage(path_, QString::fromLocal8Bit(std::strerror(syncFault_))));
    }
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
