/*
 * Checks the dialog layer without a screen. ScriptedDialogs records what it is asked and takes
 * answers from queues filled beforehand, while ConsoleDialogs writes message text to a stream and
 * answers by itself. The tests also cover the button sets, the conversion of captions to Qt's
 * form, and long work run through runWork, with its progress reports, cancellation and faults.
 * Answers must be queued before the dialog that uses them, and the recorded events are then
 * checked by position.
 */
#include "platform/core/user_error.h"
#include "platform/ui/caption.h"
#include "platform/ui/console_dialogs.h"
#include "platform/ui/scripted_dialogs.h"

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

// With a timeout of 0 the box has no time limit, so TimedOut is not a valid answer to it. The
// default button is left at its initial value, which answers with the first button.
ui::Message box(const QString& text, ui::Buttons buttons, int timeoutMs = 0) {
    return {text, QStringLiteral("Uwaga"), ui::Icon::Exclamation, buttons, timeoutMs};
}

TEST(ScriptedDialogs, RecordsEveryBoxInOrderWithItsFullDescription) {
    ui::ScriptedDialogs d;
    d.showStatus(QStringLiteral("Proszę czekać"));
    // The trailing tab and the leading spaces of the title must be recorded unchanged; any tidying
    // belongs to the dialogs that display them.
    d.message({QStringLiteral("Tekst\t"), QStringLiteral("  UWAGA"), ui::Icon::Information,
               ui::Buttons::CancelTryContinue, 0});
    ASSERT_TRUE(d.status().has_value());
    EXPECT_EQ(*d.status(), QStringLiteral("Proszę czekać"));
    d.clearStatus();
    d.prompt({QStringLiteral("Podaj"), QStringLiteral("Tytuł"), QStringLiteral("abc")});

    // Showing and clearing the status are events too: status, message, clear, prompt. The message
    // is therefore event 1, and the clearing is event 2.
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

// Messages, prompts and folders each draw on their own answers. Once these run out, a message
// takes its first button, a prompt returns the proposed text and a folder choice is cancelled.
TEST(ScriptedDialogs, AnswersFromTheScriptThenWithTheDefaults) {
    ui::ScriptedDialogs d;
    d.answerNext(ui::Answer::Cancel);
    d.answerPromptNext(QStringLiteral("nazwa"));
    // A scripted nullopt is an answer in its own right, a cancelled prompt. It is used up like any
    // other and differs from having no answer left.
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
    // TimedOut fits only a box with a time limit, so it is refused here and accepted at 3000 ms.
    // That the last box succeeds also shows that refused answers have left the queue; otherwise
    // Yes would still be at its front.
    d.answerNext(ui::Answer::TimedOut);
    EXPECT_THROW(d.message(box("b", ui::Buttons::Ok)), std::logic_error);
    d.answerNext(ui::Answer::TimedOut);
    EXPECT_EQ(d.message(box("c", ui::Buttons::Ok, 3000)), ui::Answer::TimedOut);
}

TEST(ScriptedDialogs, AnswersFileColourAndPrinterDialogsInOrderThenCancels) {
    ui::ScriptedDialogs d;
    // The type index counts from 0, so 3 means the fourth type offered, Png.
    d.answerSaveFileNext(ui::SaveFileAnswer{QStringLiteral("/tmp/w.png"), 3});
    d.answerOpenFileNext(QStringLiteral("/tmp/list.doc"));
    d.answerOpenFileNext(std::nullopt);
    d.answerColorNext(0x00FF80u);
    ui::PrinterChoice pdf;
    pdf.outputFile = QStringLiteral("/tmp/w.pdf");
    pdf.copies = 2;
    d.answerPrinterNext(pdf);
    // The scripted cancellation counts as pending too: one save, two open, one colour and one
    // printer answer.
    EXPECT_EQ(d.pendingAnswers(), 5u);

    const ui::SaveFileRequest save{QStringLiteral("Zapisz obraz jako..."),
                                   QString(),
                                   QString(),
                                   {QStringLiteral("Bmp (*.bmp)"), QStringLiteral("Jpg (*.jpg)"),
                                    QStringLiteral("Gif (*.gif)"), QStringLiteral("Png (*.png)")},
                                   0};
    auto saved = d.chooseSaveFile(save);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->path, QStringLiteral("/tmp/w.png"));
    EXPECT_EQ(saved->typeIndex, 3);
    EXPECT_EQ(d.chooseOpenFile({QStringLiteral("Dokument"),
                                QString(),
                                {QStringLiteral("Word (*.doc)")},
                                QStringLiteral("Wybierz")}),
              std::optional<QString>(QStringLiteral("/tmp/list.doc")));
    EXPECT_EQ(d.chooseOpenFile({}), std::nullopt);
    EXPECT_EQ(d.chooseColor(0x112233u, QString()), std::optional<quint32>(0x00FF80u));
    auto printer = d.choosePrinter(QStringLiteral("Drukuj"));
    ASSERT_TRUE(printer.has_value());
    EXPECT_EQ(printer->outputFile, QStringLiteral("/tmp/w.pdf"));
    EXPECT_EQ(printer->copies, 2);
    EXPECT_EQ(d.pendingAnswers(), 0u);

    // An exhausted script cancels every one of them.
    EXPECT_EQ(d.chooseSaveFile(save), std::nullopt);
    EXPECT_EQ(d.chooseOpenFile({}), std::nullopt);
    EXPECT_EQ(d.chooseColor(0x112233u, QString()), std::nullopt);
    EXPECT_EQ(d.choosePrinter(QString()), std::nullopt);

    // Requests are recorded whether or not an answer was left: one scripted and one exhausted
    // save, two scripted and one exhausted open.
    ASSERT_EQ(d.saveFileRequests().size(), 2u);
    EXPECT_EQ(d.saveFileRequests()[0].title, QStringLiteral("Zapisz obraz jako..."));
    EXPECT_EQ(d.saveFileRequests()[0].types, save.types);
    ASSERT_EQ(d.openFileRequests().size(), 3u);
    EXPECT_EQ(d.openFileRequests()[0].acceptLabel, QStringLiteral("Wybierz"));
    // Queuing answers records nothing, so the events follow the calls: one save, two opens, then
    // the colour at 3 and the printer at 4. The recorded colour is the one proposed, not the one
    // answered.
    const auto& colour = d.events()[3];
    EXPECT_EQ(colour.kind, ui::ScriptedDialogs::Event::Kind::Color);
    EXPECT_EQ(colour.color, 0x112233u);
    EXPECT_EQ(d.events()[4].kind, ui::ScriptedDialogs::Event::Kind::Printer);
    EXPECT_EQ(d.events()[4].title, QStringLiteral("Drukuj"));
}

TEST(ScriptedDialogs, RefusesAFileTypeOrColourTheDialogCannotGive) {
    ui::ScriptedDialogs d;
    // Two types have the indexes 0 and 1, so 2 is just past the end.
    d.answerSaveFileNext(ui::SaveFileAnswer{QStringLiteral("/tmp/a.gif"), 2});
    EXPECT_THROW(d.chooseSaveFile({QString(),
                                   QString(),
                                   QString(),
                                   {QStringLiteral("Bmp (*.bmp)"), QStringLiteral("Png (*.png)")},
                                   0}),
                 std::logic_error);
    // One more than 0xFFFFFF, the largest value that fits in 24 bits of colour.
    d.answerColorNext(0x1000000u);
    EXPECT_THROW(d.chooseColor(0, QString()), std::logic_error);
}

// The position of a button matters beyond display: the first one is the default answer, and
// default buttons are given as an index into this order. TimedOut belongs to none of the sets.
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
        // A fatal check, because the loop below asks for buttons by the expected count.
        ASSERT_EQ(ui::buttonCount(c.set), static_cast<int>(c.answers.size()));
        for (size_t i = 0; i < c.answers.size(); ++i)
            EXPECT_EQ(ui::button(c.set, static_cast<int>(i)), c.answers[i]);
        EXPECT_EQ(ui::defaultAnswer(c.set), c.answers.front());
        EXPECT_FALSE(ui::offers(c.set, ui::Answer::TimedOut));
    }
}

TEST(ButtonSets, TheDefaultButtonAnswersABoxNobodyAnswersAndIsRecorded) {
    struct Case {
        ui::Buttons set;
        int defaultButton;
        // What is highlighted and what answers in an empty room are separate: with nothing
        // preselected the first button still answers.
        std::optional<ui::Answer> preselected;
        ui::Answer unattended;
    };
    // The default button counts from 0, so 1 in YesNo is No. In the last case 2 lies past the two
    // buttons and is treated as no default, which leaves nothing preselected and answers Yes.
    const Case cases[] = {
        {ui::Buttons::YesNo, 0, ui::Answer::Yes, ui::Answer::Yes},
        {ui::Buttons::YesNo, 1, ui::Answer::No, ui::Answer::No},
        {ui::Buttons::YesNoCancel, 2, ui::Answer::Cancel, ui::Answer::Cancel},
        {ui::Buttons::AbortRetryIgnore, 1, ui::Answer::Retry, ui::Answer::Retry},
        // None highlighted: nobody there takes the first button.
        {ui::Buttons::Ok, ui::kNoDefaultButton, std::nullopt, ui::Answer::Ok},
        {ui::Buttons::OkCancel, ui::kNoDefaultButton, std::nullopt, ui::Answer::Ok},
        {ui::Buttons::YesNo, 2, std::nullopt, ui::Answer::Yes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(ui::name(c.set)) + " default " + std::to_string(c.defaultButton));
        ui::Message m = box(QStringLiteral("Kontynuować?"), c.set);
        m.defaultButton = c.defaultButton;
        EXPECT_EQ(ui::preselected(m), c.preselected);

        // Both implementations get the same message, so the rule for unattended boxes cannot
        // differ between them. The recorded index stays as given, even when it is out of range.
        ui::ScriptedDialogs scripted;
        EXPECT_EQ(scripted.message(m), c.unattended);
        ASSERT_EQ(scripted.messages().size(), 1u);
        EXPECT_EQ(scripted.messages()[0].defaultButton, c.defaultButton);

        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        ui::ConsoleDialogs console(f);
        EXPECT_EQ(console.message(m), c.unattended);
        std::fclose(f);
    }
}

TEST(ConsoleDialogs, WritesTheTextWithoutTrailingTabAndOneLinePerBoxLine) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    ui::ConsoleDialogs d(f);
    EXPECT_EQ(d.message(box(QStringLiteral("Brak pozycji\t"), ui::Buttons::CancelTryContinue)),
              ui::Answer::Cancel);
    // A carriage return inside the text starts a new output line, so these two messages give three
    // lines in all.
    d.message(box(QStringLiteral("Nr: 1\rKomunikat: zły"), ui::Buttons::Ok));
    // Prompts and choosers are cancelled at once and write nothing, which the exact comparison of
    // the output below confirms. They do not raise the message count either.
    EXPECT_EQ(d.prompt({}), std::nullopt);
    EXPECT_EQ(d.chooseSaveFile({}), std::nullopt);
    EXPECT_EQ(d.chooseOpenFile({}), std::nullopt);
    EXPECT_EQ(d.chooseColor(0xFFFFFFu, QString()), std::nullopt);
    EXPECT_EQ(d.choosePrinter(QString()), std::nullopt);
    // A stream opened for update must be repositioned between writing and reading, and this also
    // returns to the start of the output.
    std::rewind(f);
    char buf[256] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(QString::fromLocal8Bit(buf, static_cast<qsizetype>(n)),
              QStringLiteral("Brak pozycji\nNr: 1\nKomunikat: zły\n"));
    EXPECT_EQ(d.messageCount(), 2);
}

TEST(Captions, TurnTheAccessKeyMarkIntoQtsAndKeepAmpersandsVisible) {
    struct Case {
        const char* caption;
        const char* qt;
    };
    // In the C++ literals "\\<" is a backslash and "<", the access key mark, which becomes "&". A
    // literal ampersand is doubled, since Qt would otherwise take it as a mark: "\<A & \<B" gives
    // "&A && &B". A backslash not followed by "<" stays, also at the very end.
    const Case cases[] = {
        {"\\<Firma/y", "&Firma/y"},       {"Twórz \\<wykresy", "Twórz &wykresy"},
        {"Bez klawisza", "Bez klawisza"}, {"Word & Excel", "Word && Excel"},
        {"\\<A & \\<B", "&A && &B"},      {"a\\b", "a\\b"},
        {"koniec\\", "koniec\\"},         {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ui::accessKeyCaption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.qt));
    }
}

} // namespace

namespace {

// Work of `rows` rows counted in one stage, each row a little work, remembering how far it got.
core::Job::Work rowsWork(std::int64_t rows, std::atomic<std::int64_t>& reached) {
    // The counter is captured by reference, so it must outlive the job. It is atomic because the
    // job may run on another thread than the test that reads it.
    return [rows, &reached](const core::Progress& p) {
        p.step(QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać.........."));
        p.stage(QStringLiteral("Zapis wierszy arkusza"), rows);
        for (std::int64_t done = 1; done <= rows; ++done) {
            // Stored before the tick, because the tick is where a cancelled job is stopped. The
            // counter then names the row at which the work ended.
            reached = done;
            p.tick(done);
        }
    };
}

TEST(ScriptedDialogs, AJobIsRecordedReportByReportAndAnulujPressedOnceWhereScripted) {
    constexpr std::int64_t batch = core::Progress::kBatch;
    ui::ScriptedDialogs d;
    // The press is decided from the report itself, so the stop falls on a known row and not on a
    // moment in time.
    d.pressCancelWhen([](const core::JobReport& r) { return r.done >= 2 * batch; });
    std::atomic<std::int64_t> reached{0};
    EXPECT_FALSE(ui::runWork(d, rowsWork(10 * batch, reached)));
    EXPECT_EQ(reached, 2 * batch) << "the work stopped at the look after Anuluj";
    const std::vector<core::JobReport> first = d.progress();
    // The four reports are the step, the stage, and the counts at one and two batches. Ticks
    // between batches are not reported.
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].step,
              QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać.........."));
    EXPECT_EQ(first[1].stage, QStringLiteral("Zapis wierszy arkusza"));
    EXPECT_EQ(first[1].total, 10 * batch);
    EXPECT_EQ(first[3].done, 2 * batch);

    // Pressed once: the next job runs to its end.
    EXPECT_TRUE(ui::runWork(d, rowsWork(3 * batch, reached)));
    EXPECT_EQ(reached, 3 * batch);
    EXPECT_EQ(d.jobOutcomes(), (std::vector<core::Job::Outcome>{core::Job::Outcome::Cancelled,
                                                                core::Job::Outcome::Done}));
    EXPECT_EQ(d.progress().back().done, 3 * batch);
    EXPECT_EQ(d.events().back().kind, ui::ScriptedDialogs::Event::Kind::JobEnd);
}

TEST(ScriptedDialogs, TheLoopTurnsWhileAJobRunsAndItsFaultComesBackHere) {
    int argc = 1;
    char name[] = "dialogs_test";
    // QCoreApplication keeps references to argc and argv, so both are locals declared before it
    // and outlive it.
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    ui::ScriptedDialogs d;
    std::atomic<bool> fired{false};
    // The timer belongs to this thread and fires only if runWork processes events while it waits.
    // The work itself only sleeps, so it has to run on another thread for the flag to be set.
    QTimer::singleShot(20, [&] { fired = true; });
    // The work waits for the timer of the window's thread: it fires only while that loop turns.
    auto waitForTimer = [&](const core::Progress&) {
        // The limit turns a loop that stands still into a failed test instead of an endless wait.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fired && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!fired)
            throw std::runtime_error("the window's loop stood still");
        // Thrown on the worker's side and caught below on the calling thread, so runWork has to
        // carry the exception across with its type intact. The runtime_error above is not caught
        // there and fails the test.
        throw UserError(QStringLiteral("Nie można zapisać pliku"));
    };
    try {
        ui::runWork(d, waitForTimer);
        ADD_FAILURE() << "no fault";
    } catch (const UserError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nie można zapisać pliku"));
    }
    EXPECT_TRUE(fired);
    EXPECT_EQ(d.jobOutcomes(), std::vector<core::Job::Outcome>{core::Job::Outcome::Failed});
}

// The status window stands while the work runs and is cleared when it has ended: done,
// stopped by "Anuluj" or failed.
TEST(ScriptedDialogs, WorkUnderAStatusClearsItHoweverTheWorkEnds) {
    using Kind = ui::ScriptedDialogs::Event::Kind;
    const QString status =
        QStringLiteral("Trwa uruchamianie MS Word.......... proszę czekać..........");
    struct Case {
        const char* how;
        core::Job::Work work;
        bool cancel;
        core::Job::Outcome outcome;
    };
    // The first two cases do the same work and differ only in whether Anuluj is pressed. One stage
    // report is enough for that, as the condition accepts the first report it sees.
    const Case cases[] = {
        {"done", [](const core::Progress& p) { p.stage(QStringLiteral("Wiersze")); }, false,
         core::Job::Outcome::Done},
        {"Anuluj", [](const core::Progress& p) { p.stage(QStringLiteral("Wiersze")); }, true,
         core::Job::Outcome::Cancelled},
        {"failed",
         [](const core::Progress&) { throw UserError(QStringLiteral("Nie można zapisać pliku")); },
         false, core::Job::Outcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ui::ScriptedDialogs d;
        if (c.cancel)
            d.pressCancelWhen([](const core::JobReport&) { return true; });
        // Stays false when runWorkUnderStatus throws, so the comparison after the catch holds for
        // the failed case as well.
        bool done = false;
        try {
            done = ui::runWorkUnderStatus(d, status, c.work);
        } catch (const UserError&) {
            EXPECT_EQ(c.outcome, core::Job::Outcome::Failed);
        }
        EXPECT_EQ(done, c.outcome == core::Job::Outcome::Done);
        // Progress events are left out because their number differs: the failing work throws
        // before it reports anything.
        std::vector<Kind> kinds;
        for (const auto& e : d.events()) {
            if (e.kind != Kind::Progress)
                kinds.push_back(e.kind);
        }
        // The job's end comes before the clearing, so the status is still shown until the work is
        // really over.
        EXPECT_EQ(kinds, (std::vector{Kind::Status, Kind::JobEnd, Kind::ClearStatus}));
        EXPECT_EQ(d.events().front().status, status);
        EXPECT_EQ(d.jobOutcomes(), std::vector{c.outcome});
        EXPECT_FALSE(d.status().has_value());
    }
}

TEST(ConsoleDialogs, AJobIsDoneOnTheCallingThread) {
    ui::ConsoleDialogs d;
    // A default-constructed id stands for no thread, so the comparison at the end also fails if
    // the work never ran.
    std::thread::id worker;
    // The id is read after runWork has returned, and the work ran on this same thread, so the
    // plain variable needs no atomic.
    EXPECT_TRUE(ui::runWork(d, [&](const core::Progress& p) {
        worker = std::this_thread::get_id();
        p.stage(QStringLiteral("Wiersze"), 5);
        for (int i = 1; i <= 5; ++i)
            p.tick(i);
    }));
    EXPECT_EQ(worker, std::this_thread::get_id());
}

} // namespace
