/*
 * Checks, on real files in temporary folders, that a new file takes the old one's place whole or
 * not at all. SafeFile writes through a device and TempTarget hands out a path to write to; both
 * put the result in place at commit(), and destroyed without it they leave the old contents and
 * take their temporary file away. writeFileSafely does it all in one call. The later tests set
 * files' times back and see which leftovers the next TempTarget or removeStaleTemporaries deletes.
 * Folder listings include hidden files, since the temporary names begin with a dot.
 */
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that can't be opened reads as "<missing>", which keeps it apart from an empty one in a
// comparison.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Cuts an existing file to nothing first. QFile's destructor flushes and closes it, so the bytes
// can be read once the helper returns. A failed ASSERT_TRUE leaves this helper, not the test that
// called it.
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
}

TEST(SafeFile, AFileSentToTheDiskAsItIsWrittenKeepsEveryByteAndTheOldOneUntilTheCommit) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.csv");
    put(target, "old");
    core::SafeFile file(target);
    QByteArray expected;
    for (int part = 0; part < 3; ++part) {
        // Small writes stay in the device's buffer: the disk must get them too.
        const QByteArray bytes = QByteArray::number(part) + QByteArray(part * 70000, 'x') + ";";
        // The parts are 2, 70002 and 140002 bytes long: a digit, the filling and a semicolon.
        file.device().write(bytes);
        expected += bytes;
        file.startWriteback();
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
        // The inner scope ends the SafeFile without commit(), so its destructor has run before the
        // checks below.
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
    // Opening a FIFO for writing normally blocks until a reader comes, so a write that didn't look
    // first at what the target is could hang here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString sub = dir.filePath("folder");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));

    for (const QString& target : {link, fifo, sub}) {
        SCOPED_TRACE(target.toStdString());
        try {
            core::writeFileSafely(target, "listing");
            ADD_FAILURE() << "written";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().startsWith("Nie można zapisać pliku "));
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(target)));
        }
        // Here the constructor itself must refuse, before a temporary path is handed out.
        try {
            core::TempTarget temp(target);
            ADD_FAILURE() << "accepted";
        } catch (const UserError&) {
        }
    }
    EXPECT_EQ(readAll(victim), QByteArray("agency table"));
}

TEST(TempTarget, RenamesOnCommitAndCleansUpWhenAbandoned) {
    QTemporaryDir dir;
    const QString target = dir.filePath("zeszyt1.xlsx");
    put(target, "previous");
    {
        core::TempTarget temp(target);
        // A rename works only within one file system, so the temporary file has to lie in the
        // target's own folder.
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
    // 0500 lets the owner list and enter the folder but create nothing in it.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0500), 0);
    EXPECT_THROW(core::writeFileSafely(dir.filePath("x.csv"), "x"), UserError);
    // Without its write permission back, nothing left in the folder could be deleted when dir
    // goes.
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
}

} // namespace

namespace {

// Sets a file's (or a link's own) change time some hours back: left by a run before this one.
void makeOld(const QString& path) {
    // Entry 0 is the access time and entry 1 the modification time, both two hours back.
    // AT_SYMLINK_NOFOLLOW is needed for the link below, whose target doesn't exist: following it
    // would fail.
    const struct timespec times[2] = {{std::time(nullptr) - 7200, 0},
                                      {std::time(nullptr) - 7200, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW),
              0);
}

// What writes cut short leave is removed before the next write of the same file, and nothing
// else: not another program's file, not a file still being written, not one younger than the
// running program, not a link or a folder under such a name, not another user's file.
TEST(TempTarget, RemovesWhatAWriteCutShortLeftAndNothingElse) {
    QTemporaryDir dir;
    const QString target = dir.filePath("out.pdf");
    struct Case {
        const char* name;
        bool removed;
        const char* what;
    };
    // A marked name goes whatever file it was for. An unmarked one must be a dot, the target's
    // name in any letter case, a dot and six characters, so .OUT.PDF.zzzzzz goes and
    // .out.pdf.Ab3dE9x, with seven, stays.
    const Case cases[] = {
        {".out.pdf.talven-Ab3dE9", true, "left by a killed write"},
        {".zeszyt1.xlsx.talven-Ab3dE9", true, "left by a killed write of another file"},
        {".out.pdf.Ab3dE9", true, "left by an earlier version's killed write"},
        {".OUT.PDF.zzzzzz", true, "the same name in other letter case"},
        {".out.pdf.talven-Ab3dE", false, "five characters: not our pattern"},
        {".out.pdf.Ab3dE", false, "five characters: not our pattern"},
        {".out.pdf.Ab3dE9x", false, "seven characters: not our pattern"},
        {"out.pdf.Ab3dE9", false, "not hidden: not our pattern"},
        {".other.pdf.Ab3dE9", false, "unmarked, of a file we do not write"},
        {".org.chromium.Chromium.Ab3dE9", false, "another program's"},
    };
    for (const Case& c : cases) {
        put(dir.filePath(c.name), "left");
        makeOld(dir.filePath(c.name));
    }
    // The endings young1, link00, folder and nobody all fit the pattern, so it is the age, kind or
    // owner of these entries that must keep them.
    put(dir.filePath(".out.pdf.talven-young1"), "written after this program started");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath(".out.pdf.link00")));
    makeOld(dir.filePath(".out.pdf.link00"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(".out.pdf.folder"));
    makeOld(dir.filePath(".out.pdf.folder"));
    // Giving a file to another user takes root, so this case is left out of other runs.
    if (geteuid() == 0) {
        put(dir.filePath(".out.pdf.nobody"), "another user's");
        ASSERT_EQ(
            chown(QFile::encodeName(dir.filePath(".out.pdf.nobody")).constData(), 65534, 65534), 0);
        makeOld(dir.filePath(".out.pdf.nobody"));
    }
    {
        // A write under way in another program holds its temporary file locked.
        std::optional<core::TempTarget> running;
        running.emplace(target);
        const QString busy = running->tempPath();
        // With its time set back, the file can't be kept for being young; the lock has to do it.
        makeOld(busy);
        {
            core::TempTarget next(target);
            next.commit();
        }
        EXPECT_TRUE(QFileInfo::exists(busy)) << "a running write's file was removed";
    }
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(c.name)), !c.removed) << c.what;
    QStringList kept{".out.pdf.talven-young1", ".out.pdf.folder"};
    if (geteuid() == 0)
        kept << ".out.pdf.nobody";
    for (const QString& name : kept)
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    // exists() follows a link and would be false for this one, which points at nothing, so the
    // link itself is asked for.
    EXPECT_TRUE(QFileInfo(dir.filePath(".out.pdf.link00")).isSymLink());
}

// At start a program clears the folders it writes, by the names it writes there.
TEST(TempTarget, StartUpClearsTheWrittenFoldersByTheirNames) {
    QTemporaryDir dir;
    for (const char* name :
         {".Wykres 20240101-101010.xlsx.a1B2c3", ".Charts.html.Q9w8E7", ".notes.txt.a1B2c3"}) {
        put(dir.filePath(name), "left");
        makeOld(dir.filePath(name));
    }
    // The patterns are held against the name inside the temporary one: .Wykres
    // 20240101-101010.xlsx.a1B2c3 stands for Wykres 20240101-101010.xlsx, which fits Wykres
    // *.xlsx. No pattern fits notes.txt, so its leftover stays.
    core::removeStaleTemporaries({{dir.path(), {"Charts.html", "Wykres *.xlsx"}}});
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{".notes.txt.a1B2c3"});
}

} // namespace
