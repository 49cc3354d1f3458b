// The folder and the names of the files kept for the user.
#include "platform/core/documents_folder.h"
#include "platform/core/kept_file.h"
#include "platform/core/safe_file.h"
#include "support/qt_printers.h"
#include "support/user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>

using testing_user_folders::UserFolders;

namespace {

void put(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QDateTime kWhen(QDate(2027, 1, 4), QTime(14, 5, 33));

} // namespace

// XDG_DOCUMENTS_DIR first, then the user-dirs.dirs of the configuration folder, then the
// system's own documents folder (~/Documents on Linux); the kept files go to TALVEN in it.
TEST(DocumentsFolder, TheVariableThenUserDirsThenTheSystemsFolder) {
    struct Case {
        const char* what;
        std::optional<QString> variable; // XDG_DOCUMENTS_DIR; "~" stands for the home folder
        std::optional<QByteArray> userDirs;
        QString expected; // under the home folder
    };
    const Case cases[] = {
        {"the variable", QStringLiteral("~/Moje dokumenty"),
         QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n"), QStringLiteral("Moje dokumenty")},
        {"user-dirs.dirs", std::nullopt,
         QByteArray("# xdg-user-dirs\nXDG_DESKTOP_DIR=\"$HOME/Pulpit\"\n"
                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n"),
         QStringLiteral("Dokumenty")},
        {"an empty variable", QString(), QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n"),
         QStringLiteral("Dokumenty")},
        {"a relative variable", QStringLiteral("Dokumenty"),
         QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Teksty\"\n"), QStringLiteral("Teksty")},
        {"an absolute path in user-dirs.dirs", std::nullopt,
         QByteArray("XDG_DOCUMENTS_DIR=\"~/Dokumenty Zofii\"\n"),
         QStringLiteral("Dokumenty Zofii")},
        {"user-dirs.dirs without documents", std::nullopt,
         QByteArray("XDG_DESKTOP_DIR=\"$HOME/Pulpit\"\n"), QStringLiteral("Documents")},
        {"neither", std::nullopt, std::nullopt, QStringLiteral("Documents")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserFolders user;
        const auto inHome = [&](QString text) { return text.replace(u'~', user.home()); };
        user.environment().set("XDG_DOCUMENTS_DIR",
                               c.variable ? std::optional(inHome(*c.variable)) : std::nullopt);
        if (c.userDirs)
            put(user.home(QStringLiteral(".config/user-dirs.dirs")),
                inHome(QString::fromUtf8(*c.userDirs)).toUtf8());
        const QString expected = user.home(c.expected);
        EXPECT_EQ(core::documentsFolder(), expected);
        EXPECT_EQ(core::keptFilesFolder(), expected + QStringLiteral("/TALVEN"));
        EXPECT_FALSE(QFileInfo::exists(core::keptFilesFolder())) << "made only when written";
    }
}

// user-dirs.dirs is read as the shell reads it: the last assignment holds, $HOME is the home
// folder, quotes and escapes are the shell's, a comment or a relative path names nothing.
TEST(DocumentsFolder, UserDirsAsTheShellReadsIt) {
    struct Case {
        QByteArray text;
        QString expected;
    };
    const Case cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"", "/home/ala/Dokumenty"},
        {"XDG_DOCUMENTS_DIR=\"${HOME}/Dokumenty\"", "/home/ala/Dokumenty"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/\"", "/home/ala"},
        {"XDG_DOCUMENTS_DIR=\"/srv/biuro/Dokumenty\"", "/srv/biuro/Dokumenty"},
        {"XDG_DOCUMENTS_DIR=$HOME/Teksty", "/home/ala/Teksty"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Pisma \\\"stare\\\"\"", "/home/ala/Pisma \"stare\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\nXDG_DOCUMENTS_DIR=\"$HOME/Pisma\"",
         "/home/ala/Pisma"},
        {"  XDG_DOCUMENTS_DIR=\"$HOME/Żółte teczki\"  ", "/home/ala/Żółte teczki"},
        {"# XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"", ""},
        {"XDG_DOCUMENTS_DIR=\"Dokumenty\"", ""},
        {"XDG_DOCUMENTS_DIRS=\"$HOME/Dokumenty\"", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEX/Dokumenty\"", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(core::documentsDirIn(c.text, QStringLiteral("/home/ala")), c.expected);
    }
}

// A title as the readable first part of a name any file system takes.
TEST(KeptFileName, TheTitleReadableAndSafeOnEveryFileSystem) {
    struct Case {
        QString title, name;
    };
    const QString longWords = QStringLiteral("Zestawienie polis komunikacyjnych klientów "
                                             "z Krakowa i okolic według agentów oraz rodzajów "
                                             "ubezpieczeń za rok");
    const Case cases[] = {
        {QStringLiteral("Klienci z Krakowa"),
         QStringLiteral("Klienci z Krakowa 2027-01-04 14.05.xlsx")},
        {QStringLiteral("Żółć gęślą jaźń ŻÓŁĆ"),
         QStringLiteral("Żółć gęślą jaźń ŻÓŁĆ 2027-01-04 14.05.xlsx")},
        {QStringLiteral("Za okres: 01-01-2010-31-12-2010/Przypis"),
         QStringLiteral("Za okres 01-01-2010-31-12-2010 Przypis 2027-01-04 14.05.xlsx")},
        {QStringLiteral("a/b\\c:d*e?f\"g<h>i|j"),
         QStringLiteral("a b c d e f g h i j 2027-01-04 14.05.xlsx")},
        {QStringLiteral("dwa\r\nwiersze\tz\x7ftabulatorem"),
         QStringLiteral("dwa wiersze z tabulatorem 2027-01-04 14.05.xlsx")},
        {QStringLiteral("..ukryty"), QStringLiteral("ukryty 2027-01-04 14.05.xlsx")},
        {QStringLiteral("Koniec... "), QStringLiteral("Koniec 2027-01-04 14.05.xlsx")},
        {QStringLiteral("  wiele    odstępów  "),
         QStringLiteral("wiele odstępów 2027-01-04 14.05.xlsx")},
        {QStringLiteral(" / : "), QStringLiteral("2027-01-04 14.05.xlsx")},
        {QString(), QStringLiteral("2027-01-04 14.05.xlsx")},
        // Decomposed letters (as some systems type them) made whole.
        {QStringLiteral("Zo\u0301ltko"), QStringLiteral("Zóltko 2027-01-04 14.05.xlsx")},
        // Long: cut at the last blank within the limit, or at the limit without one.
        {longWords + QStringLiteral(" 2026"),
         longWords.left(longWords.lastIndexOf(u' ', core::kKeptTitleLength)) +
             QStringLiteral(" 2027-01-04 14.05.xlsx")},
        {QString(200, u'x'),
         QString(core::kKeptTitleLength, u'x') + QStringLiteral(" 2027-01-04 14.05.xlsx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(core::keptFileName(c.title, QStringLiteral("xlsx"), kWhen), c.name);
    }
}

// Every name stays within what a file system takes, its temporary file's mark included,
// whatever the title's letters, and no letter is cut in half.
TEST(KeptFileName, LongTitlesStayWithinANamesBytes) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x8A"); // two UTF-16 units
    for (const QString& title : {QString(300, QChar(0x4E2D)), QString(300, u'ż'),
                                 emoji.repeated(100), QStringLiteral("x") + emoji.repeated(100)}) {
        SCOPED_TRACE(title.left(3).toStdString());
        const QString name = core::keptFileName(title, QStringLiteral("docx"), kWhen, 99);
        EXPECT_LE(name.toUtf8().size() + QByteArray(".talven-XXXXXX.").size(), 255);
        EXPECT_GT(core::fileTitle(title).size(), 40) << "a readable part is kept";
        EXPECT_FALSE(name.toUcs4().contains(0xFFFD));
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name) << "no half of a letter";
    }
}

// Outputs of one minute are all kept: a name that is a file, a link (even to nothing) or a
// write under way is passed over for the next number, and the folder is made when missing.
TEST(KeptFileName, TwoOutputsInOneMinuteAreBothKept) {
    UserFolders user;
    const QString folder = user.kept();
    const QString title = QStringLiteral("Klienci z Krakowa");
    const QString first = core::newKeptFile(folder, title, QStringLiteral("xlsx"), kWhen);
    EXPECT_EQ(first, user.kept(QStringLiteral("Klienci z Krakowa 2027-01-04 14.05.xlsx")));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    core::writeFileSafely(first, "pierwszy");
    const QString second = core::newKeptFile(folder, title, QStringLiteral("xlsx"), kWhen);
    EXPECT_EQ(second, user.kept(QStringLiteral("Klienci z Krakowa 2027-01-04 14.05 (2).xlsx")));
    core::writeFileSafely(second, "drugi");

    // Another output type, another minute: their own first names.
    EXPECT_EQ(core::newKeptFile(folder, title, QStringLiteral("docx"), kWhen),
              user.kept(QStringLiteral("Klienci z Krakowa 2027-01-04 14.05.docx")));
    EXPECT_EQ(core::newKeptFile(folder, title, QStringLiteral("xlsx"), kWhen.addSecs(60)),
              user.kept(QStringLiteral("Klienci z Krakowa 2027-01-04 14.06.xlsx")));

    ASSERT_TRUE(
        QFile::link(user.kept(QStringLiteral("nic")),
                    user.kept(QStringLiteral("Klienci z Krakowa 2027-01-04 14.05 (3).xlsx"))));
    {
        // A write to the fourth name under way (its temporary file there, not renamed yet).
        core::TempTarget writing(
            user.kept(QStringLiteral("Klienci z Krakowa 2027-01-04 14.05 (4).xlsx")));
        EXPECT_EQ(core::newKeptFile(folder, title, QStringLiteral("xlsx"), kWhen),
                  user.kept(QStringLiteral("Klienci z Krakowa 2027-01-04 14.05 (5).xlsx")));
    }
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("pierwszy"));
    EXPECT_EQ(b.readAll(), QByteArray("drugi"));
}
