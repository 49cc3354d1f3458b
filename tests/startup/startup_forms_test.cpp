/*
 * Checks, without opening a window, how a start chooses between the data folder form and the
 * listing window, and what the form's closing check and folder picker return. The tests put a path
 * into the program folder's sciezka, call the startup functions with scripted dialogs, and look at
 * the outcome, the recorded boxes and the stored path. The fixture's folders grade the input:
 * f.klOnly passes the start-up check but fails the closing check, and f.full passes both. Answers
 * have to be queued before the call that asks for them.
 */
#include "platform/table/dbf_writer.h"
#include "platform/ui/scripted_dialogs.h"
#include "startup/data_folder_form.h"
#include "startup/data_folders.h"
#include "startup/glowny_start.h"
#include "startup/sciezka.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using Folders = fixture::DataFolders;

// The path is judged after trimming: blanks alone count as no path and open the form without a
// box, while a path that leads nowhere or to a folder without the tables gets a box as well. A
// trailing slash or backslash does not spoil a good folder.
TEST(GlownyStart, DecidesByTheStoredFolder) {
    Folders f;
    struct Case {
        QString stored;
        startup::StartStep next;
        QString message; // empty: no box
    };
    const std::vector<Case> cases = {
        {QString(), startup::StartStep::DataFolderForm, QString()},
        {QStringLiteral("   "), startup::StartStep::DataFolderForm, QString()},
        {f.missing, startup::StartStep::DataFolderForm, startup::kNiepoprawnaSciezka},
        {f.empty, startup::StartStep::DataFolderForm, startup::kBrakPlikowKalmor},
        // kl.dbf alone passes the start-up check.
        {f.klOnly, startup::StartStep::ListingWindow, QString()},
        {QStringLiteral("  ") + f.full + QStringLiteral("/  "), startup::StartStep::ListingWindow,
         QString()},
        {f.full + QStringLiteral("\\"), startup::StartStep::ListingWindow, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        startup::writeStoredDataFolder(f.program, c.stored);
        data::Program program;
        program.mypath = f.program;
        ui::ScriptedDialogs dialogs;
        auto decision = startup::glownyStart(program, dialogs);
        EXPECT_EQ(decision.next, c.next);
        // xdane is filled even when the form is still to come: the missing folder's path is in it
        // too. Only the outer blanks go, so "  full/  " gives "full/" with its slash.
        EXPECT_EQ(program.xdane, c.stored.trimmed());
        auto boxes = dialogs.messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        // ASSERT rather than EXPECT, since boxes[0] is read next and would be out of range in an
        // empty list.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Komunikat"));
        EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
        EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
        EXPECT_EQ(boxes[0].timeoutMs, 3000);
    }
}

// The test stores nothing here, unlike the blank path above: having no table and having an empty
// path lead to the same step.
TEST(GlownyStart, FirstRunWithoutSciezkaTableOpensTheForm) {
    Folders f;
    data::Program program;
    program.mypath = f.program;
    ui::ScriptedDialogs dialogs;
    EXPECT_EQ(startup::glownyStart(program, dialogs).next, startup::StartStep::DataFolderForm);
    EXPECT_TRUE(dialogs.events().empty());
}

// Rows fill the fields by position, so their order matters. xdaneAfter stays {} where the outcome
// is Stay or EndProgram, as it is not compared there.
struct ClosingCase {
    const char* name;
    startup::DataFolderForm form;
    QString box;
    std::vector<ui::Answer> answers;
    startup::ClosingOutcome outcome;
    QString boxText;     // the message shown, empty for none
    ui::Buttons buttons; // of that message
    QString storedAfter; // sciezka's content afterwards
    QString xdaneAfter;  // for Accepted and Closed
};

// An empty box and a folder without the tables ask Retry or Cancel; a missing folder only informs
// and keeps the form open. Cancel over missing tables ends the program from Sciezka but merely
// closes Sciezka2, which goes on with the stored folder.
TEST(DataFolderForm, ClosingCheckFollowsTheBoxAndTheAnswers) {
    Folders f;
    const QString stored = f.klOnly; // what sciezka holds before the check
    using O = startup::ClosingOutcome;
    using F = startup::DataFolderForm;
    const std::vector<ClosingCase> cases = {
        {"empty, retry",
         F::Sciezka,
         QStringLiteral("  "),
         {ui::Answer::Retry},
         O::Stay,
         startup::kSciezkaMusiBycPodana,
         ui::Buttons::RetryCancel,
         stored,
         {}},
        {"empty, cancel",
         F::Sciezka,
         QString(),
         {ui::Answer::Cancel},
         O::EndProgram,
         startup::kSciezkaMusiBycPodana,
         ui::Buttons::RetryCancel,
         stored,
         {}},
        // Cancel on an empty box ends the program from the configuration's form too.
        {"empty, cancel, sciezka2",
         F::Sciezka2,
         QString(),
         {ui::Answer::Cancel},
         O::EndProgram,
         startup::kSciezkaMusiBycPodana,
         ui::Buttons::RetryCancel,
         stored,
         {}},
        {"missing folder",
         F::Sciezka,
         f.missing,
         {},
         O::Stay,
         startup::kBrakPodanejSciezki,
         ui::Buttons::Ok,
         stored,
         {}},
        {"kl only, retry",
         F::Sciezka,
         f.klOnly,
         {ui::Answer::Retry},
         O::Stay,
         startup::kBrakBazKalmor,
         ui::Buttons::RetryCancel,
         stored,
         {}},
        {"kl only, cancel",
         F::Sciezka,
         f.klOnly,
         {ui::Answer::Cancel},
         O::EndProgram,
         startup::kBrakBazKalmor,
         ui::Buttons::RetryCancel,
         stored,
         {}},
        {"kl only, cancel, sciezka2",
         F::Sciezka2,
         f.empty,
         {ui::Answer::Cancel},
         O::Closed,
         startup::kBrakBazKalmor,
         ui::Buttons::RetryCancel,
         stored,
         stored},
        // Stored as the box holds it; xdane is trimmed; no trailing separator is needed.
        {"accepted",
         F::Sciezka,
         f.full + QStringLiteral(" "),
         {},
         O::Accepted,
         QString(),
         ui::Buttons::Ok,
         f.full + QStringLiteral(" "),
         f.full},
        {"accepted, sciezka2",
         F::Sciezka2,
         f.full + QStringLiteral("/"),
         {},
         O::Accepted,
         QString(),
         ui::Buttons::Ok,
         f.full + QStringLiteral("/"),
         f.full + QStringLiteral("/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startup::writeStoredDataFolder(f.program, stored);
        ui::ScriptedDialogs dialogs;
        for (auto a : c.answers)
            dialogs.answerNext(a);
        auto result = startup::closingCheck(c.form, f.program, c.box, dialogs);
        EXPECT_EQ(result.outcome, c.outcome);
        // A leftover answer would mean that an expected question was never asked.
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        auto boxes = dialogs.messages();
        if (c.boxText.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.boxText);
            EXPECT_EQ(boxes[0].title, QStringLiteral("Uwaga"));
            EXPECT_EQ(boxes[0].icon, ui::Icon::Exclamation);
            EXPECT_EQ(boxes[0].buttons, c.buttons);
            // A box with only Ok carries a timeout of 3000, a Retry/Cancel question 0.
            EXPECT_EQ(boxes[0].timeoutMs, c.buttons == ui::Buttons::Ok ? 3000 : 0);
        }
        // readXdane trims, so the expected value is trimmed too: the "accepted" row stores f.full
        // with a blank after it and reads back f.full.
        EXPECT_EQ(startup::readXdane(f.program), c.storedAfter.trimmed());
        if (c.outcome == O::Accepted || c.outcome == O::Closed) {
            EXPECT_EQ(result.xdane, c.xdaneAfter);
        }
    }
}

TEST(DataFolderForm, FolderPickerTakesTheChoiceOrPutsTheStoredPathBack) {
    Folders f;
    startup::writeStoredDataFolder(f.program, QStringLiteral("  ") + f.klOnly);
    ui::ScriptedDialogs dialogs;
    // nullopt plays a cancelled picker. The result is then the stored path without its leading
    // blanks, not the typed one.
    dialogs.answerFolderNext(std::nullopt);
    EXPECT_EQ(startup::pickDataFolder(f.program, QStringLiteral("/wpisana/sciezka"), dialogs),
              f.klOnly);
    ASSERT_EQ(dialogs.events().size(), 1u);
    const auto& request = dialogs.events()[0].folder;
    EXPECT_EQ(request.prompt, QStringLiteral("Ścieżka do Baz danych KALMOR"));
    EXPECT_TRUE(request.title.isEmpty());
    EXPECT_EQ(request.start, QStringLiteral("/wpisana/sciezka"));

    dialogs.answerFolderNext(f.full);
    QString picked = startup::pickDataFolder(f.program, f.klOnly, dialogs);
    // A picked folder comes back with the platform's separator added, /a/full becoming /a/full/ on
    // Linux, and the closing check below has to accept it in that form.
    EXPECT_EQ(picked, f.full + QDir::separator());
    EXPECT_EQ(
        startup::closingCheck(startup::DataFolderForm::Sciezka, f.program, picked, dialogs).outcome,
        startup::ClosingOutcome::Accepted);
}

} // namespace
