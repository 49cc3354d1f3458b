#include "platform/core/safe_file.h"

#include "platform/core/process_start.h"
#include "platform/core/system_error.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace core {

namespace {

constexpr int kRandomLength = 6;

QString randomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < kRandomLength; ++i)
        out += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
    return out;
}

// Ours by its mark, whatever file it stood for.
bool isOurTemporary(const QString& entry) {
    static const QRegularExpression form(QStringLiteral("^\\..+\\.talven-[A-Za-z0-9]{6}$"));
    return form.match(entry).hasMatch();
}

// Left by an earlier version, which marked nothing: ".<name>.XXXXXX" of a name we write.
bool isUnmarkedTemporaryOf(const QString& entry, const QRegularExpression& name) {
    static const QRegularExpression form(QStringLiteral("^\\.(.+)\\.[A-Za-z0-9]{6}$"));
    const auto match = form.match(entry);
    return match.hasMatch() && name.match(match.captured(1)).hasMatch();
}

#ifdef Q_OS_UNIX

// Removes one stale temporary file: only a regular file of ours, older than this process,
// that no running write holds locked.
void removeWhenStale(const QString& path, double startedAt) {
    const QByteArray name = QFile::encodeName(path);
    struct stat seen {};
    if (::lstat(name.constData(), &seen) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != ::geteuid())
        return;
    const double changed =
        static_cast<double>(seen.st_mtim.tv_sec) + static_cast<double>(seen.st_mtim.tv_nsec) / 1e9;
    if (changed >= startedAt)
        return;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat opened {};
    // The lock of a running write makes this fail: its file is left alone.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        opened.st_dev == seen.st_dev && opened.st_ino == seen.st_ino)
        ::unlink(name.constData());
    ::close(fd);
}

#else

// Windows: a file being written is open without delete sharing, so removing it fails.
void removeWhenStale(const QString& path, double startedAt) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() ||
        info.lastModified().toMSecsSinceEpoch() / 1000.0 >= startedAt)
        return;
    QFile::remove(path);
}

#endif

QString notRegularReason(const QFileInfo& info) {
    return info.isDir() ? QStringLiteral("to jest folder, nie plik")
                        : QStringLiteral("to nie jest zwykły plik");
}

} // namespace

QString cannotWriteMessage(const QString& path, const QString& reason) {
    QString text = QStringLiteral("Nie można zapisać pliku %1").arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text + QStringLiteral(".\t");
}

QString writeFaultMessage(const QString& path, int code) {
    return cannotWriteMessage(path, systemErrorText(code));
}

int writeFault(int code, const QString& path) {
    switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
    case EIO:
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
    case EMFILE:
    case ENFILE:
        return code;
    default:
        break;
    }
    constexpr qint64 kNextToNothing = 1 << 20;
    const QStorageInfo disk(QFileInfo(path).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < kNextToNothing)
        return ENOSPC;
    return 0;
}

void checkWriteTarget(const QString& path) {
    const QFileInfo info(path);
    // A link is refused whether it points at a file, at nothing or at a folder.
    if (info.isSymLink())
        throw UserError(
            cannotWriteMessage(path, QStringLiteral("to jest dowiązanie do innego pliku")));
    if (info.exists() && !info.isFile())
        throw UserError(cannotWriteMessage(path, notRegularReason(info)));
}

TempTarget::TempTarget(const QString& path) : path_(path) {
    checkWriteTarget(path);
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    removeStaleTemporaries({{folder, {info.fileName()}}});
    for (int attempt = 0;; ++attempt) {
        temp_ = folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".talven-") +
                randomSuffix();
#ifdef Q_OS_UNIX
        // Created new, never through a name that exists (a link planted under it).
        const int fd = ::open(QFile::encodeName(temp_).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const int fault = errno;
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB); // held until the file is renamed or removed
            file_.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered,
                       QFileDevice::AutoCloseHandle);
            break;
        }
#else
        // Windows: a file open without delete sharing (Qt's default) is locked the same way.
        file_.setFileName(temp_);
        if (file_.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered))
            break;
        const int fault = QFileInfo::exists(temp_) ? EEXIST : errno;
#endif
        if (fault != EEXIST || attempt >= 100)
            throw UserError(writeFaultMessage(path, fault));
    }
    // A temporary file is private to its owner; the renamed file keeps what the target had,
    // or what a new file of the user gets.
    file_.setPermissions(info.exists() ? info.permissions()
                                       : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                             QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

TempTarget::~TempTarget() {
    if (committed_)
        return;
    file_.close();
    QFile::remove(temp_);
}

void TempTarget::commit() {
    // The link check again: the target may have been replaced while we wrote.
    checkWriteTarget(path_);
#ifdef Q_OS_UNIX
    // What a library wrote by name is on the disk before the name changes; a full disk on a
    // file system that reserves space late says so here.
    if (::fdatasync(file_.handle()) != 0)
        throw UserError(writeFaultMessage(path_, errno));
#else
    file_.flush();
#endif
    // rename(2) replaces the target in one step; QFile::rename would refuse an existing one.
    // On Windows this needs MoveFileEx with MOVEFILE_REPLACE_EXISTING.
    if (std::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(path_).constData()) !=
        0)
        throw UserError(writeFaultMessage(path_, errno));
    committed_ = true;
    file_.close();
}

// Writes to the temporary file through a buffer of its own, so that many small writes cost
// few system calls, and keeps the cause of the first write that failed.
class SafeFile::Device : public QIODevice {
public:
    explicit Device(QFile& file) : file_(file) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    int fault() const { return fault_; }
    // Puts what the buffer holds into the file; false after a failed write.
    bool drain() {
        if (fault_ == 0 && !buffer_.isEmpty())
            put(buffer_.constData(), buffer_.size());
        buffer_.clear();
        return fault_ == 0;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (fault_ != 0)
            return -1;
        if (buffer_.size() + size > kBuffer) {
            if (!drain())
                return -1;
            if (size > kBuffer)
                return put(data, size) ? size : -1;
        }
        buffer_.append(data, size);
        return size;
    }

private:
    static constexpr qint64 kBuffer = 1 << 16;

    bool put(const char* data, qint64 size) {
        errno = 0;
        if (file_.write(data, size) != size)
            fault_ = errno != 0 ? errno : EIO;
        return fault_ == 0;
    }

    QFile& file_;
    QByteArray buffer_;
    int fault_ = 0;
};

SafeFile::SafeFile(const QString& path)
    : target_(path), device_(std::make_unique<Device>(target_.file())) {}

SafeFile::~SafeFile() {
    if (syncing_.valid())
        syncing_.wait();
}

QIODevice& SafeFile::device() {
    return *device_;
}

void SafeFile::takeSync() {
    if (!syncing_.valid())
        return;
    if (const int fault = syncing_.get(); fault != 0 && syncFault_ == 0)
        syncFault_ = fault;
}

void SafeFile::startWriteback() {
    if (!device_->drain())
        return;
#ifdef __linux__
    const int fd = target_.file().handle();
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
    device_->drain();
    if (const int fault = device_->fault() != 0 ? device_->fault() : syncFault_; fault != 0)
        throw UserError(writeFaultMessage(target_.target(), fault));
    target_.commit();
}

int SafeFile::writeFault() {
    device_->drain();
    return device_->fault();
}

bool hasTemporaryFile(const QString& path) {
    const QFileInfo info(path);
    const QString prefix = u'.' + info.fileName() + QStringLiteral(".talven-");
    const QStringList entries =
        info.dir().entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    return std::any_of(entries.begin(), entries.end(), [&](const QString& entry) {
        return entry.size() == prefix.size() + kRandomLength && entry.startsWith(prefix) &&
               isOurTemporary(entry);
    });
}

void writeFileSafely(const QString& path, const QByteArray& bytes) {
    SafeFile file(path);
    file.device().write(bytes);
    file.commit();
}

bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists()) {
        std::error_code error;
        return std::filesystem::equivalent(
                   std::filesystem::path(QFile::encodeName(a).toStdString()),
                   std::filesystem::path(QFile::encodeName(b).toStdString()), error) &&
               !error;
    }
    // A name not there yet: its folder resolved, then the name.
    auto resolved = [](const QFileInfo& info) {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
    };
    return resolved(first) == resolved(second);
}

void removeStaleTemporaries(const std::vector<WrittenFolder>& folders) {
    const double startedAt = processStartTime();
    for (const WrittenFolder& written : folders) {
        if (written.folder.isEmpty())
            continue;
        QString names;
        for (const QString& name : written.names)
            names += (names.isEmpty() ? QString() : QStringLiteral("|")) +
                     QRegularExpression::wildcardToRegularExpression(
                         name, QRegularExpression::UnanchoredWildcardConversion);
        const QRegularExpression name(QStringLiteral("^(?:%1)$").arg(names),
                                      QRegularExpression::CaseInsensitiveOption);
        const QDir dir(written.folder);
        const QStringList entries =
            dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& entry : entries) {
            if (isOurTemporary(entry) || (!names.isEmpty() && isUnmarkedTemporaryOf(entry, name)))
                removeWhenStale(dir.absoluteFilePath(entry), startedAt);
        }
    }
}

} // namespace core
