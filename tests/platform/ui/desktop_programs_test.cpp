/*
 * Checks how the desktop's registration files decide whether a program can open a given file. One
 * test builds small trees of .desktop entries and mimeapps.list files in a temporary folder and
 * asks about file names. The other sets the environment variables and compares the folder and list
 * paths derived from them, including their order, which decides whose setting wins.
 */
#include "platform/ui/desktop_programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using Files = std::vector<std::pair<QString, QByteArray>>;

// Creates the parent folders first, since a case names nested paths in an empty root. A failed
// ASSERT leaves only this helper, not the calling test, and it requires the void return type.
void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// The media type of .xlsx files, used both in MimeType lines and as a key in mimeapps.list.
const QByteArray kSheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The added lines follow the group header, so they belong to the same [Desktop Entry] group. Exec
// names a program that is normally present, so an entry is refused only for what a case adds.
QByteArray entry(const QByteArray& more) {
    return "[Desktop Entry]\nType=Application\nName=Program\nExec=/bin/true %f\n" + more + "\n";
}

// A desktop of the user's (home/) over the system's (sys/), and what each type finds there.
TEST(DesktopPrograms, AFileHasAProgramOnlyWhereTheDesktopRegistersOne) {
    struct Case {
        const char* name;
        Files files;
        std::vector<std::pair<QString, bool>> opened; // file name, a program takes it
    };
    // A program for text/plain also takes .csv and .html, as both types derive from plain text,
    // but not .xlsx. A user's entry replaces the system's entry of the same name, even if it only
    // hides it. An entry in a subfolder is named with a dash: kde/przegladarka.desktop becomes
    // kde-przegladarka.desktop. It declares no types itself, so the list gives it image/png but
    // not image/gif. An association counts only while its entry exists.
    const Case cases[] = {
        {"nothing registered", {}, {{"zestawienie.xlsx", false}, {"Charts.html", false}}},
        {"a spreadsheet program",
         {{"sys/applications/calc.desktop", entry("MimeType=" + kSheet + ";text/csv;")}},
         {{"zestawienie.xlsx", true}, {"yy.csv", true}, {"wykres.png", false}}},
        {"a text editor takes what is text",
         {{"sys/applications/edytor.desktop", entry("MimeType=text/plain;")}},
         {{"yy.csv", true}, {"Charts.html", true}, {"zestawienie.xlsx", false}}},
        {"a hidden entry",
         {{"sys/applications/calc.desktop", entry("Hidden=true\nMimeType=" + kSheet)}},
         {{"zestawienie.xlsx", false}}},
        {"an entry whose program is gone",
         {{"sys/applications/calc.desktop",
           entry("TryExec=/nie/ma/takiego/programu\nMimeType=" + kSheet)}},
         {{"zestawienie.xlsx", false}}},
        {"a link, not an application",
         {{"sys/applications/www.desktop",
           "[Desktop Entry]\nType=Link\nURL=https://example.org\nMimeType=text/html;\n"}},
         {{"Charts.html", false}}},
        {"the user hid the system's entry",
         {{"sys/applications/calc.desktop", entry("MimeType=" + kSheet)},
          {"home/applications/calc.desktop", entry("Hidden=true")}},
         {{"zestawienie.xlsx", false}}},
        {"the user removed the type from it",
         {{"sys/applications/calc.desktop", entry("MimeType=" + kSheet)},
          {"config/mimeapps.list", "[Removed Associations]\n" + kSheet + "=calc.desktop;\n"}},
         {{"zestawienie.xlsx", false}}},
        {"a viewer chosen for the type in mimeapps.list",
         {{"sys/applications/kde/przegladarka.desktop", entry("")},
          {"config/mimeapps.list", "[Default Applications]\nimage/png=kde-przegladarka.desktop\n"}},
         {{"wykres.png", true}, {"wykres.gif", false}}},
        {"a viewer added for the type whose entry is gone",
         {{"config/mimeapps.list", "[Added Associations]\nimage/png=przegladarka.desktop;\n"}},
         {{"wykres.png", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case keeps entries of one case from being found in the next.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (const auto& [path, bytes] : c.files)
            put(root.filePath(path), bytes);
        ui::DesktopFolders folders;
        // The user's folder must come before the system's, or the case where the user hides an
        // entry would find the system's one. Folders that a case does not fill do not exist, which
        // must be harmless.
        folders.applications = {root.filePath("home/applications"),
                                root.filePath("sys/applications")};
        folders.associations = {root.filePath("config/mimeapps.list"),
                                root.filePath("sys/applications/mimeapps.list")};
        // The files asked about are never created, so the type has to follow from the name alone.
        for (const auto& [file, taken] : c.opened) {
            SCOPED_TRACE(file.toStdString());
            EXPECT_EQ(ui::hasDesktopProgramFor(root.filePath(file), folders), taken);
        }
    }
}

TEST(DesktopPrograms, TheFoldersAreTheOnesTheEnvironmentNames) {
    const char* names[] = {"HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                           "XDG_CONFIG_DIRS"};
    // The variables belong to the whole process, so their values are kept here and put back at the
    // end for the tests that run later.
    std::vector<QByteArray> before;
    for (const char* name : names)
        before.push_back(qgetenv(name));
    struct Case {
        std::vector<std::pair<const char*, QByteArray>> set;
        QStringList applications, associations;
    };
    // Empty variables count as unset and give the standard defaults. In the second case the
    // relative "wzgledny" is dropped and the trailing slash of "/usr/share/" does not double. The
    // lists in the configuration folders come before those in the data folders, where
    // mimeapps.list precedes defaults.list.
    const Case cases[] = {
        {{{"HOME", "/home/ala"},
          {"XDG_DATA_HOME", ""},
          {"XDG_DATA_DIRS", ""},
          {"XDG_CONFIG_HOME", ""},
          {"XDG_CONFIG_DIRS", ""}},
         {"/home/ala/.local/share/applications", "/usr/local/share/applications",
          "/usr/share/applications"},
         {"/home/ala/.config/mimeapps.list", "/etc/xdg/mimeapps.list",
          "/home/ala/.local/share/applications/mimeapps.list",
          "/home/ala/.local/share/applications/defaults.list",
          "/usr/local/share/applications/mimeapps.list",
          "/usr/local/share/applications/defaults.list", "/usr/share/applications/mimeapps.list",
          "/usr/share/applications/defaults.list"}},
        {{{"HOME", "/home/ala"},
          {"XDG_DATA_HOME", "/dane/ala"},
          {"XDG_DATA_DIRS", "/opt/share:wzgledny:/usr/share/"},
          {"XDG_CONFIG_HOME", "/ustawienia"},
          {"XDG_CONFIG_DIRS", "/etc/biuro"}},
         {"/dane/ala/applications", "/opt/share/applications", "/usr/share/applications"},
         {"/ustawienia/mimeapps.list", "/etc/biuro/mimeapps.list",
          "/dane/ala/applications/mimeapps.list", "/dane/ala/applications/defaults.list",
          "/opt/share/applications/mimeapps.list", "/opt/share/applications/defaults.list",
          "/usr/share/applications/mimeapps.list", "/usr/share/applications/defaults.list"}},
    };
    for (const auto& c : cases) {
        // Both cases set all five variables, so nothing carries over from the previous one.
        for (const auto& [name, value] : c.set)
            qputenv(name, value);
        const ui::DesktopFolders folders = ui::DesktopFolders::fromEnvironment();
        // EXPECT and not ASSERT: a fatal failure would return before the variables are restored.
        EXPECT_EQ(folders.applications, c.applications);
        EXPECT_EQ(folders.associations, c.associations);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        // qgetenv gives an empty array for an unset variable too, so an empty value is restored by
        // unsetting.
        if (before[i].isEmpty())
            qunsetenv(names[i]);
        else
            qputenv(names[i], before[i]);
    }
}

} // namespace
