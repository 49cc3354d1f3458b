#include "platform/ui/console_dialogs.h"
#include "platform/ui/scripted_dialogs.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

ui::Message box(const QString& text, ui::Buttons buttons, int timeoutMs = 0) {
    return {text, QStringLiteral("Uwaga"), ui::Icon::Exclamation, buttons, timeoutMs};
}

TEST(ScriptedDialogs, RecordsEveryBoxInOrderWithItsFullDescription) {
    ui::ScriptedDialogs d;
    d.showStatus(QStringLiteral("Proszę czekać"));
    d.message({QStringLiteral("Tekst\t"), QStringLiteral("  UWAGA"), ui::Icon::Information,
               ui::Buttons::CancelTryContinue, 0});
    ASSERT_TRUE(d.status().has_value());
    EXPECT_EQ(*d.status(), QStringLiteral("Proszę czekać"));
    d.clearStatus();
    d.prompt({QStringLiteral("Podaj"), QStringLiteral("Tytuł"), QStringLiteral("abc")});

    ASSERT_EQ(d.events().size(), 4u);
    EXPECT_EQ(d.events()[0].kind, ui::ScriptedDialogs::Event::Kind::Status);
    EXPECT_EQ(d.events()[2].kind, ui::ScriptedDialogs::Event::Kind::ClearStatus);
    EXPECT_FALSE(d.status().has_value());
    auto messages = d.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Tekst\t"));
    EXPECT_EQ(messages[0].title, QStringLiteral("  UWAGA"));
    EXPECT_EQ(messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(messages[0].buttons, ui::Buttons::CancelTryContinue);
    ASSERT_EQ(d.prompts().size(), 1u);
    EXPECT_EQ(d.prompts()[0].proposed, QStringLiteral("abc"));
}

TEST(ScriptedDialogs, AnswersFromTheScriptThenWithTheDefaults) {
    ui::ScriptedDialogs d;
    d.answerNext(ui::Answer::Cancel);
    d.answerPromptNext(QStringLiteral("nazwa"));
    d.answerPromptNext(std::nullopt);
    d.answerFolderNext(QStringLiteral("/dane/"));

    EXPECT_EQ(d.message(box("a", ui::Buttons::RetryCancel)), ui::Answer::Cancel);
    EXPECT_EQ(d.message(box("b", ui::Buttons::RetryCancel)), ui::Answer::Retry);
    EXPECT_EQ(d.message(box("c", ui::Buttons::YesNo)), ui::Answer::Yes);
    EXPECT_EQ(d.prompt({}), std::optional<QString>(QStringLiteral("nazwa")));
    EXPECT_EQ(d.prompt({}), std::nullopt);
    EXPECT_EQ(d.prompt({QString(), QString(), QStringLiteral("proponowana")}),
              std::optional<QString>(QStringLiteral("proponowana")));
    EXPECT_EQ(d.chooseFolder({}), std::optional<QString>(QStringLiteral("/dane/")));
    EXPECT_EQ(d.chooseFolder({}), std::nullopt);
    EXPECT_EQ(d.pendingAnswers(), 0u);
}

TEST(ScriptedDialogs, RefusesAnAnswerTheBoxDoesNotOffer) {
    ui::ScriptedDialogs d;
    d.answerNext(ui::Answer::Yes);
    EXPECT_THROW(d.message(box("a", ui::Buttons::Ok)), std::logic_error);
    d.answerNext(ui::Answer::TimedOut);
    EXPECT_THROW(d.message(box("b", ui::Buttons::Ok)), std::logic_error);
    d.answerNext(ui::Answer::TimedOut);
    EXPECT_EQ(d.message(box("c", ui::Buttons::Ok, 3000)), ui::Answer::TimedOut);
}

TEST(ButtonSets, ListTheirButtonsInOrder) {
    struct Case {
        ui::Buttons set;
        std::vector<ui::Answer> answers;
    };
    const std::vector<Case> cases = {
        {ui::Buttons::Ok, {ui::Answer::Ok}},
        {ui::Buttons::OkCancel, {ui::Answer::Ok, ui::Answer::Cancel}},
        {ui::Buttons::AbortRetryIgnore, {ui::Answer::Abort, ui::Answer::Retry, ui::Answer::Ignore}},
        {ui::Buttons::YesNoCancel, {ui::Answer::Yes, ui::Answer::No, ui::Answer::Cancel}},
        {ui::Buttons::YesNo, {ui::Answer::Yes, ui::Answer::No}},
        {ui::Buttons::RetryCancel, {ui::Answer::Retry, ui::Answer::Cancel}},
        {ui::Buttons::CancelTryContinue,
         {ui::Answer::Cancel, ui::Answer::TryAgain, ui::Answer::Continue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ui::name(c.set));
        ASSERT_EQ(ui::buttonCount(c.set), static_cast<int>(c.answers.size()));
        for (size_t i = 0; i < c.answers.size(); ++i)
            EXPECT_EQ(ui::button(c.set, static_cast<int>(i)), c.answers[i]);
        EXPECT_EQ(ui::defaultAnswer(c.set), c.answers.front());
        EXPECT_FALSE(ui::offers(c.set, ui::Answer::TimedOut));
    }
}

TEST(ConsoleDialogs, WritesTheTextWithoutTrailingTabAndOneLinePerBoxLine) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ui::ConsoleDialogs d(f);
    EXPECT_EQ(d.message(box(QStringLiteral("Brak pozycji\t"), ui::Buttons::CancelTryContinue)),
              ui::Answer::Cancel);
    d.message(box(QStringLiteral("Nr: 1\rKomunikat: zły"), ui::Buttons::Ok));
    EXPECT_EQ(d.prompt({}), std::nullopt);
    std::rewind(f);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(QString::fromLocal8Bit(buf, static_cast<qsizetype>(n)),
              QStringLiteral("Brak pozycji\nNr: 1\nKomunikat: zły\n"));
    EXPECT_EQ(d.messageCount(), 2);
}

} // namespace
