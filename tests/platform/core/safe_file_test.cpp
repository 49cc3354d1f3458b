/*
 * Tests writing a file so that its target holds either the old contents or the complete new ones.
 * writeFileSafely() does it in one call, SafeFile gives a device to write to in parts, and
 * TempTarget gives a path for other code to write. The last two replace the target only on
 * commit(); destroyed without it, they remove their temporary file. Each test works in its own
 * temporary folder and looks at both the target and what else is left beside it.
 */
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The marker makes a file that cannot be opened differ from an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The file is closed on return, so the bytes are on hand for the next reader. ASSERT needs a
// function that returns void.
void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(SafeFile, ReplacesTheTargetAndLeavesNoTemporaryFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    put(target, "old");
    core::writeFileSafely(target, "new contents");
    EXPECT_EQ(readAll(target), QByteArray("new contents"));
    // Hidden files are listed too, so a temporary file whose name starts with a dot would also be
    // found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

TEST(SafeFile, AFileSentToTheDiskAsItIsWrittenKeepsEveryByteAndTheOldOneUntilTheCommit) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    put(target, "old");
    core::SafeFile file(target);
    QByteArray expected;
    // The parts are 2, 70002 and 140002 bytes long, so both a tiny write and large ones come
    // before a startWriteback().
    for (int part = 0; part < 3; ++part) {
        // Small writes stay in the device's buffer: the disk must get them too.
        const QByteArray bytes = QByteArray::number(part) + QByteArray(part * 70000, 'x') + ";";
        file.device().write(bytes);
        expected += bytes;
        file.startWriteback();
        // Until commit() a reader of the target must still get the old contents, however much has
        // been sent to the disk.
        EXPECT_EQ(readAll(target), QByteArray("old"));
    }
    file.commit();
    EXPECT_EQ(readAll(target), expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

// A file sent to the disk and dropped before its commit (a failed run) changes nothing.
TEST(SafeFile, AFileSentToTheDiskButNeverCommittedLeavesTheOldOne) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    put(target, "old");
    {
        core::SafeFile file(target);
        for (int part = 0; part < 4; ++part) {
            file.device().write(QByteArray(300000, 'x'));
            file.startWriteback();
        }
    }
    EXPECT_EQ(readAll(target), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

TEST(SafeFile, RefusesTargetsThatAreNotRegularFilesAndLeavesWhatTheyPointAt) {
    QTemporaryDir dir;
    const QString victim = dir.filePath("pol.dbf");
    put(victim, "agency table");
    const QString link = dir.filePath("YY.DBF");
    ASSERT_TRUE(QFile::link(victim, link));
    const QString fifo = dir.filePath("fifo");
    // Opening a pipe for writing can block until something reads from it, so the kind of target
    // has to be checked before it is opened.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sub = dir.filePath("folder");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    // Each target is tried both ways, and reaching ADD_FAILURE means that nothing was thrown.
    // TempTarget has to refuse in its constructor, before anyone writes to its path.
    for (const QString& target : {link, fifo, sub}) {
        SCOPED_TRACE(target.toStdString());
        try {
            core::writeFileSafely(target, "listing");
            ADD_FAILURE() << "written";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().startsWith("Nie można zapisać pliku "));
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(target)));
        }
        try {
            core::TempTarget temp(target);
            ADD_FAILURE() << "accepted";
        } catch (const UserError&) {
        }
    }
    // Writing through the link would have replaced the table it points to.
    EXPECT_EQ(readAll(victim), QByteArray("agency table"));
}

TEST(TempTarget, RenamesOnCommitAndCleansUpWhenAbandoned) {
    QTemporaryDir dir;
    const QString target = dir.filePath("zeszyt1.xlsx");
    put(target, "previous");
    {
        core::TempTarget temp(target);
        // The temporary file lies in the target's own folder, since a rename can replace a file in
        // one step only within one file system.
        EXPECT_TRUE(QFileInfo(temp.tempPath()).absolutePath() == QFileInfo(target).absolutePath());
        put(temp.tempPath(), "half");
        // never committed: the previous file stays, the temporary goes
    }
    EXPECT_EQ(readAll(target), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    {
        core::TempTarget temp(target);
        put(temp.tempPath(), "complete");
        temp.commit();
    }
    EXPECT_EQ(readAll(target), QByteArray("complete"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(SafeFile, AFolderThatCannotBeWrittenIsAMessageNotACrash) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir dir;
    // Mode 0500 lets the owner list and enter the folder but not create files in it. Root is not
    // held by this, hence the skip above.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
    EXPECT_THROW(core::writeFileSafely(dir.filePath("x.csv"), "x"), UserError);
    // Gives write access back, so that QTemporaryDir can also delete anything left inside.
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

} // namespace
