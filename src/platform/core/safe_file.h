#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <vector>

// Every file the programs write is written under a temporary name in its target folder and
// renamed over the target only once it is complete, so a failed write (full disk, a crash)
// never leaves a half-written file or destroys the old one. A target that exists and is not a
// regular file (a symbolic link, even one pointing at nothing, a FIFO, a device, a folder) is
// refused before anything is written: writing through a link would replace whatever it points
// at, and a dangling one would create its target.
//
// The temporary file is ".<name>.talven-XXXXXX" beside the target, created new (never through a
// name that exists) and locked while it is written, so a program that starts later can tell a
// file left by a write cut short (a kill, a power cut) from one being written now.
namespace core {

// Throws UserError naming the file when `path` exists and is not a regular file.
void checkWriteTarget(const QString& path);

// A temporary file beside the target, renamed over it by commit(); removed when never
// committed. Libraries that write a file by name write tempPath(); our own writers write
// through file(). Stale temporary files of the same target are removed first.
class TempTarget {
public:
    explicit TempTarget(const QString& path); // throws UserError naming the target
    ~TempTarget();
    TempTarget(const TempTarget&) = delete;
    TempTarget& operator=(const TempTarget&) = delete;

    const QString& tempPath() const { return temp_; }
    const QString& target() const { return path_; }
    // The temporary file, open for reading and writing without a buffer.
    QFile& file() { return file_; }
    // Puts the file on the disk and renames it over the target; throws UserError naming the
    // target (a full disk says so).
    void commit();

private:
    QString path_;
    QString temp_;
    QFile file_;
    bool committed_ = false;
};

// A file written through a QIODevice; commit() renames it over the target. A write that fails
// is remembered with its cause and reported by commit().
class SafeFile {
public:
    explicit SafeFile(const QString& path); // throws UserError when it cannot be opened
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    QIODevice& device();
    // The temporary file's name, for a library that rewrites the file by name.
    const QString& tempPath() const { return target_.tempPath(); }
    // Starts putting what was written so far on the disk without waiting for it: the commit
    // waits until the whole file is there, which for a large file written over seconds is
    // then mostly done. What is on the disk is also made to stay there (synced) on a thread
    // of its own, one sync at a time, so the commit's own sync finds little left to do. A
    // hint only; a failed write, or a failed sync, still shows in commit().
    void startWriteback();
    // Throws UserError naming the file when the data could not be written or renamed.
    void commit();
    // The system error of the first write that failed so far (0: none).
    int writeFault();

private:
    void takeSync();

    class Device;
    TempTarget target_;
    std::unique_ptr<Device> device_;
    int syncFault_ = 0; // errno of a sync that failed
    // The sync under way, giving its errno (0: synced). Last, so it ends before the file
    // closes.
    std::future<int> syncing_;
};

// True when the two names are one file: by device and inode when both exist (a hard link, a
// folder reached another way), else by their paths with links resolved.
bool sameFile(const QString& a, const QString& b);

// True while a temporary file of `path` lies beside it: a write to that name under way (or
// one cut short and not cleared yet).
bool hasTemporaryFile(const QString& path);

// Writes the bytes as one SafeFile.
void writeFileSafely(const QString& path, const QByteArray& bytes);

// The Polish message for a file that could not be written.
QString cannotWriteMessage(const QString& path, const QString& reason = {});
// The same with the cause a system error code gives (a full disk, no rights...).
QString writeFaultMessage(const QString& path, int code);

// The system error behind a write that a library reported without one: `code` (errno after
// the library's call) when it is a cause of a failed write, else a full disk when the disk
// of `path` has next to no room left, else 0.
int writeFault(int code, const QString& path);

// A folder a program writes and the names it writes there (file names, or patterns with '*'
// such as "Wykres *.xlsx").
struct WrittenFolder {
    QString folder;
    QStringList names;
};

// Removes what writes cut short left in the folders: our temporary files of any name
// (".<name>.talven-XXXXXX"), and the unmarked ".<name>.XXXXXX" files earlier versions left, of
// the names given. Only regular files of this user, older than this process and locked by no
// running write; nothing else is touched, and a file that cannot be removed stays.
void removeStaleTemporaries(const std::vector<WrittenFolder>& folders);

} // namespace core
