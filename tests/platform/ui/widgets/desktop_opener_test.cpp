#include "platform/ui/open_for_user.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/widgets/desktop_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The desktop's opener stands in as it behaves on Linux: it answers that it started whatever
// the file. Without a program for the file's type the opener never hands it on, and the user
// is told which file no program took; with one, the file is handed over once.
TEST(DesktopOpener, AFileNoDesktopProgramTakesIsABoxNamingItsPath) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString sheet = root.filePath(QStringLiteral("wyniki/zestawienie.xlsx"));
    const QString page = root.filePath(QStringLiteral("wyniki/Charts.html"));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("wyniki"))));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("applications"))));
    for (const QString& path : {sheet, page}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile browser(root.filePath(QStringLiteral("applications/przegladarka.desktop")));
    ASSERT_TRUE(browser.open(QIODevice::WriteOnly));
    browser.write("[Desktop Entry]\nType=Application\nName=Przeglądarka\nExec=/bin/true %u\n"
                  "MimeType=text/html;\n");
    browser.close();
    ui::DesktopFolders folders;
    folders.applications = {root.filePath(QStringLiteral("applications"))};

    std::vector<QUrl> handed;
    ui::DesktopOpener opener(
        [&handed](const QUrl& url) {
            handed.push_back(url);
            return true;
        },
        folders);
    ui::ScriptedDialogs dialogs;
    ui::openForUser(sheet, opener, dialogs);
    ui::openForUser(page, opener, dialogs);

    EXPECT_EQ(handed, std::vector<QUrl>{QUrl::fromLocalFile(page)});
    const auto boxes = dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Nie znaleziono programu, który otworzy plik %1.\t")
                                 .arg(QDir::toNativeSeparators(sheet)));
    EXPECT_EQ(boxes[0].title, QStringLiteral("Uwaga"));
    EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
}

} // namespace
