/*
 * Drives the data folder form and the whole start-up routine as a user would, by typing, clicking
 * and closing, while scripted dialogs answer the boxes. State passes through the program folder's
 * sciezka and the Program object: a form loads the stored path and code page when it is built, and
 * an accepted close writes them to both. Hence a test stores its values first and builds the form
 * afterwards. Tests that call startup::glowny meet the form while it runs modally, so their clicks
 * are scheduled beforehand and run from its event loop. The process's current folder changes too,
 * and is checked.
 */
#include "platform/table/dbf_writer.h"
#include "platform/ui/scripted_dialogs.h"
#include "startup/data_folders.h"
#include "startup/glowny_start.h"
#include "startup/sciezka.h"
#include "startup/windows/glowny.h"
#include "startup/windows/sciezka_form.h"
#include "support/find_named.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using startup::ClosingOutcome;
using startup::DataFolderForm;

// Callers use the result at once, so T must fit the widget's class and name must be its object
// name, such as Text4 for the path box.
template <typename T>
T* child(QWidget* parent, const char* name) {
    return support::findNamed<T>(parent, QString::fromLatin1(name));
}

using Folders = fixture::DataFolders;

// The form is built but never shown, so what is checked here must be set by its constructor. Of
// the two kinds, Sciezka alone stays on top of other windows.
TEST(SciezkaForm, ShowsItsControlsWithTheStoredPath) {
    Folders f;
    startup::writeStoredDataFolder(f.program,
                                   QStringLiteral("  ") + f.klOnly + QStringLiteral(" "));
    data::Program program;
    program.mypath = f.program;
    ui::ScriptedDialogs dialogs;
    for (auto kind : {DataFolderForm::Sciezka, DataFolderForm::Sciezka2}) {
        startup::SciezkaForm form(kind, program, dialogs);
        EXPECT_EQ(form.windowTitle(), QStringLiteral(" Scieżka do baz danych"));
        EXPECT_EQ(form.isModal(), true);
        EXPECT_EQ(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                  kind == DataFolderForm::Sciezka);
        EXPECT_EQ(child<QWidget>(&form, "Label19")->property("text").toString(),
                  QStringLiteral(" PODAJ FOLDER DLA BAZ DANYCH PROGRAMU KALMOR "));
        EXPECT_EQ(child<QLineEdit>(&form, "Text4")->text(), f.klOnly);
        EXPECT_TRUE(child<QToolButton>(&form, "Command6")->text().isEmpty());
        EXPECT_FALSE(child<QToolButton>(&form, "Command6")->icon().isNull());
        EXPECT_EQ(child<QPushButton>(&form, "Command1")->text(), QStringLiteral("&OK"));
    }
}

// Rows fill the fields by position. A row with open true carries the outcome Stay, and its typed
// text must still be in the box afterwards.
struct FormCase {
    const char* name;
    DataFolderForm kind;
    QString typed;
    std::vector<ui::Answer> answers;
    bool byCloseBox;
    bool open;              // the form stays open
    ClosingOutcome outcome; // when it closed
    QString message;        // the box shown, empty for none
    QString storedAfter;    // sciezka's content afterwards
};

// The button and the window's close box must run the same check, so closing the window does not
// skip it: "missing, close box" expects the form to stay open.
TEST(SciezkaForm, OkAndTheCloseBoxRunTheClosingCheck) {
    Folders f;
    const QString stored = f.klOnly;
    using O = ClosingOutcome;
    using K = DataFolderForm;
    const std::vector<FormCase> cases = {
        {"empty, retry",
         K::Sciezka,
         QString(),
         {ui::Answer::Retry},
         false,
         true,
         O::Stay,
         startup::kSciezkaMusiBycPodana,
         stored},
        {"empty, cancel",
         K::Sciezka,
         QStringLiteral(" "),
         {ui::Answer::Cancel},
         false,
         false,
         O::EndProgram,
         startup::kSciezkaMusiBycPodana,
         stored},
        {"empty, cancel, close box, sciezka2",
         K::Sciezka2,
         QString(),
         {ui::Answer::Cancel},
         true,
         false,
         O::EndProgram,
         startup::kSciezkaMusiBycPodana,
         stored},
        {"missing",
         K::Sciezka,
         f.missing,
         {},
         false,
         true,
         O::Stay,
         startup::kBrakPodanejSciezki,
         stored},
        {"missing, close box",
         K::Sciezka2,
         f.missing,
         {},
         true,
         true,
         O::Stay,
         startup::kBrakPodanejSciezki,
         stored},
        {"no pol, retry",
         K::Sciezka,
         f.klOnly,
         {ui::Answer::Retry},
         false,
         true,
         O::Stay,
         startup::kBrakBazKalmor,
         stored},
        {"no pol, cancel",
         K::Sciezka,
         f.empty,
         {ui::Answer::Cancel},
         false,
         false,
         O::EndProgram,
         startup::kBrakBazKalmor,
         stored},
        {"no pol, cancel, sciezka2",
         K::Sciezka2,
         f.empty,
         {ui::Answer::Cancel},
         false,
         false,
         O::Closed,
         startup::kBrakBazKalmor,
         stored},
        {"accepted", K::Sciezka, f.full, {}, false, false, O::Accepted, QString(), f.full},
        {"accepted by the close box",
         K::Sciezka2,
         f.full + QStringLiteral("/"),
         {},
         true,
         false,
         O::Accepted,
         QString(),
         f.full + QStringLiteral("/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startup::writeStoredDataFolder(f.program, stored);
        data::Program program;
        program.mypath = f.program;
        // The Closed row keeps this value: Cancel in Sciezka2 leaves both the program and the
        // record at the stored folder.
        program.xdane = stored;
        ui::ScriptedDialogs dialogs;
        for (auto a : c.answers)
            dialogs.answerNext(a);
        startup::SciezkaForm form(c.kind, program, dialogs);
        // show() returns at once, unlike exec(), so the test itself can type and click. Without it
        // isVisible() would be false even for a form that stays open.
        form.show();
        auto* text4 = child<QLineEdit>(&form, "Text4");
        text4->setText(c.typed);
        // close() sends the close event that the window's close box would; the form may refuse it,
        // and then stays visible.
        if (c.byCloseBox)
            form.close();
        else
            child<QPushButton>(&form, "Command1")->click();
        EXPECT_EQ(dialogs.pendingAnswers(), 0u);
        auto boxes = dialogs.messages();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, c.message);
        }
        EXPECT_EQ(form.isVisible(), c.open);
        if (c.open) {
            EXPECT_EQ(text4->text(), c.typed); // Retry keeps what was typed
            EXPECT_EQ(form.outcome(), O::Stay);
        } else {
            EXPECT_EQ(form.outcome(), c.outcome);
            // The dialog result carries the outcome too, whichever way the form was closed, so a
            // caller of exec() can tell EndProgram from Closed.
            EXPECT_EQ(form.result(), static_cast<int>(c.outcome));
        }
        EXPECT_EQ(startup::readXdane(f.program), c.storedAfter.trimmed());
        if (c.outcome == O::Accepted || c.outcome == O::Closed) {
            EXPECT_EQ(program.xdane, c.storedAfter.trimmed());
            // After Accepted or Closed the process stands in the program folder, not in the data
            // folder.
            EXPECT_EQ(QDir::current(), QDir(f.program));
        }
    }
}

TEST(SciezkaForm, FolderButtonTakesThePickedFolderAndACancelPutsTheStoredPathBack) {
    Folders f;
    startup::writeStoredDataFolder(f.program, f.klOnly);
    data::Program program;
    program.mypath = f.program;
    ui::ScriptedDialogs dialogs;
    startup::SciezkaForm form(DataFolderForm::Sciezka, program, dialogs);
    form.show();
    auto* text4 = child<QLineEdit>(&form, "Text4");
    auto* command6 = child<QToolButton>(&form, "Command6");

    text4->setText(QStringLiteral("/wpisana"));
    // Cancelling the picker drops the typed text in favour of the stored path, yet that typed text
    // is where the picker starts.
    dialogs.answerFolderNext(std::nullopt);
    command6->click();
    EXPECT_EQ(text4->text(), f.klOnly);
    ASSERT_EQ(dialogs.events().size(), 1u);
    EXPECT_EQ(dialogs.events()[0].folder.start, QStringLiteral("/wpisana"));
    EXPECT_EQ(dialogs.events()[0].folder.prompt, QStringLiteral("Ścieżka do Baz danych KALMOR"));

    dialogs.answerFolderNext(f.full);
    command6->click();
    EXPECT_EQ(text4->text(), f.full + QDir::separator());
    child<QPushButton>(&form, "Command1")->click();
    EXPECT_EQ(form.outcome(), ClosingOutcome::Accepted);
    EXPECT_EQ(program.xdane, f.full + QDir::separator());
}

// Acts on the modal form once it is shown by the code under test.
void whenFormOpens(std::function<void(startup::SciezkaForm&)> act) {
    // The zero timer fires once an event loop runs, which here is that of the modal form, so this
    // must be called before the code that opens it. act is captured by value because the parameter
    // is gone by then; whatever act itself refers to must outlive the form.
    QTimer::singleShot(0, [act] {
        auto* form = qobject_cast<startup::SciezkaForm*>(QApplication::activeModalWidget());
        if (!form) {
            ADD_FAILURE() << "the data-folder form did not open";
            return;
        }
        act(*form);
    });
}

// answer matters only when it is Cancel, which is then queued for the form's own box; the rows
// with Ok queue nothing. typed is used only if formOpens is true.
struct StartCase {
    const char* name;
    QString stored;
    QString message; // the start-up box, empty for none
    bool formOpens;
    QString typed;     // typed into the form before OK
    ui::Answer answer; // for a Retry/Cancel box of the form
    bool listingOpens;
};

TEST(Glowny, StartUpCasesAndTheirForm) {
    Folders f;
    const std::vector<StartCase> cases = {
        {"first run", QString(), QString(), true, f.full, ui::Answer::Ok, true},
        {"missing folder", f.missing, startup::kNiepoprawnaSciezka, true, f.full, ui::Answer::Ok,
         true},
        {"no kl", f.empty, startup::kBrakPlikowKalmor, true, f.full, ui::Answer::Ok, true},
        {"no kl, given up", f.empty, startup::kBrakPlikowKalmor, true, f.empty, ui::Answer::Cancel,
         false},
        {"first run, given up on an empty box", QString(), QString(), true, QString(),
         ui::Answer::Cancel, false},
        {"kl without pol passes", f.klOnly, QString(), false, {}, ui::Answer::Ok, true},
        {"stored with blanks",
         QStringLiteral("  ") + f.full,
         QString(),
         false,
         {},
         ui::Answer::Ok,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startup::writeStoredDataFolder(f.program, c.stored);
        data::Program program;
        program.mypath = f.program;
        ui::ScriptedDialogs dialogs;
        bool formOpened = false;
        if (c.formOpens) {
            // Scheduled before the call, as glowny returns only after the form has closed. The
            // captured references are to locals that are still alive then.
            whenFormOpens([&](startup::SciezkaForm& form) {
                formOpened = true;
                EXPECT_EQ(form.objectName(), QStringLiteral("sciezka"));
                // Queued only once the form is open, after the start-up box if there was one, so
                // it goes to the form's question.
                if (c.answer == ui::Answer::Cancel)
                    dialogs.answerNext(ui::Answer::Cancel);
                form.findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(c.typed);
                form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            });
        }
        bool listing = startup::glowny(program, dialogs);
        EXPECT_EQ(formOpened, c.formOpens);
        EXPECT_EQ(listing, c.listingOpens);
        auto boxes = dialogs.messages();
        if (c.message.isEmpty()) {
            // The form may show an "Uwaga" box of its own, as in the row given up on an empty box,
            // so only a first box titled "Komunikat" counts against the case.
            EXPECT_TRUE(boxes.empty() || boxes[0].title != QStringLiteral("Komunikat"));
        } else {
            // Not a check for exactly one box: "no kl, given up" also has the form's question
            // after it.
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes[0].text, c.message);
            EXPECT_EQ(boxes[0].title, QStringLiteral("Komunikat"));
            EXPECT_EQ(boxes[0].timeoutMs, 3000);
        }
        if (c.listingOpens) {
            EXPECT_EQ(program.xdane, startup::readXdane(f.program));
            // An accepted form leaves the program folder current; by the time glowny returns true
            // it is the data folder.
            EXPECT_EQ(QDir::current(), QDir(program.xdane));
        } else {
            EXPECT_EQ(startup::readXdane(f.program), c.stored.trimmed()); // nothing stored
        }
    }
}

} // namespace

namespace {

// The page the form's list shows and the entries it offers.
QStringList listEntries(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Picks an entry by its full text; findText gives -1 when none matches. The assertion returns from
// this helper only, so the calling test goes on after a failure.
void choosePage(startup::SciezkaForm& form, const QString& entry) {
    auto* combo = child<QComboBox>(&form, "Combo1");
    const int i = combo->findText(entry);
    ASSERT_GE(i, 0) << entry.toStdString();
    combo->setCurrentIndex(i);
}

// Overwrites the single header byte at offset 29, where a DBF file holds its code page mark.
// ReadWrite keeps the rest of the table, which WriteOnly would truncate. The return type is void
// because gtest's ASSERT macros need it.
void markTable(const QString& path, char mark) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(29));
    ASSERT_EQ(f.write(&mark, 1), 1);
}

} // namespace

// Below the path the list chooses the page every agency table is read in, or the tables' own
// marks; it opens on the stored page and an accepted folder stores the page chosen with it.
TEST(SciezkaForm, TheCodePageListStoresThePageWithTheFolder) {
    Folders f;
    for (auto kind : {DataFolderForm::Sciezka, DataFolderForm::Sciezka2}) {
        // Starts each kind from page 852 again, since the round before ended with the page
        // cleared.
        startup::writeStoredDataFolder(f.program, f.full,
                                       table::CodePage::fromSetting(QStringLiteral("852")));
        data::Program program;
        program.mypath = f.program;
        ui::ScriptedDialogs dialogs;
        startup::SciezkaForm form(kind, program, dialogs);
        EXPECT_EQ(child<QLabel>(&form, "Label20")->text(), QStringLiteral(" Strona kodowa tabel "));
        auto* combo = child<QComboBox>(&form, "Combo1");
        const QStringList entries = listEntries(combo);
        ASSERT_GE(entries.size(), 3);
        EXPECT_EQ(entries[0], QStringLiteral("według znaczników tabel"));
        EXPECT_EQ(entries[1], QStringLiteral("1250 – Windows, Europa Środkowa"));
        EXPECT_EQ(combo->currentText(), QStringLiteral("852 – DOS, Europa Środkowa (Latin 2)"));

        choosePage(form, QStringLiteral("1250 – Windows, Europa Środkowa"));
        child<QPushButton>(&form, "Command1")->click();
        EXPECT_EQ(form.outcome(), ClosingOutcome::Accepted);
        ASSERT_TRUE(program.stronaKodowa);
        EXPECT_EQ(program.stronaKodowa->number(), 1250);
        EXPECT_EQ(startup::readStoredCodePage(f.program)->number(), 1250);

        startup::SciezkaForm again(kind, program, dialogs);
        EXPECT_EQ(child<QComboBox>(&again, "Combo1")->currentText(),
                  QStringLiteral("1250 – Windows, Europa Środkowa"));
        // The first entry stands for no page: accepting it empties the program's page and the
        // stored one, while the path stays.
        choosePage(again, QStringLiteral("według znaczników tabel"));
        child<QPushButton>(&again, "Command1")->click();
        EXPECT_FALSE(program.stronaKodowa);
        EXPECT_FALSE(startup::readStoredCodePage(f.program));
        EXPECT_EQ(startup::readXdane(f.program), f.full);
    }
}

// A folder whose tables are marked with different pages: once, before the listing window, the
// question names them; No goes on by the marks, Yes opens the form, whose page then holds.
TEST(Glowny, TablesMarkedWithDifferentPagesAskOnceWhetherToChooseOne) {
    Folders f;
    // pol.dbf now says windows-1252 while KL.DBF still says windows-1250, the two pages the
    // question names.
    markTable(QDir(f.full).filePath(QStringLiteral("pol.dbf")), '\x03');
    const QString question = QStringLiteral(
        "Tabele folderu danych podają różne strony kodowe: windows-1250 – KL.DBF; windows-1252 – "
        "pol.dbf. Każda jest czytana w swojej stronie, więc kody z jednej tabeli mogą nie "
        "odnaleźć się w drugiej.\rCzy wybrać teraz jedną stronę kodową dla wszystkich tabel "
        "folderu danych?\t");
    // No comes first, so the record left after the loop is that of the Yes round, with page 1250,
    // which the last start below reads.
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        SCOPED_TRACE(answer == ui::Answer::Yes ? "yes" : "no");
        // nullopt clears the page; a stored page would keep the question from being asked.
        startup::writeStoredDataFolder(f.program, f.full, std::nullopt);
        data::Program program;
        program.mypath = f.program;
        ui::ScriptedDialogs dialogs;
        dialogs.answerNext(answer);
        bool formOpened = false;
        if (answer == ui::Answer::Yes) {
            whenFormOpens([&](startup::SciezkaForm& form) {
                formOpened = true;
                choosePage(form, QStringLiteral("1250 – Windows, Europa Środkowa"));
                form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
            });
        }
        EXPECT_TRUE(startup::glowny(program, dialogs));
        EXPECT_EQ(formOpened, answer == ui::Answer::Yes);
        // One box in both rounds: the accepted form adds none, and the question is not repeated
        // after it.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        EXPECT_EQ(dialogs.messages()[0].text, question);
        EXPECT_EQ(dialogs.messages()[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(dialogs.messages()[0].icon, ui::Icon::Question);
        EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Uwaga"));
        EXPECT_EQ(program.stronaKodowa.has_value(), answer == ui::Answer::Yes);
        EXPECT_EQ(startup::readStoredCodePage(f.program).has_value(), answer == ui::Answer::Yes);
    }
    // With the page set, the next start asks nothing.
    data::Program program;
    program.mypath = f.program;
    ui::ScriptedDialogs dialogs;
    EXPECT_TRUE(startup::glowny(program, dialogs));
    EXPECT_TRUE(dialogs.messages().empty());
    // Only mypath was set, so the page comes from the record; the marks in the tables still
    // differ.
    EXPECT_EQ(program.stronaKodowa->number(), 1250);
}
