// What a kill leaves: temporary files of a write cut short. Both programs and ridarud-cli
// clear them from the folders they write when they start, and nothing else: not another
// program's file, not one younger than the program, not one a running write holds locked.
#include "cli_agency.h"
#include "support/user_folders.h"

#include <QElapsedTimer>
#include <QThread>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cli_agency::Agency;

void put(const QString& path, const QByteArray& bytes = "left by a killed write") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Some hours back (a file of an earlier run), or ahead (one written since the program started).
void changedAt(const QString& path, std::time_t then) {
    const struct timespec times[2] = {{then, 0}, {then, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}
void makeOld(const QString& path) {
    changedAt(path, std::time(nullptr) - 7200);
}

// The files a kill left in each folder a program writes, the files it must keep, and one
// held by a write still running in another program.
class Left {
public:
    void stale(const QString& path) {
        put(path);
        makeOld(path);
        stale_ << path;
    }
    void kept(const QString& path, bool old = true) {
        put(path);
        changedAt(path, std::time(nullptr) + (old ? -7200 : 3600));
        kept_ << path;
    }
    // Locked as a running write holds its temporary file, for as long as this lives.
    void running(const QString& path) {
        kept(path);
        lock_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(lock_, 0);
        ASSERT_EQ(::flock(lock_, LOCK_EX | LOCK_NB), 0);
    }
    ~Left() {
        if (lock_ >= 0)
            ::close(lock_);
    }
    bool cleared() const {
        for (const QString& path : stale_) {
            if (QFileInfo::exists(path))
                return false;
        }
        return true;
    }
    void expectAsIt() const {
        for (const QString& path : stale_)
            EXPECT_FALSE(QFileInfo::exists(path)) << "left: " << path.toStdString();
        for (const QString& path : kept_)
            EXPECT_TRUE(QFileInfo::exists(path)) << "removed: " << path.toStdString();
    }

private:
    QStringList stale_, kept_;
    int lock_ = -1;
};

TEST(StaleTemporaries, RidarudCliClearsWhatAKillLeftInTheFoldersItWrites) {
    const testing_user_folders::UserFolders user;
    Agency agency;
    QTemporaryDir temp;
    qputenv("TEMP", temp.path().toUtf8());
    Left left;
    // The kept files' folder: a sheet cut short, the user's own files kept.
    ASSERT_TRUE(QDir().mkpath(user.kept()));
    left.stale(user.kept(QStringLiteral(".Klienci z Krakowa 2027-01-04 14.05.xlsx.talven-Q1w2E3")));
    left.kept(user.kept(QStringLiteral("Klienci z Krakowa 2027-01-04 14.05.xlsx")));
    left.kept(user.kept(QStringLiteral(".notatki.txt.Q1w2E3")));
    left.kept(user.kept(QStringLiteral(".Raty 2027-01-04 14.06.docx.talven-young1")), false);
    left.stale(agency.dane() + QStringLiteral("/.yy.dbf.jFGMES"));
    left.stale(agency.dane() + QStringLiteral("/.yy.fpt.Ab12Cd"));
    left.stale(agency.ridarudFolder() + QStringLiteral("/.szablon.dbf.x1Y2z3"));
    left.stale(agency.ridarudFolder() + QStringLiteral("/.zeszyt1.xlsx.Q9w8E7"));
    left.stale(temp.filePath(QStringLiteral(".zestawienie.docx.a1B2c3")));
    left.stale(temp.filePath(QStringLiteral(".inny plik.xlsx.talven-a1B2c3"))); // ours by its mark
    left.kept(agency.dane() + QStringLiteral("/.pol.dbf.jFGMES")); // not a name it writes
    left.kept(temp.filePath(QStringLiteral(".org.chromium.Chromium.Ab12Cd")));
    left.kept(agency.dane() + QStringLiteral("/.yy.dbf.young1"), false);
    left.running(agency.ridarudFolder() + QStringLiteral("/.szablon.fpt.Run123"));

    const auto r = agency.ridarud({});
    qunsetenv("TEMP");
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    left.expectAsIt();
}

// A real kill in the middle of a write: the next run writing into that folder clears what it
// left, whatever file it writes there.
TEST(StaleTemporaries, AKilledWriteLeavesNothingAfterTheNextRun) {
    Agency agency;
    const QString out = agency.scratch() + QStringLiteral("/polisy.xlsx");
    QStringList left;
    for (int attempt = 0; attempt < 20 && left.isEmpty(); ++attempt) {
        QProcess p;
        p.start(cli_agency::bin(QStringLiteral("ridarud-cli")),
                agency.ridarudArgs({"--wyjscie", "xlsx", "--plik", out}));
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (left.isEmpty() && p.state() == QProcess::Running && clock.elapsed() < 20000) {
            left = cli_agency::temporaries(agency.scratch());
            if (left.isEmpty())
                QThread::usleep(200);
        }
        p.kill();
        p.waitForFinished();
        left = cli_agency::temporaries(agency.scratch());
        QFile::remove(out);
    }
    if (left.isEmpty())
        GTEST_SKIP() << "the write ended before a kill could cut it short";
    for (const QString& name : left)
        makeOld(agency.scratch() + u'/' + name); // the next run starts later than it
    // The next run writes another file into that folder.
    const QString other = agency.scratch() + QStringLiteral("/inne.csv");
    const auto r = agency.ridarud({"--wyjscie", "csv", "--plik", other});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(cli_agency::temporaries(agency.scratch()).isEmpty())
        << cli_agency::temporaries(agency.scratch()).join(' ').toStdString();
    EXPECT_TRUE(QFileInfo(other).isFile());
}

// The programs themselves, started in the offscreen platform from a program folder of their
// own: what a kill left in their folders goes while they start, the rest stays.
TEST(StaleTemporaries, BothProgramsClearTheirFoldersAtStart) {
    for (const char* program : {"wykresy", "ridarud"}) {
        SCOPED_TRACE(program);
        const testing_user_folders::UserFolders user;
        ASSERT_TRUE(QDir().mkpath(user.kept()));
        Agency agency;
        QTemporaryDir temp;
        const QString folder = agency.root() + QStringLiteral("/okno-") + QLatin1String(program);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(cli_agency::bin(QLatin1String(program)),
                                folder + u'/' + QLatin1String(program)));
        if (QLatin1String(program) == QLatin1String("ridarud")) {
            for (const QString& name : QDir(agency.ridarudFolder()).entryList(QDir::Files))
                ASSERT_TRUE(
                    QFile::copy(agency.ridarudFolder() + u'/' + name, folder + u'/' + name));
        } else {
            ASSERT_TRUE(QFile::copy(agency.ridarudFolder() + QStringLiteral("/sciezka.dbf"),
                                    folder + QStringLiteral("/sciezka.dbf")));
        }
        Left left;
        left.stale(folder + QStringLiteral("/.sciezka.dbf.k1L2m3"));
        left.kept(folder + QStringLiteral("/.notatki.txt.k1L2m3"));
        if (QLatin1String(program) == QLatin1String("ridarud")) {
            left.stale(agency.dane() + QStringLiteral("/.yy.dbf.jFGMES"));
            left.stale(temp.filePath(QStringLiteral(".zestawienie.xlsx.a1B2c3")));
        } else {
            left.stale(temp.filePath(QStringLiteral(".Charts.html.a1B2c3")));
            left.stale(temp.filePath(QStringLiteral(".Wykres 20240101-101010.xlsx.a1B2c3")));
        }
        left.kept(temp.filePath(QStringLiteral(".Charts.html.young1")), false);
        left.stale(user.kept(QStringLiteral(".Wykres 2027-01-04 14.05.docx.talven-a1B2c3")));
        left.kept(user.kept(QStringLiteral("Wykres 2027-01-04 14.05.docx")));

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TEMP"), temp.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(folder + u'/' + QLatin1String(program), {});
        ASSERT_TRUE(p.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (!left.cleared() && p.state() == QProcess::Running && clock.elapsed() < 30000)
            QThread::msleep(20);
        p.kill();
        p.waitForFinished();
        left.expectAsIt();
    }
}

} // namespace
