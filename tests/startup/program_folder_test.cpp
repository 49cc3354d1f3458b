/*
 * Builds small folder trees in a temporary place and checks which folder the start-up code takes
 * as the program folder and what it writes there. With installed tables in the share folder beside
 * the program's bin, programFolderFor answers with a folder under the user's data home and fills
 * it; without them it answers with the program's own folder and creates nothing. seedProgramFolder
 * is also called directly, to see which files it copies. Trees are compared before and after, so
 * an unwanted write shows up as a difference.
 */
#include "platform/core/user_error.h"
#include "startup/program_folder.h"
#include "support/folder_contents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using folder_contents::contents;

// Makes the missing parent folders and replaces the old content of a file that exists. The file is
// closed on return, so the code under test sees all the bytes. A failed ASSERT leaves only this
// helper, not the calling test.
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    // The marker tells a file that is absent or cannot be opened from one that is empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// An installation as the package makes it: the program in a read-only prefix/bin, the tables
// of a new installation in prefix/share/talven/<program>/, and a data home of the user's.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        put(bin() + "ridarud", "program");
        for (const auto& [name, bytes] : defaults)
            put(share() + name, bytes);
        // Done after the files are in place, because the owner can no longer create anything in
        // bin from here on.
        QFile::setPermissions(bin(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    void TearDown() override {
        // Gives the write right back before root_ is destroyed, as the temporary folder could not
        // remove the program file from a read-only bin.
        QFile::setPermissions(bin(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner);
    }
    // The folder paths here end in a slash, so file names can be appended directly and mine()
    // equals the path the start-up code returns. Only home() has none, being passed in as the data
    // home.
    QString bin() const { return root_.path() + "/usr/bin/"; }
    QString share() const { return root_.path() + "/usr/share/talven/ridarud/"; }
    QString home() const { return root_.path() + "/home/.local/share"; }
    QString mine() const { return home() + "/talven/ridarud/"; }
    QString start() const {
        return startup::programFolderFor(bin() + "ridarud", "ridarud", home());
    }

    // szablon.dbf and szablon.fpt are one table with its memo file and are copied or left
    // together.
    const std::map<QString, QByteArray> defaults = {{"sciezka.dbf", "pusta sciezka"},
                                                    {"szablon.dbf", "szablon Nowe"},
                                                    {"szablon.fpt", "memo Nowe"},
                                                    {"dane_ex.dbf", "pola"}};
    QTemporaryDir root_;
};

TEST_F(Installed, TheFirstStartFillsTheUsersFolderAndLeavesTheInstallationAlone) {
    // Taken before the start, so any file added, changed or removed under usr makes the later
    // comparison fail.
    const auto installed = contents(root_.path() + "/usr");
    EXPECT_EQ(start(), mine());
    for (const auto& [name, bytes] : defaults)
        EXPECT_EQ(bytesOf(mine() + name), bytes) << name.toStdString();
    // As many files as there are defaults, so the copying left nothing extra behind.
    EXPECT_EQ(QDir(mine()).entryList(QDir::Files).size(), static_cast<int>(defaults.size()));
    EXPECT_EQ(contents(root_.path() + "/usr"), installed);
    EXPECT_EQ(startup::installedDefaultsOf(bin() + "ridarud", "ridarud"), share());
}

// Whatever the user's folder holds of a table stays; a table it lacks is copied in whole.
TEST_F(Installed, ATableTheUserHasIsNeverReplacedAndAMissingOneIsCopiedIn) {
    struct Case {
        const char* name;
        std::map<QString, QByteArray> before; // the user's folder at the start
        QStringList copied;
    };
    // The .dbf file decides whether a table is there, whatever the case of its name. SZABLON.DBF
    // alone therefore keeps both szablon files from being copied, while a lone szablon.fpt counts
    // as no table: both are copied and the partial memo is replaced. The memo comes first and its
    // table last in the expected order, so a copy cut short leaves no .dbf that would pass for a
    // whole table.
    const Case cases[] = {
        {"empty", {}, {"szablon.fpt", "dane_ex.dbf", "sciezka.dbf", "szablon.dbf"}},
        {"the user's data folder and templates",
         {{"sciezka.dbf", "/srv/dane"}, {"szablon.dbf", "moje"}, {"szablon.fpt", "moje memo"}},
         {"dane_ex.dbf"}},
        {"a table in upper case without its memo file",
         {{"SZABLON.DBF", "moje"}},
         {"dane_ex.dbf", "sciezka.dbf"}},
        {"a memo file left by a copy cut short",
         {{"szablon.fpt", "pół"}},
         {"szablon.fpt", "dane_ex.dbf", "sciezka.dbf", "szablon.dbf"}},
        {"every table there",
         {{"sciezka.dbf", "a"}, {"szablon.dbf", "b"}, {"dane_ex.dbf", "c"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the folder. In the "empty" case nothing is put back, so seeding
        // has to create the folder too.
        QDir(mine()).removeRecursively();
        for (const auto& [name, bytes] : c.before)
            put(mine() + name, bytes);

        // The order of the names is compared as well as the names.
        EXPECT_EQ(startup::seedProgramFolder(share(), mine()), c.copied);
        for (const auto& [name, bytes] : c.before) {
            // A file that was there and is still listed as copied, such as the partial memo, is
            // checked against the defaults below instead.
            if (!c.copied.contains(name)) {
                EXPECT_EQ(bytesOf(mine() + name), bytes) << name.toStdString();
            }
        }
        for (const QString& name : c.copied)
            EXPECT_EQ(bytesOf(mine() + name), defaults.at(name)) << name.toStdString();
        EXPECT_TRUE(startup::seedProgramFolder(share(), mine()).isEmpty()) << "then nothing";
    }
}

TEST_F(Installed, LaterStartsKeepWhatTheUserChangedEvenWhenTheInstalledTablesChange) {
    ASSERT_EQ(start(), mine());
    // From here three states are set up: a table changed on both sides, one removed by the user,
    // and one replaced by a link.
    put(mine() + "sciezka.dbf", "/srv/agencja");
    put(share() + "sciezka.dbf", "nowa wersja");
    put(share() + "dane_ex.dbf", "nowe pola");
    ASSERT_TRUE(QFile::remove(mine() + "dane_ex.dbf"));
    const QString outside = root_.path() + "/gdzie-indziej.dbf";
    put(outside, "cudzy");
    // The copied table goes first, since QFile::link does not overwrite an existing name.
    ASSERT_TRUE(QFile::remove(mine() + "szablon.dbf"));
    ASSERT_TRUE(QFile::link(outside, mine() + "szablon.dbf"));

    EXPECT_EQ(start(), mine());
    EXPECT_EQ(bytesOf(mine() + "sciezka.dbf"), "/srv/agencja");
    EXPECT_EQ(bytesOf(mine() + "dane_ex.dbf"), "nowe pola") << "removed: copied in again";
    EXPECT_TRUE(QFileInfo(mine() + "szablon.dbf").isSymLink()) << "a link is the user's";
    // A copy written through the link would have changed this file.
    EXPECT_EQ(bytesOf(outside), "cudzy");
}

TEST_F(Installed, AUsersFolderThatCannotBeMadeIsAMessageNamingIt) {
    // A plain file stands where the talven folder would go, so the path below it cannot be
    // created.
    put(home() + "/talven", "a file in the way");
    try {
        start();
        ADD_FAILURE() << "no error";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("Nie można utworzyć folderu tabel programu %1.\t").arg(mine()));
    }
    EXPECT_THROW(startup::programFolderFor(bin() + "ridarud", "ridarud", QString()), UserError)
        << "no data home";
    // A relative data home is refused like an empty one; it would mean a different folder
    // depending on where the program was started.
    EXPECT_THROW(startup::programFolderFor(bin() + "ridarud", "ridarud", "wzgledny"), UserError);
}

// Without the installed tables beside the program's prefix the program folder is the folder
// of the program file, as in a build folder, whatever else lies around it.
TEST(ProgramFolder, OutsideAnInstallationItStaysBesideTheProgram) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString r = root.path();
    put(r + "/build/bin/wykresy", "program");
    put(r + "/build/bin/sciezka.dbf", "tabela");
    put(r + "/inny/bin/wykresy", "program");
    // This tree does have installed tables, but those of ridarud, and wykresy must not take them
    // for its own.
    put(r + "/inny/share/talven/ridarud/sciezka.dbf", "tabela ridarud");
    put(r + "/plik/bin/wykresy", "program");
    put(r + "/plik/share/talven/wykresy", "a file, not a folder");
    const QString home = r + "/home";
    // One tree has no share folder, one holds another program's tables, and one has a file where
    // the table folder should be. All three must give the program's own folder.
    for (const char* tree : {"build", "inny", "plik"}) {
        SCOPED_TRACE(tree);
        const QString bin = r + '/' + tree + "/bin/";
        const auto before = contents(r + '/' + tree);
        EXPECT_EQ(startup::programFolderFor(bin + "wykresy", "wykresy", home), bin);
        EXPECT_EQ(contents(r + '/' + tree), before);
        // The data home must not even be created when it is not used.
        EXPECT_FALSE(QFileInfo::exists(home));
    }
}

TEST(ProgramFolder, IsThePathUpToTheLastSeparator) {
    // Backslash and slash both count as separators on every platform, and the separator stays at
    // the end of the result.
    EXPECT_EQ(startup::programFolderOf("C:\\TALVEN\\wykresy.exe"), QStringLiteral("C:\\TALVEN\\"));
    EXPECT_EQ(startup::programFolderOf("/opt/talven/bin/ridarud"),
              QStringLiteral("/opt/talven/bin/"));
    // A bare name has no separator and gives the current folder, still with a closing slash.
    EXPECT_EQ(startup::programFolderOf("ridarud"), QStringLiteral("./"));
    EXPECT_EQ(startup::userProgramFolder("/home/ala/.local/share", "wykresy"),
              QStringLiteral("/home/ala/.local/share/talven/wykresy/"));
}

} // namespace
