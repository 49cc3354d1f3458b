/*
 * Checks which folder is chosen for output and what the user is told when a file is handed to an
 * application. The first test changes two environment variables row by row and asks for the folder
 * each time. The second gives openForUser an opener with a fixed answer and scripted dialogs, then
 * reads from both what was asked and what was shown.
 */
#include "platform/ui/open_for_user.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/user_folders.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// TEMP, else the user's own runtime folder (one that is there), else the system's folder.
TEST(OpenForUser, OutputFolderIsTempWhenSetElseTheUsersRuntimeFolderElseTheSystemsOwn) {
    testing_user_folders::ScopedEnvironment env;
    QTemporaryDir runtime;
    const struct {
        // An empty TEMP counts as none, and a runtime folder that is missing ("brak") or relative
        // ("wzgledny") is passed over for QDir::tempPath().
        std::optional<QString> temp, runtime;
        QString expected;
    } cases[] = {
        {QStringLiteral("/tmp/gdzies"), runtime.path(), QStringLiteral("/tmp/gdzies")},
        {std::nullopt, runtime.path(), runtime.path()},
        {QString(), runtime.path(), runtime.path()},
        {std::nullopt, runtime.filePath(QStringLiteral("brak")), QDir::tempPath()},
        {std::nullopt, QStringLiteral("wzgledny"), QDir::tempPath()},
        {std::nullopt, std::nullopt, QDir::tempPath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // Both variables are set for each row, so no value stays from the row before.
        env.set("TEMP", c.temp);
        env.set("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(ui::outputFolder(), c.expected);
    }
}

// Keeps the paths it is asked to open and answers as its constructor was told, so both outcomes
// can be had without starting a program.
class Opener : public ui::FileOpener {
public:
    explicit Opener(bool takes) : takes_(takes) {}
    bool open(const QString& path) override {
        asked.push_back(path);
        return takes_;
    }
    std::vector<QString> asked;

private:
    bool takes_;
};

TEST(OpenForUser, AFileNoApplicationTookIsOneBoxNamingIt) {
    const QString path = QStringLiteral("/tmp/wyniki/zeszyt1.xlsx");
    for (bool takes : {true, false}) {
        SCOPED_TRACE(takes);
        Opener opener(takes);
        ui::ScriptedDialogs dialogs;
        ui::openForUser(path, opener, dialogs);
        // Comparing the whole list also rules out a second attempt after a refusal.
        EXPECT_EQ(opener.asked, std::vector<QString>{path});
        const auto boxes = dialogs.messages();
        if (takes) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Nie znaleziono programu, który otworzy plik %1.\t")
                                     .arg(QDir::toNativeSeparators(path)));
        EXPECT_EQ(boxes[0].title, QStringLiteral("Uwaga"));
        EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
    }
}

} // namespace
