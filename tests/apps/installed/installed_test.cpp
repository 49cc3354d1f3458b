/*
 * Runs copies of the two command-line tools from a throwaway package-like tree and checks when
 * they create, keep or leave alone the user's own program tables. The fixture builds the tree and
 * the sample agency anew for each test, and its path helpers all derive from one temporary root.
 * Each run gets HOME and XDG_DATA_HOME inside that root, so the tools' exit status and messages
 * can be read together with the files they leave there. The tests compare folder snapshots taken
 * before and after runs, so a snapshot has to precede the run it judges.
 */
#include "startup/sciezka.h"
#include "support/folder_contents.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using folder_contents::contents;

QString built(const QString& name) {
    return QDir(qEnvironmentVariable("TALVEN_BIN")).filePath(name);
}

struct Outcome {
    // Stays -1 when the tool times out or crashes, so it can't be confused with an exit code the
    // tests expect.
    int status = -1;
    QString out, err;
};

// A prefix as the package installs it (the tools in a read-only usr/bin, the tables of a new
// installation in usr/share/talven), a sample agency, and a home of the user's own.
class Installation : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(bin()));
        for (const QString& tool : {QStringLiteral("wykresy-cli"), QStringLiteral("ridarud-cli")})
            ASSERT_TRUE(QFile::copy(built(tool), bin() + tool));
        ASSERT_EQ(make({"--domyslne", root_.path() + "/usr/share/talven"}), 0);
        ASSERT_EQ(make({"--out", dane(), "--policies", "100"}), 0);
        // Write permission goes last, once the tools are copied in; from here on the folder is set
        // as an installed program folder would be.
        QFile::setPermissions(bin(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    void TearDown() override {
        // Deleting files needs write permission on their folder, so it is given back before root_
        // removes the tree in its destructor, which runs after TearDown.
        QFile::setPermissions(bin(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
    }

    static int make(const QStringList& args) {
        QProcess p;
        p.start(built("sample-data"), args);
        return p.waitForFinished(120000) ? p.exitCode() : -1;
    }
    Outcome run(const QString& tool, const QStringList& args) const {
        QProcess p;
        // Starts from the full system environment and overrides only the two variables that lead
        // to the user's folder, which keeps the tests out of the real home.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home());
        env.insert("XDG_DATA_HOME", dataHome());
        p.setProcessEnvironment(env);
        p.start(bin() + tool, args);
        Outcome r;
        if (!p.waitForFinished(60000)) {
            // The second wait lets the killed process finish before QProcess is destroyed; the
            // Outcome goes back with status -1 and no output.
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    QString bin() const { return root_.path() + "/usr/bin/"; }
    QString installed(const QString& program) const {
        return root_.path() + "/usr/share/talven/" + program + '/';
    }
    QString home() const { return root_.path() + "/home"; }
    QString dataHome() const { return home() + "/.local/share"; }
    // Ends in a slash, so callers append a table's name directly.
    QString mine(const QString& program) const { return dataHome() + "/talven/" + program + '/'; }
    QString dane() const { return root_.path() + "/dane"; }
    QString sampleProgram() const { return dane() + "/program/"; }
    const QStringList period{"--od", "01-01-2024", "--do", "31-12-2024"};

    QTemporaryDir root_;
};

TEST_F(Installation, TheFirstRunOfEachToolCopiesTheInstalledTablesIntoTheUsersFolder) {
    const auto usr = contents(root_.path() + "/usr");
    struct Case {
        QString tool, program;
        QStringList args;
        QString err;
    };
    const Case cases[] = {
        {"ridarud-cli",
         "ridarud",
         {"--szablon", "Nowe"},
         "Brak ścieżki do danych: podaj --dane albo zapisz ją w tabeli SCIEZKA folderu programu " +
             mine("ridarud") + ".\n"},
        {"wykresy-cli", "wykresy", period,
         "Nie podano folderu danych: brak opcji --dane i brak ścieżki w tabeli sciezka folderu "
         "programu " +
             mine("wykresy") + ".\n"},
    };
    // Neither command names a data folder, so both end with 2, yet the tables must already be in
    // the user's folder: the error text points there for storing the path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        const Outcome r = run(c.tool, c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(contents(mine(c.program)), contents(installed(c.program)));
    }
    EXPECT_EQ(contents(root_.path() + "/usr"), usr) << "nothing written beside the programs";
}

TEST_F(Installation, TheUsersTablesServeEveryRunAndAreNeverReplaced) {
    // This run fails for want of a data path, but it creates the user's folder that the next line
    // stores the path in.
    ASSERT_EQ(run("wykresy-cli", period).status, 2);
    startup::writeStoredDataFolder(mine("wykresy"), dane());
    // The user's own templates and fields, as the listing window would have saved them.
    ASSERT_EQ(run("ridarud-cli", {"--szablon", "Nowe"}).status, 2);
    // QFile::copy refuses to overwrite, so each table is removed first.
    for (const char* table : {"szablon.dbf", "szablon.fpt", "dane_ex.dbf", "sciezka.dbf"}) {
        ASSERT_TRUE(QFile::remove(mine("ridarud") + table));
        ASSERT_TRUE(QFile::copy(sampleProgram() + table, mine("ridarud") + table));
    }
    // Taken after the user's changes: a later run that put the installed tables back would differ
    // from these.
    const auto wykresyTables = contents(mine("wykresy"));
    const auto ridarudTables = contents(mine("ridarud"));

    // The second pass starts from what a successful run left behind, not just from the prepared
    // folder.
    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        const Outcome sales = run("wykresy-cli", period);
        EXPECT_EQ(sales.status, 0) << sales.err.toStdString();
        EXPECT_TRUE(sales.out.startsWith("Chart1;Legend;")) << sales.out.toStdString();
        const Outcome listing = run("ridarud-cli", {"--szablon", "Klienci z Krakowa"});
        EXPECT_EQ(listing.status, 0) << listing.err.toStdString();
        EXPECT_TRUE(listing.out.startsWith("Nazwisko klienta;")) << listing.out.toStdString();
        EXPECT_EQ(contents(mine("wykresy")), wykresyTables);
        EXPECT_EQ(contents(mine("ridarud")), ridarudTables);
    }
    EXPECT_EQ(startup::readXdane(mine("ridarud")), startup::readXdane(sampleProgram()));
}

TEST_F(Installation, TheProgramOptionAndAskingForHelpMakeNoFolderOfTheUsers) {
    struct Case {
        QString tool;
        QStringList args;
    };
    const Case cases[] = {
        {"ridarud-cli", {"--program", sampleProgram(), "--szablon", "Klienci z Krakowa"}},
        {"ridarud-cli", {"--help"}},
        {"wykresy-cli", {"--help"}},
        {"wykresy-cli", {"--zle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const Outcome r = run(c.tool, c.args);
        // The exit code itself is left open, since help and a wrong option may differ; only a hang
        // or crash fails here.
        EXPECT_NE(r.status, -1);
        // SetUp never creates home, and the data folder lies below it, so its mere existence shows
        // that a run made something.
        EXPECT_FALSE(QFileInfo::exists(home())) << r.err.toStdString();
    }
}

} // namespace
