/*
 * Checks where output files go and what the user is told when a file cannot be opened. The path is
 * handed to a FileOpener, and only its refusal leads to a message box.
 */
#include "platform/ui/open_for_user.h"
#include "platform/ui/scripted_dialogs.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TEST(OpenForUser, OutputFolderIsTempWhenSetElseTheSystemsOwn) {
    // The environment belongs to the whole process, so the old value is put back at the end for
    // later tests.
    const QByteArray before = qgetenv("TEMP");
    qputenv("TEMP", "/tmp/gdzies");
    // The value is returned as it stands, with no check that the folder exists.
    EXPECT_EQ(ui::outputFolder(), QStringLiteral("/tmp/gdzies"));
    qunsetenv("TEMP");
    EXPECT_EQ(ui::outputFolder(), QDir::tempPath());
    if (!before.isEmpty())
        qputenv("TEMP", before);
}

// Notes each path it is asked for and gives the same fixed reply every time.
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
        // Exactly one attempt, whether it succeeds or not.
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
