#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSaveFile>
#include <QString>
#include <future>

// Every file the programs write is written under a temporary name in its target folder and
// renamed over the target only once it is complete, so a failed write (full disk, a crash)
// never leaves a half-written file or destroys the old one. A target that exists and is not a
// regular file (a symbolic link, a FIFO, a directory) is refused before anything is written:
// writing through a link would replace whatever it points at.
namespace core {

// Throws UserError naming the file when `path` exists and is not a regular file.
void checkWriteTarget(const QString& path);

// A file written through a QIODevice; commit() renames it over the target.
class SafeFile {
public:
    explicit SafeFile(const QString& path); // throws UserError when it cannot be opened
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    QIODevice& device() { return file_; }
    // Starts putting what was written so far on the disk without waiting for it: the commit
    // waits until the whole file is there, which for a large file written over seconds is
    // then mostly done. What is on the disk is also made to stay there (synced) on a thread
    // of its own, one sync at a time, so the commit's own sync finds little left to do. A
    // hint only; a failed write, or a failed sync, still shows in commit().
    void startWriteback();
    // Throws UserError naming the file when the data could not be written or renamed.
    void commit();

private:
    void takeSync();

    QString path_;
    QSaveFile file_;
    int syncFault_ = 0; // errno of a sync that failed
    // The sync under way, giving its errno (0: synced). Last, so it ends before the file
    // closes.
    std::future<int> syncing_;
};

// For libraries that write a file by name: a temporary path in the target's folder, renamed
// over the target by commit(); removed by the destructor when never committed.
class TempTarget {
public:
    explicit TempTarget(const QString& path); // throws UserError (see checkWriteTarget)
    ~TempTarget();
    TempTarget(const TempTarget&) = delete;
    TempTarget& operator=(const TempTarget&) = delete;

    const QString& tempPath() const { return temp_; }
    const QString& target() const { return path_; }
    void commit(); // throws UserError naming the file

private:
    QString path_;
    QString temp_;
    bool committed_ = false;
};

// Writes the bytes as one SafeFile.
void writeFileSafely(const QString& path, const QByteArray& bytes);

// The Polish message for a file that could not be written.
QString cannotWriteMessage(const QString& path, const QString& reason = {});

} // namespace core
