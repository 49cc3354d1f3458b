/*
 * Drives the listing window RapUzyt4b through its named widgets, as a user's clicks and keys
 * would, and compares what it shows, stores and writes with exact texts and rows. The shared
 * fixture writes an agency's tables, opens the window over them and puts recorders in place of
 * message boxes, the file opener and the printed report, so a test queues its answers, presses a
 * button and then reads what was recorded. The usual path is to choose fields in the mover, add
 * criteria, press an output option and run with Command9. Some tests run ridarud-cli on the same
 * program folder, which needs TALVEN_BIN set, to compare both front ends. Templates and the list
 * of choosable fields are read when the window opens, so a test that damages them on disk builds
 * the window anew, while the agency's tables are read by each run. A parameterized suite on the
 * same fixture repeats one long test for several kinds of damage to a saved template.
 */
#include "classes/calendar_popup.h"
#include "classes/moverlists.h"
#include "listings/agency_fixture.h"
#include "listings/csv_export.h"
#include "listings/mail_merge.h"
#include "listings/szablon.h"
#include "listings/windows/rap_uzyt4b.h"
#include "platform/core/kept_file.h"
#include "platform/office/xlsx_writer.h"
#include "platform/table/dbf_reader.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/find_named.h"
#include "support/next_modal.h"
#include "support/qt_printers.h"
#include "support/read_back.h"
#include "support/replace_bytes.h"
#include "support/user_folders.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using listings::RapUzyt4b;

// Holds one window and everything it talks to. Tests reach widgets by object name through the
// helpers, so renaming a widget in the form breaks them even when its behaviour stays the same.
class RapUzyt4bTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tables have to be on disk before the window is built, because it fills its template
        // picker and its field lists while opening.
        fixture::standardAgency(agency);
        open();
    }
    // Kept apart from SetUp so that a test can change tables on disk and build the window again.
    // Callers reset `window` first: the assignment alone would construct the new window while the
    // old one still lived. The report output and the opener belong to one window object, so they
    // are set again each time.
    void open() {
        window = std::make_unique<RapUzyt4b>(agency.program, dialogs);
        // Takes the place of the printed report. The last run's result is written as CSV into
        // `reported`, the same form ridarud-cli prints, so the two can be compared byte for byte.
        // A run that is refused never gets here and leaves `reported` as it was.
        window->setReportOutput([this](listings::ListingState& s, const data::Program&, QWidget*) {
            reported = listings::listingCsv(*s.lastRun().result, s.lastRun().szkielet);
        });
        // Collects the paths of finished files instead of starting another program; tests read
        // them back through opened().
        window->setFileOpener(opener);
        window->show();
    }

    // Finds a widget of the current window by object name. The default type is enough for
    // geometry, focus, enabled state or a property; name a concrete class where its own methods
    // are needed.
    template <typename T = QWidget>
    T* child(const char* name) {
        return support::findNamed<T>(window.get(), QString::fromLatin1(name));
    }
    // Looked up on each call, so it follows `window` after a test has reopened it; a stored
    // pointer would dangle.
    classes::Moverlists* mover() { return child<classes::Moverlists>("moverlists"); }
    // Texts in list order, so a comparison checks the order and repeated entries as well as the
    // content.
    QStringList items(QListWidget* list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }
    QStringList comboItems(const char* name) {
        QStringList out;
        auto* c = child<QComboBox>(name);
        for (int i = 0; i < c->count(); ++i)
            out.append(c->itemText(i));
        return out;
    }
    // QComboBox emits activated() for a user's choice but not for setCurrentIndex(), so the signal
    // is sent by hand. That also makes picking the entry already shown count as a choice: "Nowe"
    // picked while "Nowe" is current still clears the window. A missing entry fails the test, but
    // the assertion returns from this helper alone and the caller runs on.
    void pick(const char* combo, const QString& entry) {
        auto* c = child<QComboBox>(combo);
        const int i = c->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    // Works for push, tool, radio and check buttons alike. click() does nothing on a disabled
    // button, and on a check box it toggles, so callers that want a box ticked look at its state
    // first.
    void press(const char* name) { child<QAbstractButton>(name)->click(); }
    // Adds to the fields already chosen instead of replacing them. The names must still be on the
    // offered side, since a chosen field leaves that list, and their order here does not matter:
    // the mover moves them in the order in which it offers them.
    void choose(const QStringList& fields) {
        auto* left = mover()->offeredList();
        // A selection left from an earlier step would otherwise be moved along with the fields
        // asked for.
        left->clearSelection();
        for (const QString& f : fields) {
            auto found = left->findItems(f, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << f.toStdString();
            found.first()->setSelected(true);
        }
        mover()->findChild<QToolButton*>(QStringLiteral("cmdAdd"))->click();
    }
    // Picks the field, the sign and types the value, then "Zapisz".
    void criterion(const QString& field, const QString& sign, const QString& typed) {
        // The field comes first because picking it sets up the value box anew, with its alignment,
        // its accepted characters and its starting text. A value typed before that would be lost.
        pick("Combo2", field);
        pick("Combo3", sign);
        auto* box = child<QLineEdit>("Text2");
        // A number field starts with "0,00" in the box; unless that is removed, the typed digits
        // would be inserted into it.
        box->selectAll();
        box->del();
        box->insert(typed); // as typed: the box's validator and mask apply
        press("Command4");
    }
    // The stored value of one criterion, read from the window's state and not from the grid, so a
    // test sees what a run would use. Callers trim it before comparing.
    QString kryt(int row) {
        return window->state().wybor().value(row, QStringLiteral("kryt")).toText();
    }

    // Standard output stays as raw bytes to be compared with `reported`; the error text is decoded
    // because it is compared with Polish messages.
    struct Cli {
        int status;
        QByteArray out;
        QString err;
    };
    // Runs the real command line program over the same program folder, so it sees the templates
    // the window has just saved. The checks are EXPECT and not ASSERT because an ASSERT can only
    // stand in a function returning void; after a failed start or a timeout of 60 seconds the test
    // goes on with whatever was read.
    Cli cli(const QStringList& args) {
        QString bin = qEnvironmentVariable("TALVEN_BIN");
        EXPECT_FALSE(bin.isEmpty()) << "TALVEN_BIN is not set";
        QProcess p;
        p.start(bin + QStringLiteral("/ridarud-cli"),
                QStringList{QStringLiteral("--program"), agency.program.mypath} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardOutput(),
                QString::fromUtf8(p.readAllStandardError())};
    }

    // The kept files' name for the last run's title and what follows it, without the time.
    QString keptTitle(const QString& what = {}) {
        // Depends on lastRun(), so call it after a run. With an empty title and "listy" as `what`,
        // the result is "Zestawienie - listy".
        const QString title = core::fileTitle(window->state().lastRun().rtyt);
        return (title.isEmpty() ? QStringLiteral("Zestawienie") : title) +
               (what.isEmpty() ? QString() : QStringLiteral(" - ") + what);
    }
    // The order of these members matters. The user's folders are set up before the agency, and the
    // window comes after the agency, dialogs and opener it is given, so it is destroyed before
    // them.
    testing_user_folders::UserFolders user;
    fixture::Agency agency;
    // Answers have to be queued before the press that needs them, since the box is answered while
    // the click is still running. clear() drops what was recorded so far, which lets a test count
    // the messages of one step.
    ui::ScriptedDialogs dialogs;
    ui::RecordingOpener opener;
    std::unique_ptr<RapUzyt4b> window;
    // Bytes of the last listing given to the report output; empty until that output has been
    // called.
    QByteArray reported;
};

TEST_F(RapUzyt4bTest, OpensWithItsCaptionsOnTopAndOnNowe) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Generowanie zestawień przez użytkownika"));
    // This flag holds while the user works in the window. A run that gives its output drops it,
    // and a refused run keeps it, as later tests check.
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const std::vector<std::pair<const char*, QString>> captions = {
        {"Label1", QStringLiteral("Wybór zestawienia ")},
        {"Command1", QStringLiteral("&Zapisz nowe do listy")},
        {"Command2", QStringLiteral("&Usuń z listy")},
        {"Command3", QStringLiteral("Zapisz &poprawki")},
        {"Label2", QStringLiteral(" Podaj  tytuł zestawienia  ")},
        {"Label3", QStringLiteral("Podaj  kryteria zestawienia")},
        {"Label4", QStringLiteral("Pole kryterium (warunku)")},
        {"Label5", QStringLiteral("Znak")},
        {"Label6", QStringLiteral("Wartość pola")},
        {"Command4", QStringLiteral("Z&apisz")},
        {"Command5", QStringLiteral("U&suń")},
        {"Command6", QStringLiteral("&Wyczyść kryteria")},
        {"Label7", QStringLiteral("Sortuj według kryteriów")},
        {"Label8", QStringLiteral("  Zestawienie w postaci  ")},
        {"Option1", QStringLiteral("EXCEL")},
        {"Option2", QStringLiteral("WORD")},
        {"Option3", QStringLiteral("Korespondencja Word")},
        {"Option4", QStringLiteral("Formatka")},
        {"Option5", QStringLiteral("Raport Qt")},
        {"Check1", QStringLiteral("Arkusz sformatowany")},
        {"Check2", QStringLiteral("Arkusz niesformatowany (szybciej)")},
        {"Command9", QStringLiteral("&Generuj zestawienie ")},
        {"Command10", QStringLiteral("K&onfiguracja/Ustawienia")},
        {"Command11", QStringLiteral("&Koniec")},
    };
    for (const auto& [name, text] : captions) {
        SCOPED_TRACE(name);
        if (auto* w = child(name)) {
            // Labels and buttons have no common class with a text() method, but both offer a
            // "text" property. The "&" of the keyboard shortcut and the outer blanks are part of
            // the comparison.
            EXPECT_EQ(w->property("text").toString(), text);
        }
    }
    EXPECT_EQ(child<QToolButton>("Command7")->toolTip(), QStringLiteral("Dodaj"));
    EXPECT_EQ(child<QToolButton>("Command8")->toolTip(), QStringLiteral("Usuń"));
    // "Nowe" is a row of the template table itself, which is why tests that read the table find
    // one row more than the templates they saved.
    EXPECT_EQ(comboItems("Combo1"), QStringList{QStringLiteral("Nowe")});
    EXPECT_EQ(comboItems("Combo3"), L({"=", "#", ">=", "<=", ">", "<"}));
    EXPECT_EQ(comboItems("Combo2"), window->state().daneEx().descriptions());
    // No field is picked at the start, so "Zapisz" has nothing to add until the user chooses one.
    EXPECT_EQ(child<QComboBox>("Combo2")->currentIndex(), -1);
    EXPECT_EQ(mover()->offered(), window->state().daneEx().descriptions());
    EXPECT_TRUE(mover()->chosen().isEmpty());
    EXPECT_TRUE(child<QRadioButton>("Option1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("Check2")->isChecked());
    auto* grid = child<QTableWidget>("Grid1");
    QStringList headings;
    // Column 0 has an empty heading, so the field is in column 1, the sign in 2, the value in 3
    // and the operator's radio buttons in 4. Other tests use these numbers directly.
    for (int c = 0; c < grid->columnCount(); ++c)
        headings.append(grid->horizontalHeaderItem(c)->text());
    EXPECT_EQ(headings, L({"", "Wybrane pole", "Znak", "Wartość", "Operator logicz."}));
}

// Follows one template through its whole life: built by hand, saved, cleared, loaded again and
// run, with the command line run of the same template as the measure.
TEST_F(RapUzyt4bTest, TemplateMadeInTheWindowSavedLoadedAndRunGivesTheCommandLinesRows) {
    choose(L({"Nazwisko klienta", "Miasto", "Przypis"}));
    // Moved in description order; Miasto dragged to the end.
    EXPECT_EQ(mover()->chosen(), L({"Miasto", "Nazwisko klienta", "Przypis"}));
    auto* right = mover()->chosenList();
    // The drag carries the selected rows, so just the first one, Miasto, is selected. Dropped at
    // 3, behind the last of the three rows, it ends as the last field.
    right->clearSelection();
    right->item(0)->setSelected(true);
    auto data = mover()->dragData(right);
    mover()->drop(data.get(), right, 3);
    EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta", "Przypis", "Miasto"}));
    QTest::keyClicks(child<QLineEdit>("Text1"), QStringLiteral("klienci z krakowa"));

    criterion(QStringLiteral("Miasto"), QStringLiteral("="), QStringLiteral("Kraków"));
    criterion(QStringLiteral("Przypis"), QStringLiteral(">="), QStringLiteral("500"));
    auto* grid = child<QTableWidget>("Grid1");
    ASSERT_EQ(grid->rowCount(), 2);
    // The value was typed as "500"; the grid shows it as the program writes amounts, with two
    // decimals and a comma.
    EXPECT_EQ(grid->item(1, 3)->text(), QStringLiteral("500,00"));
    // The two buttons exclude each other: after AND and then OR, just OR may be left, in the
    // stored criterion too.
    grid->cellWidget(0, 4)->findChild<QRadioButton*>(QStringLiteral("optAND"))->click();
    grid->cellWidget(0, 4)->findChild<QRadioButton*>(QStringLiteral("optOR"))->click();
    EXPECT_EQ(window->state().wybor().value(0, QStringLiteral("logicz")).toText().trimmed(),
              QStringLiteral("OR"));
    // A field enters the sort list in two steps, picked in Combo4 and then added with Command7.
    pick("Combo4", QStringLiteral("Przypis"));
    press("Command7");
    EXPECT_EQ(items(child<QListWidget>("List1")), QStringList{QStringLiteral("Przypis")});

    dialogs.answerPromptNext(QStringLiteral("Z okna"));
    press("Command1");
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].prompt, QStringLiteral("Podaj"));
    EXPECT_EQ(dialogs.prompts()[0].title, QStringLiteral("Zapisywanie nazwy szablonu zestawienia"));
    // The prompt proposes the title typed in the window. The answer differs on purpose, so the
    // picker must show the name that was answered and not the one proposed.
    EXPECT_EQ(dialogs.prompts()[0].proposed, QStringLiteral("klienci z krakowa"));
    EXPECT_EQ(comboItems("Combo1"), L({"Nowe", "Z okna"}));
    EXPECT_EQ(child<QComboBox>("Combo1")->currentText(), QStringLiteral("Nowe"));
    // Still on "Nowe": deleting and correcting wait until a template is picked.
    EXPECT_FALSE(child<QPushButton>("Command2")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("Command3")->isEnabled());

    // "Nowe" is already the current entry here; picking it again is what empties the definition.
    pick("Combo1", QStringLiteral("Nowe"));
    EXPECT_TRUE(mover()->chosen().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("Text1")->text().isEmpty());
    EXPECT_EQ(grid->rowCount(), 0);
    // The sort list is not cleared with the definition and is not loaded with a template either,
    // so the entry made above also sorts the run below. The command line gets the same order
    // through --sortuj.
    EXPECT_EQ(items(child<QListWidget>("List1")), QStringList{QStringLiteral("Przypis")});

    pick("Combo1", QStringLiteral("Z okna"));
    EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta", "Przypis", "Miasto"}));
    EXPECT_FALSE(mover()->offered().contains(QStringLiteral("Miasto")));
    // Loading puts the template's name into the title box in place of the title typed before
    // saving.
    EXPECT_EQ(child<QLineEdit>("Text1")->text(), QStringLiteral("Z okna"));
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_TRUE(
        grid->cellWidget(0, 4)->findChild<QRadioButton*>(QStringLiteral("optOR"))->isChecked());
    // The last criterion has no operator, as nothing follows it to be joined with; loading must
    // leave both of its buttons off.
    EXPECT_FALSE(
        grid->cellWidget(1, 4)->findChild<QRadioButton*>(QStringLiteral("optAND"))->isChecked());
    EXPECT_FALSE(
        grid->cellWidget(1, 4)->findChild<QRadioButton*>(QStringLiteral("optOR"))->isChecked());
    EXPECT_TRUE(child<QPushButton>("Command2")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("Command3")->isEnabled());

    press("Option5");
    // Forgets the name prompt and earlier events, so the check after the run speaks of the run
    // alone.
    dialogs.clear();
    press("Command9");
    ASSERT_FALSE(reported.isEmpty()) << "the printed report was not called";
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    auto r = cli(L({"--szablon", "Z okna", "--sortuj", "Przypis"}));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Exact bytes, so heading, separators, number format and row order must all agree between
    // window and command line.
    EXPECT_EQ(reported, r.out);
    // Kraków's clients, or policies of at least 500, by premium.
    EXPECT_EQ(QString::fromUtf8(reported), QStringLiteral("Nazwisko klienta;Przypis;Miasto\n"
                                                          "Nowak;0.00;Kraków\n"
                                                          "Zieliński;12.50;Kraków\n"
                                                          "Kowalski;300.00;Kraków\n"
                                                          "Kowal;800.00;Warszawa\n"
                                                          "Kowalski;1200.50;Kraków\n"));
}

// Covers changing and deleting a saved template: corrections are written without a question, while
// deletion asks first and does nothing on "No".
TEST_F(RapUzyt4bTest, CorrectionsAndDeletionWithTheirPrompts) {
    choose(L({"Nazwisko klienta"}));
    criterion(QStringLiteral("Miasto"), QStringLiteral("="), QStringLiteral("Kraków"));
    dialogs.answerPromptNext(QStringLiteral("Do poprawy"));
    press("Command1");
    pick("Combo1", QStringLiteral("Do poprawy"));

    // The loaded template already has one field, so this makes two; the next step drops its
    // criterion. Both changes must reach the table.
    choose(L({"Przypis"}));
    press("Command6"); // "Wyczyść kryteria"
    dialogs.clear();
    press("Command3");
    EXPECT_TRUE(dialogs.events().empty()); // saved without asking
    {
        // A second Szablon object reads the table from disk, so the check does not rest on what
        // the window holds in memory. Row 0 is "Nowe", so the saved template is row 1.
        listings::Szablon szablon(agency.program.mypath);
        auto rows = szablon.rows();
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].tytul, QStringLiteral("Do poprawy"));
        EXPECT_EQ(rows[1].definition.dd, L({"Nazwisko klienta", "Przypis"}));
        EXPECT_TRUE(rows[1].definition.pole.isEmpty());
    }
    // Picked again, the template shows its corrections, not the definition it had when the
    // picker was filled.
    pick("Combo1", QStringLiteral("Nowe"));
    pick("Combo1", QStringLiteral("Do poprawy"));
    EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta", "Przypis"}));
    EXPECT_EQ(child<QTableWidget>("Grid1")->rowCount(), 0);

    // "No" must leave the picker and the loaded definition untouched.
    dialogs.answerNext(ui::Answer::No);
    press("Command2");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto box = dialogs.messages()[0];
    // Compared to the last character, with the tab that ends the text.
    EXPECT_EQ(box.text, QStringLiteral("Usunąć szblon zestawienia: Do poprawy\t"));
    EXPECT_EQ(box.title, QStringLiteral("UWAGA"));
    EXPECT_EQ(box.icon, ui::Icon::Question);
    EXPECT_EQ(box.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(comboItems("Combo1"), L({"Nowe", "Do poprawy"}));
    EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta", "Przypis"}));

    dialogs.answerNext(ui::Answer::Yes);
    press("Command2");
    EXPECT_EQ(comboItems("Combo1"), QStringList{QStringLiteral("Nowe")});
    // With its template gone the window falls back to "Nowe", with an empty definition and with
    // nothing to delete or correct.
    EXPECT_EQ(child<QComboBox>("Combo1")->currentText(), QStringLiteral("Nowe"));
    EXPECT_TRUE(mover()->chosen().isEmpty());
    EXPECT_FALSE(child<QPushButton>("Command2")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("Command3")->isEnabled());
    EXPECT_EQ(listings::Szablon(agency.program.mypath).rows().size(), 1u);
}

TEST_F(RapUzyt4bTest, SheetBoxesFollowTheOutputAndExcludeEachOther) {
    auto* check1 = child<QCheckBox>("Check1");
    auto* check2 = child<QCheckBox>("Check2");
    struct Case {
        const char* press;
        bool visible, check1, check2;
    };
    // The cases run in sequence, each from the state the one before left. Choosing another output
    // hides the boxes but keeps their ticks, so Check1 is still ticked when Option1 returns.
    // Pressing Check2 twice leaves both off: ticking one clears the other, but clearing one does
    // not tick the other.
    const std::vector<Case> cases = {
        {"Check1", true, true, false},    {"Option2", false, true, false},
        {"Option4", false, true, false},  {"Option1", true, true, false},
        {"Check2", true, false, true},    {"Check2", true, false, false},
        {"Option5", false, false, false},
    };
    // Hiding the boxes moves no other control: the grid and the sort list keep their place.
    auto placeOf = [this] {
        return std::make_pair(child<QWidget>("Grid1")->geometry(),
                              child<QWidget>("List1")->geometry());
    };
    // Lets the pending layout work finish, so that the places measured here are final and a later
    // difference can come only from a press.
    QApplication::processEvents();
    const auto place = placeOf();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        press(c.press);
        QApplication::processEvents();
        EXPECT_EQ(placeOf(), place);
        EXPECT_EQ(check1->isVisible(), c.visible);
        EXPECT_EQ(check2->isVisible(), c.visible);
        EXPECT_EQ(check1->isChecked(), c.check1);
        EXPECT_EQ(check2->isChecked(), c.check2);
    }
}

// Each case picks a field, types keys and saves, then checks the box before and after typing and
// the stored criterion. A value can fail at two points: single characters are refused while
// typing, and a text that makes no valid value is refused on saving.
TEST_F(RapUzyt4bTest, ValueBoxIsSetUpByTheFieldsTypeAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* field;
        Qt::Alignment align;
        QString initial; // the box after picking the field
        QString typed;   // keys typed
        QString shown;   // the box afterwards
        QString kryt;    // the criterion's value, empty when refused
    };
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const std::vector<Case> cases = {
        {"Nazwisko klienta", left, QString(), QStringLiteral("Kow"), QStringLiteral("Kow"),
         QStringLiteral("Kow")},
        {"Przypis", right, QStringLiteral("0,00"), QStringLiteral("12,5"), QStringLiteral("12,5"),
         QStringLiteral("12,50")},
        // Letters are not taken by a number box; 13 digits do not fit 12.
        {"Przypis", right, QStringLiteral("0,00"), QStringLiteral("1x2"), QStringLiteral("12"),
         QStringLiteral("12,00")},
        {"Przypis", right, QStringLiteral("0,00"), QStringLiteral("1234567890123"),
         QStringLiteral("123456789012"), QStringLiteral("123456789012,00")},
        // A whole-number field takes neither a comma nor a fifth digit.
        {"Rok produkcji", right, QStringLiteral("0"), QStringLiteral("20186,6"),
         QStringLiteral("2018"), QStringLiteral("2018")},
        // A date as people type it; letters and an eleventh character do not go in.
        {"Data sprzedaży", Qt::AlignCenter, QString(), QStringLiteral("31122010"),
         QStringLiteral("31122010"), QStringLiteral("31-12-2010")},
        {"Data sprzedaży", Qt::AlignCenter, QString(), QStringLiteral("1.1.24"),
         QStringLiteral("1.1.24"), QStringLiteral("01-01-2024")},
        {"Data sprzedaży", Qt::AlignCenter, QString(), QStringLiteral("1/1/2024x"),
         QStringLiteral("1/1/2024"), QStringLiteral("01-01-2024")},
        {"Data sprzedaży", Qt::AlignCenter, QString(), QStringLiteral("31-12-2010-1"),
         QStringLiteral("31-12-2010"), QStringLiteral("31-12-2010")},
        {"Data sprzedaży", Qt::AlignCenter, QString(), QStringLiteral("31022024"),
         QStringLiteral("31022024"), QString()},
        {"Data sprzedaży", Qt::AlignCenter, QString(), QString(), QString(),
         QStringLiteral("  -  -    ")},
    };
    auto* box = child<QLineEdit>("Text2");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed.toStdString());
        // Removes the criterion of the case before, so the row count afterwards is 0 or 1 for this
        // case alone.
        press("Command6");
        dialogs.clear();
        pick("Combo2", QString::fromUtf8(c.field));
        EXPECT_EQ(box->alignment(), c.align);
        EXPECT_EQ(box->text(), c.initial);
        box->selectAll();
        box->del();
        // Sends one key event per character, so each is judged by itself. "20186,6" becomes 2018:
        // the fifth digit, the comma and the last digit are dropped one by one.
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->text(), c.shown);
        press("Command4");
        // An empty expected value means refusal, as for 31022024, since February has no 31st day.
        // A date box left empty is a different case: it is accepted and stored as a blank date, "
        // -  -    ".
        if (c.kryt.isEmpty()) {
            EXPECT_EQ(window->state().wybor().rowCount(), 0);
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_TRUE(dialogs.messages()[0].text.startsWith(QStringLiteral("Wartość \"")))
                << dialogs.messages()[0].text.toStdString();
            // The focus goes back to the box for another try. hasFocus() can be true only in the
            // active window, so the check is waived where the platform has not activated it.
            EXPECT_TRUE(box->hasFocus() || !window->isActiveWindow());
        } else {
            ASSERT_EQ(window->state().wybor().rowCount(), 1);
            EXPECT_EQ(kryt(0).trimmed(), c.kryt.trimmed());
            EXPECT_TRUE(dialogs.messages().empty());
        }
    }
    // No field picked: "Zapisz" adds nothing and says nothing.
    press("Command6");
    // Set directly and not through pick(), because no entry is being chosen.
    child<QComboBox>("Combo2")->setCurrentIndex(-1);
    dialogs.clear();
    press("Command4");
    EXPECT_EQ(window->state().wybor().rowCount(), 0);
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(RapUzyt4bTest, ADateFieldsValueBoxShowsTheDateAsTheProgramWritesItAndHasTheCalendar) {
    auto* box = child<QLineEdit>("Text2");
    // Entering and leaving the box are focus events, which come only in an active window; without
    // this wait the text would not be rewritten on leaving.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    pick("Combo2", QStringLiteral("Data sprzedaży"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("5.3.24"));
    child<QLineEdit>("Text1")->setFocus(); // the box is left
    EXPECT_EQ(box->text(), QStringLiteral("05-03-2024"));

    box->setFocus();
    // The calendar opens as a child of the value box, which is how it is found, and starts on the
    // date the box holds.
    QTest::keyClick(box, Qt::Key_F4);
    auto* popup = box->findChild<classes::CalendarPopup*>();
    ASSERT_TRUE(popup) << "F4 opens the calendar";
    EXPECT_EQ(popup->kalen()->calendar()->selectedDate(), QDate(2024, 3, 5));
    popup->kalen()->calendar()->setSelectedDate(QDate(2024, 6, 30));
    // The key goes to the calendar's inner table, the widget that has the focus in normal use.
    // Return accepts the selected day, closes the calendar and writes the day into the box.
    QTest::keyClick(popup->kalen()->calendar()->findChild<QTableView*>(), Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("30-06-2024"));
    press("Command4");
    ASSERT_EQ(window->state().wybor().rowCount(), 1);
    EXPECT_EQ(kryt(0).trimmed(), QStringLiteral("30-06-2024"));
    // A date criterion is stored twice, as text in kryt and as a real date in krytD; both have to
    // follow the calendar.
    EXPECT_EQ(window->state().wybor().value(0, QStringLiteral("krytD")).toDate(),
              QDate(2024, 6, 30));

    // Another field's box is no date box: F4 is only a key there, a typed text stays.
    pick("Combo2", QStringLiteral("Nazwisko klienta"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("1.1.24"));
    // A closed popup waits for a deferred delete. Unless that is carried out here, findChild()
    // could still return the old calendar and the next check would speak of the wrong one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the calendar gone
    ASSERT_FALSE(box->findChild<classes::CalendarPopup*>());
    QTest::keyClick(box, Qt::Key_F4);
    EXPECT_FALSE(box->findChild<classes::CalendarPopup*>());
    child<QLineEdit>("Text1")->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("1.1.24"));
    EXPECT_TRUE(dialogs.messages().empty());
}

// Editing a cell of the grid goes through the same rules as the boxes above it: a value that does
// not fit is answered with one message and the cell returns to what it held.
TEST_F(RapUzyt4bTest, GridCellsTakeOnlyTheSixSignsAndValuesOfTheirType) {
    criterion(QStringLiteral("Data sprzedaży"), QStringLiteral("="), QStringLiteral("01012024"));
    criterion(QStringLiteral("Przypis"), QStringLiteral(">"), QStringLiteral("10"));
    auto* grid = child<QTableWidget>("Grid1");
    struct Case {
        int row, column;
        QString typed;
        QString held; // the cell afterwards
        bool refused;
    };
    // The cases build on each other, since a refused text leaves the value of the case before.
    // "30-02-2024" is no date, so 15-02-2024 stays, and "dużo" is no number, so "12.5" stays.
    const std::vector<Case> cases = {
        {0, 2, QStringLiteral("<>"), QStringLiteral("="), true},
        {0, 2, QStringLiteral("#"), QStringLiteral("#"), false},
        {0, 3, QStringLiteral("15-02-2024"), QStringLiteral("15-02-2024"), false},
        {0, 3, QStringLiteral("30-02-2024"), QStringLiteral("15-02-2024"), true},
        {0, 3, QStringLiteral("1.3.24"), QStringLiteral("01-03-2024"), false}, // as dd-mm-yyyy
        {0, 3, QStringLiteral("15022024"), QStringLiteral("15-02-2024"), false},
        {1, 3, QStringLiteral("12.5"), QStringLiteral("12.5"), false}, // held as typed
        {1, 3, QStringLiteral("dużo"), QStringLiteral("12.5"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs.clear();
        // Setting the text from code fires the table's change signal just as an edit by hand does,
        // so the window checks the value before this call returns.
        grid->item(c.row, c.column)->setText(c.typed);
        EXPECT_EQ(grid->item(c.row, c.column)->text(), c.held);
        EXPECT_EQ(dialogs.messages().size(), c.refused ? 1u : 0u);
    }
    // The stored criterion must follow the last accepted edits and not merely the text of the
    // cell: krytD holds the date from the sixth case, operator the sign from the second.
    EXPECT_EQ(window->state().wybor().value(0, QStringLiteral("krytD")).toDate(),
              QDate(2024, 2, 15));
    EXPECT_EQ(window->state().wybor().value(0, QStringLiteral("operator")).toText().trimmed(),
              QStringLiteral("#"));

    // Command5 deletes the criterion of the current row; the Przypis criterion then moves up to
    // row 0.
    grid->setCurrentCell(0, 1);
    press("Command5");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("Przypis"));
}

// The picker of sort fields mirrors the chosen fields, while the list of sort fields made from it
// lives on its own and may hold a field twice.
TEST_F(RapUzyt4bTest, MoverKeepsTheChosenFieldsAndTheSortPickerInStep) {
    choose(L({"Nazwisko klienta", "Przypis"}));
    EXPECT_EQ(comboItems("Combo4"), L({"Nazwisko klienta", "Przypis"}));
    pick("Combo4", QStringLiteral("Przypis"));
    press("Command7");
    press("Command7"); // the same field twice
    EXPECT_EQ(items(child<QListWidget>("List1")), L({"Przypis", "Przypis"}));
    mover()->findChild<QToolButton*>(QStringLiteral("cmdRemoveAll"))->click();
    EXPECT_TRUE(comboItems("Combo4").isEmpty());
    EXPECT_EQ(window->state().sprawdz().rowCount(), 0);
    EXPECT_EQ(items(child<QListWidget>("List1")).size(), 2); // the sort list survives
    // Command8 removes the current row by position, so one of two equal entries stays.
    child<QListWidget>("List1")->setCurrentRow(0);
    press("Command8");
    EXPECT_EQ(items(child<QListWidget>("List1")), L({"Przypis"}));
}

TEST_F(RapUzyt4bTest, FormatkaOpensThePreviewOverTheResult) {
    choose(L({"Nazwisko klienta", "Przypis"}));
    press("Option4");
    // Stays -1 if no preview appears, so the comparison below fails instead of passing by chance.
    int rows = -1;
    // The handler has to be in place before the press: the preview is modal, so click() does not
    // return until it is closed.
    support::onNextModal<QDialog>([&](QDialog* preview) {
        rows = preview->findChild<QTableView*>(QStringLiteral("grid1"))->model()->rowCount();
        preview->close();
    });
    press("Command9");
    EXPECT_EQ(rows, window->state().lastRun().result->rowCount());
    // Without this the equality above would also hold for an empty result in an empty preview.
    EXPECT_GT(rows, 0);
}

TEST_F(RapUzyt4bTest, TheMailMergeMakesTheWorkingCopyAndMergesUnlessCancelled) {
    choose(L({"Nazwisko klienta", "Przypis"}));
    press("Option3");
    // The cancelled pass comes first, so the opener's list goes from 0 to 1 and the kept files
    // looked at after the loop come from the second pass alone.
    for (int docwyb : {listings::kCancelled, listings::kNewDocument}) {
        SCOPED_TRACE(docwyb);
        // Stands in for the dialog that asks for the document. The choice travels back through the
        // program's docwyb, and docnaz names the file when an existing one is chosen.
        window->setDocumentChooser([docwyb](data::Program& p, const listings::MergeFields&,
                                            QWidget*) { p.docwyb = docwyb; });
        dialogs.clear();
        press("Command9");
        EXPECT_TRUE(dialogs.messages().empty())
            << (dialogs.messages().empty() ? "" : dialogs.messages()[0].text.toStdString());
        // The working table is made before the document is asked for, so it exists after a
        // cancelled run too.
        EXPECT_TRUE(QFile::exists(agency.dataFile(QStringLiteral("yy"))));
        EXPECT_EQ(opener.opened().size(), docwyb == listings::kCancelled ? 0u : 1u);
    }
    // The letters and the new form letter are kept for the user under names of their own, the
    // rows they are made from are a working file of the temporary folder.
    const QString letters = opener.opened().back();
    EXPECT_EQ(QFileInfo(letters).absolutePath(), user.kept());
    EXPECT_EQ(testing_user_folders::titleOfKept(letters), keptTitle(QStringLiteral("listy")));
    QStringList titles;
    // The names carry a time, so titles are compared. There is one file of each kind, which also
    // shows that the cancelled pass kept nothing.
    for (const QString& name : user.keptFiles())
        titles << testing_user_folders::titleOfKept(name);
    EXPECT_EQ(titles, QStringList({keptTitle(QStringLiteral("list seryjny")),
                                   keptTitle(QStringLiteral("listy"))}));
    EXPECT_TRUE(QFileInfo(user.temp(QStringLiteral("yy.csv"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(agency.program.mypath + QStringLiteral("korespondencja.docx")));
}

// The document chosen in the window is never replaced by the letters: a document in the kept
// files' folder under the very name the next letters would take makes them take another.
TEST_F(RapUzyt4bTest, TheMailMergeNeverReplacesTheChosenDocument) {
    choose(L({"Nazwisko klienta", "Przypis"}));
    press("Option3");
    // A merge into a new form letter makes the user's document; it is then put under the name
    // of the next letters and chosen.
    window->setDocumentChooser([](data::Program& p, const listings::MergeFields&, QWidget*) {
        p.docwyb = listings::kNewDocument;
    });
    press("Command9");
    QString formLetter;
    for (const QString& name : user.keptFiles()) {
        // The name holds the time of the run and cannot be known beforehand, so the form letter is
        // found by its title.
        if (testing_user_folders::titleOfKept(name) == keptTitle(QStringLiteral("list seryjny")))
            formLetter = user.kept(name);
    }
    ASSERT_FALSE(formLetter.isEmpty()) << user.keptFiles().join(u' ').toStdString();
    // Asks for the name the program itself would use next for the letters. Copying the form letter
    // there creates the clash, and QFile::copy() would fail if the name were already taken.
    const QString main =
        core::newKeptFile(user.kept(), keptTitle(QStringLiteral("listy")), QStringLiteral("docx"));
    ASSERT_TRUE(QFile::copy(formLetter, main));
    // From here on the merge uses that copy as its main document. The path is captured by value
    // because the chooser outlives this statement.
    window->setDocumentChooser([main](data::Program& p, const listings::MergeFields&, QWidget*) {
        p.docwyb = listings::kExistingDocument;
        p.docnaz = main;
    });
    dialogs.clear();
    // The first merge has opened a file already, so the second is counted from here.
    const size_t opened = opener.opened().size();
    press("Command9");
    EXPECT_TRUE(dialogs.messages().empty())
        << (dialogs.messages().empty() ? "" : dialogs.messages()[0].text.toStdString());
    ASSERT_EQ(opener.opened().size(), opened + 1);
    EXPECT_NE(opener.opened().back(), main);
    EXPECT_EQ(testing_user_folders::titleOfKept(opener.opened().back()),
              keptTitle(QStringLiteral("listy")));
    // The chosen document is still the letter with its fields, not the merged letters.
    EXPECT_EQ(testing_read_back::readBack("docx", main)[QStringLiteral("fields")].toArray().size(),
              2);
}

// The plain sheet is kept for the user like the other files, never in the program folder,
// where a name might stand for a table of the program.
TEST_F(RapUzyt4bTest, ThePlainSheetNeverGoesIntoTheProgramFolder) {
    choose(L({"Nazwisko klienta", "Przypis"}));
    const QString sheet = agency.program.mypath + QStringLiteral("zeszyt1.xlsx");
    const QString szablon = agency.programFile(QStringLiteral("szablon"));
    QFile table(szablon);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QByteArray before = table.readAll();
    table.close();
    // A hard link and not a copy: both names share one content, so a write through either shows in
    // the other.
    ASSERT_EQ(::link(QFile::encodeName(szablon).constData(), QFile::encodeName(sheet).constData()),
              0);
    // Listed after the link is made, so the link is part of the expected state and any further
    // file would be noticed.
    const QStringList programFiles = QDir(agency.program.mypath).entryList(QDir::Files);
    press("Option1");
    // click() toggles, so a box that is already ticked must be left alone.
    if (!child<QCheckBox>("Check2")->isChecked())
        child<QCheckBox>("Check2")->click();
    dialogs.clear();
    press("Command9");
    EXPECT_TRUE(dialogs.messages().empty())
        << (dialogs.messages().empty() ? "" : dialogs.messages()[0].text.toStdString());
    ASSERT_EQ(opener.opened().size(), 1u);
    EXPECT_EQ(QFileInfo(opener.opened()[0]).absolutePath(), user.kept());
    // Opened again so that the bytes come from the start of the file as it is after the run.
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_EQ(table.readAll(), before);
    EXPECT_EQ(QDir(agency.program.mypath).entryList(QDir::Files), programFiles);
}

// The sheets and the Word table are kept for the user: new files in TALVEN of the documents
// folder named by the listing's title and the time, each output a file of its own.
TEST_F(RapUzyt4bTest, ExcelAndWordWriteTheirFilesAndOpenThem) {
    choose(L({"Nazwisko klienta", "Przypis"}));
    // Holds ":" and "/", which cannot stand in a file name everywhere. The kept files are expected
    // under "Klienci Z Krakowa Raty 2024", without these signs and with each word capitalized.
    QTest::keyClicks(child<QLineEdit>("Text1"), QStringLiteral("klienci z krakowa: raty/2024"));
    struct Case {
        const char* option;
        const char* check; // the sheet box ticked, if any
        QString extension;
        QString status;
    };
    const std::vector<Case> cases = {
        {"Option1", "Check1", QStringLiteral("xlsx"),
         QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać..........")},
        {"Option1", "Check2", QStringLiteral("xlsx"),
         QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać..........")},
        {"Option2", nullptr, QStringLiteral("docx"),
         QStringLiteral("Trwa uruchamianie MS Word.......... proszę czekać..........")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + (c.check ? c.check : ""));
        press(c.option);
        if (c.check && !child<QCheckBox>(c.check)->isChecked())
            child<QCheckBox>(c.check)->click();
        dialogs.clear();
        press("Command9");
        EXPECT_TRUE(dialogs.messages().empty())
            << (dialogs.messages().empty() ? "" : dialogs.messages()[0].text.toStdString());
        ASSERT_FALSE(opener.opened().empty());
        const QFileInfo file(opener.opened().back());
        EXPECT_EQ(file.absolutePath(), user.kept());
        EXPECT_EQ(file.suffix(), c.extension);
        EXPECT_EQ(testing_user_folders::titleOfKept(file.filePath()),
                  QStringLiteral("Klienci Z Krakowa Raty 2024"));
        EXPECT_TRUE(file.isFile());
        bool statusShown = false;
        // The status is gone by the time the run ends, so it is looked for among the recorded
        // events and not in the current state.
        for (const auto& e : dialogs.events())
            statusShown = statusShown || (e.kind == ui::ScriptedDialogs::Event::Kind::Status &&
                                          e.status == c.status);
        EXPECT_TRUE(statusShown);
    }
    // Both sheets have the same title and extension, so three files mean that the second sheet did
    // not replace the first.
    EXPECT_EQ(user.keptFiles().size(), 3) << "both sheets kept";
    EXPECT_EQ(QDir(user.temp()).entryList(QDir::Files), QStringList());
}

// The window's event loop turns while the rows are queried and while the file is written
// (each under its status), and "Anuluj" in the middle of writing leaves no file; the next
// press writes it.
TEST_F(RapUzyt4bTest, TheWindowAnswersWhileTheOutputIsWrittenAndAnulujLeavesNoFile) {
    choose(L({"Nazwisko klienta", "Przypis"}));
    press("Option1");
    if (!child<QCheckBox>("Check1")->isChecked())
        child<QCheckBox>("Check1")->click();
    // Each status is noted once, in order of appearance. It can be seen here only if the event
    // loop turned while it was shown, which proves that the window was not frozen in that phase.
    QStringList seen; // the status shown at each turn of the event loop
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const QString now = dialogs.status().value_or(QString());
        if (!now.isEmpty() && !seen.contains(now))
            seen.append(now);
    });
    // An interval of 0 fires on each pass of the event loop.
    turns.start(0);
    // Tied to the stage a job reports and not to elapsed time, so the cancel falls into the
    // writing of the sheet however fast the machine is.
    dialogs.pressCancelWhen(
        [](const core::JobReport& r) { return r.stage == office::kSheetWriteStage; });
    press("Command9");
    EXPECT_EQ(seen, QStringList({listings::kStatusText, listings::kExcelStatus}));
    // A run is two jobs, first the query and then the file. The query is done and just the second
    // is cancelled, so a partly written file is what must not be left behind.
    EXPECT_EQ(dialogs.jobOutcomes(),
              (std::vector{core::Job::Outcome::Done, core::Job::Outcome::Cancelled}));
    EXPECT_EQ(user.keptFiles(), QStringList());
    EXPECT_TRUE(opener.opened().empty());
    EXPECT_TRUE(dialogs.messages().empty());
    // After a cancel the window must be ready again: no status shown, the button enabled, and no
    // message, since the user asked for the stop.
    EXPECT_FALSE(dialogs.status().has_value());
    EXPECT_TRUE(child<QWidget>("Command9")->isEnabled());

    dialogs.clear();
    press("Command9");
    turns.stop();
    ASSERT_EQ(opener.opened().size(), 1u);
    // The kept folder holds just the file of the second run, which shows that nothing of the
    // cancelled one was left or reappeared.
    EXPECT_EQ(user.keptFiles(), QStringList{QFileInfo(opener.opened()[0]).fileName()});
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(RapUzyt4bTest, ARunRefusedForAMissingOperatorPutsTheGridOnThatCriterion) {
    choose(L({"Nazwisko klienta"}));
    criterion(QStringLiteral("Miasto"), QStringLiteral("="), QStringLiteral("Kraków"));
    criterion(QStringLiteral("Nazwisko klienta"), QStringLiteral("="), QStringLiteral("K"));
    criterion(QStringLiteral("Przypis"), QStringLiteral(">"), QStringLiteral("1"));
    auto* grid = child<QTableWidget>("Grid1");
    // Just the first of three criteria gets an operator. The second lacks one although a third
    // follows, so it is named and its row 1 becomes current; the third is last and needs none.
    grid->cellWidget(0, 4)->findChild<QRadioButton*>(QStringLiteral("optAND"))->click();
    press("Option5");
    dialogs.clear();
    press("Command9");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Brak operatora logicznego w polu: "
                                                         "Nazwisko klienta"));
    EXPECT_EQ(grid->currentRow(), 1);
    // The refusal comes before the output, so the report was never called and the window keeps its
    // place on top.
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(RapUzyt4bTest, ATemplateThatCannotBeWrittenIsAMessageAndTheDefinitionStays) {
    choose(L({"Nazwisko klienta", "Miasto"}));
    criterion(QStringLiteral("Miasto"), QStringLiteral("="), QStringLiteral("Kraków"));
    // Another program took the table's place: the file is now a folder.
    const QString file = agency.programFile(listings::kSzablon);
    // A folder under the table's name cannot be opened as a file, so the save fails whatever
    // rights the test runs with, which a read-only flag would not ensure.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    dialogs.answerPromptNext(QStringLiteral("Nie zapisze się"));
    press("Command1");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Błąd"));
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
        QStringLiteral("Szablon zestawienia nie został zapisany")));
    // The work in the window must outlive the failed save, so that the user can save it later, and
    // the picker must not list a template that is not on disk.
    EXPECT_EQ(mover()->chosen(), L({"Miasto", "Nazwisko klienta"}));
    EXPECT_EQ(window->state().wybor().rowCount(), 1);
    EXPECT_EQ(comboItems("Combo1"), QStringList{QStringLiteral("Nowe")});
}

TEST_F(RapUzyt4bTest, ConfigurationReloadsTheTemplateOrResets) {
    choose(L({"Nazwisko klienta"}));
    dialogs.answerPromptNext(QStringLiteral("Jeden"));
    press("Command1");
    bool opened = false;
    // Plays the configuration window: it rewrites the list of choosable fields while open, and its
    // result tells whether the program goes on (true) or has ended (false).
    window->setConfigurationOpener([&](RapUzyt4b&) {
        opened = true;
        agency.daneEx({{"Nazwisko klienta", "kl", "nazwisko", "C", "30", " 0"},
                       {"Nowe pole", "kl", "imie", "C", "20", " 0"}});
        return true;
    });
    // On "Nowe" the unsaved choice is dropped and the new list offered.
    press("Command10");
    EXPECT_TRUE(opened);
    EXPECT_TRUE(mover()->chosen().isEmpty());
    EXPECT_EQ(mover()->offered(), L({"Nazwisko klienta", "Nowe pole"}));
    EXPECT_EQ(comboItems("Combo2"), L({"Nazwisko klienta", "Nowe pole"}));

    // With a template picked, the configuration brings back its saved definition: "Nowe pole",
    // chosen but not saved, returns to the offered side.
    pick("Combo1", QStringLiteral("Jeden"));
    choose(L({"Nowe pole"}));
    press("Command10");
    EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta"}));
    EXPECT_EQ(mover()->offered(), L({"Nowe pole"}));

    // A configuration that ended the program closes the window.
    window->setConfigurationOpener([](RapUzyt4b&) { return false; });
    bool ended = false;
    // Connected before the press, because the signal is sent while the button is being handled.
    QObject::connect(window.get(), &RapUzyt4b::ended, [&] { ended = true; });
    press("Command10");
    EXPECT_TRUE(ended);
    EXPECT_FALSE(window->isVisible());
}

} // namespace

// Checks the keyboard path in both directions. The grid is the critical stop: a table widget uses
// Tab for its own cells by default, which would trap the user there.
TEST_F(RapUzyt4bTest, TabWalksEveryControlInLayoutOrderAndLeavesTheGrid) {
    // Two criteria give the grid two pairs of operator buttons, so the walk has to pass through
    // both rows.
    criterion(QStringLiteral("Miasto"), QStringLiteral("="), QStringLiteral("Kraków"));
    criterion(QStringLiteral("Miasto"), QStringLiteral("="), QStringLiteral("Warszawa"));
    // Without an active window there is no focus widget, and the walk would have nowhere to send
    // its keys.
    QApplication::setActiveWindow(window.get());
    // Each stop by name and its parent's name (the AND and OR buttons are named per row).
    auto stop = [] {
        QWidget* f = QApplication::focusWidget();
        if (!f)
            return QStringLiteral("-");
        return f->objectName() + QLatin1Char('/') +
               (f->parentWidget() ? f->parentWidget()->objectName() : QString());
    };
    // A group of radio buttons is a single stop: Option1 stands for all the outputs and optAND for
    // each row's pair. Check boxes are stops of their own.
    const QStringList order = {
        "Text1/rap_uzyt4b",     "lstLeft/moverlists",   "cmdAdd/moverlists",
        "cmdAddAll/moverlists", "cmdRemove/moverlists", "cmdRemoveAll/moverlists",
        "lstRight/moverlists",  "Combo2/rap_uzyt4b",    "Combo3/rap_uzyt4b",
        "Text2/rap_uzyt4b",     "Command4/rap_uzyt4b",  "Command5/rap_uzyt4b",
        "Command6/rap_uzyt4b",  "Grid1/rap_uzyt4b",     "optAND/logicz0",
        "optAND/logicz1",       "Combo4/rap_uzyt4b",    "Command7/rap_uzyt4b",
        "Command8/rap_uzyt4b",  "List1/rap_uzyt4b",     "Option1/Optiongroup1",
        "Check1/rap_uzyt4b",    "Check2/rap_uzyt4b",    "Command9/rap_uzyt4b",
        "Command10/rap_uzyt4b", "Command11/rap_uzyt4b",
    };
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        const bool forward = key == Qt::Key_Tab;
        child<QWidget>(forward ? "Text1" : "Command11")->setFocus();
        QStringList walked;
        for (qsizetype i = 0; i < order.size(); ++i) {
            // Noted before the key is sent, so the starting control counts as the first stop and
            // the last key press leads beyond the list.
            walked.append(stop());
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        QStringList expected = order;
        if (!forward)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(walked, expected) << (forward ? "Tab" : "Shift+Tab");
    }
}

// The agency program appends while the window stays open (the record first, the header's count
// after it) and may write a table back shorter: each run, and each preview, reads the tables
// as they are when it starts.
TEST_F(RapUzyt4bTest, EveryRunReadsTheAgencyTablesAsTheyAreNow) {
    choose(L({"Numer polisy", "Przypis"}));
    const QString pol = agency.dataFile(QStringLiteral("pol"));
    // Adds one policy as another program would, with its own writer on the file. Values are placed
    // by field name, so the fixture's order need not match the table's, and at() throws on an
    // index outside the record. The writer is destroyed on return, before the next run reads the
    // table.
    auto append = [&](const char* nr, double przyp) {
        table::DbfWriter writer(pol);
        std::vector<table::Value> values(writer.layout().fields.size());
        for (const auto& [name, value] :
             fixture::pol("PZU", "101001", "AA", nr, "A1", "K2", QDate(2024, 9, 1), przyp))
            values.at(static_cast<size_t>(writer.fieldIndex(name))) = value;
        writer.append(values);
    };
    // Formatka: the rows of the preview that each run opens.
    auto previewRows = [&] {
        press("Option4");
        QStringList rows;
        support::onNextModal<QDialog>([&](QDialog* preview) {
            // Takes the first two columns, number and premium. The preview shows amounts with a
            // comma, the report with a point, so one policy is "0900;4321,25" here and
            // "0900;4321.25" there.
            auto* model = preview->findChild<QTableView*>(QStringLiteral("grid1"))->model();
            for (int r = 0; r < model->rowCount(); ++r)
                rows.append(model->index(r, 0).data().toString() + QLatin1Char(';') +
                            model->index(r, 1).data().toString());
            preview->close();
        });
        press("Command9");
        return rows;
    };
    auto reportRows = [&] {
        press("Option5");
        // Emptied first, so a run that never reaches the output gives no rows instead of those of
        // the run before.
        reported.clear();
        press("Command9");
        return QString::fromUtf8(reported).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };

    const QStringList before = reportRows();
    ASSERT_FALSE(before.isEmpty());
    const QStringList previewBefore = previewRows();
    EXPECT_EQ(previewBefore.size(), before.size() - 1); // the report's first line is the heading

    append("0900", 4321.25);
    append("0901", 17);
    const QStringList grown = reportRows();
    EXPECT_EQ(grown.size(), before.size() + 2);
    EXPECT_TRUE(grown.contains(QStringLiteral("0900;4321.25")));
    EXPECT_TRUE(grown.contains(QStringLiteral("0901;17.00")));
    const QStringList previewGrown = previewRows();
    EXPECT_EQ(previewGrown.size(), previewBefore.size() + 2);
    EXPECT_TRUE(previewGrown.contains(QStringLiteral("0900;4321,25")));

    // Written back with one policy: K1's two policies give one row each no more.
    agency.agency(QStringLiteral("pol"), {fixture::pol("PZU", "101001", "AA", "0001", "A1", "K1",
                                                       QDate(2024, 3, 1), 1200.5)});
    const QStringList shrunk = reportRows();
    EXPECT_TRUE(dialogs.messages().empty())
        << (dialogs.messages().empty() ? "" : dialogs.messages()[0].text.toStdString());
    // The remaining policy must be there and the removed ones gone; rows kept from an earlier,
    // longer table would show up here.
    EXPECT_TRUE(shrunk.contains(QStringLiteral("0001;1200.50")));
    EXPECT_FALSE(shrunk.contains(QStringLiteral("0900;4321.25")));
    EXPECT_FALSE(shrunk.contains(QStringLiteral("0002;800.00")));
    const QStringList previewShrunk = previewRows();
    EXPECT_EQ(previewShrunk.size(), shrunk.size() - 1);
    EXPECT_FALSE(previewShrunk.contains(QStringLiteral("0900;4321,25")));
}

// How the last saved template is damaged: a memo pointer far past the memo file or at the
// block the next memo would take, the memo file cut inside its blocks, or a record mark that
// is neither ' ' nor '*'.
enum class Damage { PointerPastFile, PointerToNextBlock, CutMemoFile, RecordMark };

// Runs its test once for each kind of damage. The bytes are changed straight in the files, past
// the program's own writers, and the three templates have to be saved before damage() is called.
class DamagedTemplate : public RapUzyt4bTest, public ::testing::WithParamInterface<Damage> {
protected:
    static constexpr std::int64_t kDamaged = 3; // after "Nowe", "Pierwszy" and "Drugi"

    // A template lies in two files: its record in the dbf table, and its longer texts in the fpt
    // memo file, which the record points to by block number.
    QString dbf() const { return agency.programFile(listings::kSzablon); }
    QString fpt() const { return agency.program.mypath + listings::kSzablon + ".fpt"; }
    // The raw bytes of the damaged record, at header length plus three record lengths, since
    // records are counted from 0. Comparing them before and after a save shows that it left the
    // record alone.
    QByteArray damagedRecord() const {
        const table::DbfLayout layout = table::DbfReader(dbf()).layout();
        return testfiles::fileBytes(dbf()).mid(layout.headerLength + kDamaged * layout.recordLength,
                                               layout.recordLength);
    }
    void damage() {
        const table::DbfLayout layout = table::DbfReader(dbf()).layout();
        // Position of the record's first byte, its mark. Field offsets are counted from there, so
        // a field lies at record + offset.
        const qint64 record = layout.headerLength + kDamaged * layout.recordLength;
        // "dd" is the memo field with the chosen fields; in the record it holds a block number
        // written as digits.
        const auto dd =
            std::find_if(layout.fields.begin(), layout.fields.end(), [](const table::DbfField& f) {
                return f.name.compare(u"dd", Qt::CaseInsensitive) == 0;
            });
        ASSERT_NE(dd, layout.fields.end());
        QFile table(dbf());
        ASSERT_TRUE(table.open(QIODevice::ReadWrite));
        switch (GetParam()) {
        case Damage::PointerPastFile:
            table.seek(record + dd->offset);
            // Padded on the left to the full field width, so that neighbouring fields keep their
            // bytes.
            table.write(QByteArray("999999").rightJustified(dd->length, ' '));
            break;
        case Damage::PointerToNextBlock: {
            const QByteArray memo = testfiles::fileBytes(fpt());
            // Bytes 6 and 7 of the memo file hold the block size, high byte first; 0 and 64 would
            // mean 64 bytes. The casts keep a byte above 127 from turning negative.
            const qint64 size =
                (static_cast<unsigned char>(memo[6]) << 8) | static_cast<unsigned char>(memo[7]);
            table.seek(record + dd->offset);
            // Rounds the file size up to whole blocks, which gives the first block after the
            // present end. With blocks of 64 and a file of 1000 bytes, (1000 + 63) / 64 is 16. The
            // pointer leads nowhere now, but the next memo written would land there and be read as
            // this template's.
            table.write(QByteArray::number((memo.size() + size - 1) / size)
                            .rightJustified(dd->length, ' '));
            break;
        }
        case Damage::RecordMark:
            table.seek(record);
            table.write("X");
            break;
        case Damage::CutMemoFile: {
            table.seek(record + dd->offset);
            // The real pointer is read so that the cut falls into this template's own memo; block
            // 0 is the file's header, hence the check that follows.
            const qint64 block = table.read(dd->length).trimmed().toLongLong();
            const QByteArray head = testfiles::fileBytes(fpt());
            const qint64 size =
                (static_cast<unsigned char>(head[6]) << 8) | static_cast<unsigned char>(head[7]);
            ASSERT_GT(block, 0);
            // Leaves four bytes of the block, so not even its eight-byte header is whole, while
            // the blocks before it stay readable.
            ASSERT_TRUE(QFile::resize(fpt(), block * size + 4));
            break;
        }
        }
    }
    // Reopens the window over the tables as they are now.
    void reopen() {
        // Cleared first, so the messages found afterwards are those of opening. The old window is
        // destroyed before the new one reads the tables.
        dialogs.clear();
        window.reset();
        open();
    }
};

// The rule under test: a damaged template is shown and named, never read as an empty one, and its
// record changes only when the user deletes it or saves over it.
TEST_P(DamagedTemplate, TheWindowOpensWithTheOthersAndTheDamagedOneStaysUntilDeletedOrSavedOver) {
    choose(L({"Nazwisko klienta"}));
    dialogs.answerPromptNext(QStringLiteral("Pierwszy"));
    press("Command1");
    // Saving keeps the definition in the window, so the templates grow: the first has one field,
    // the second two, and the third has the same two and a criterion.
    choose(L({"Miasto"}));
    dialogs.answerPromptNext(QStringLiteral("Drugi"));
    press("Command1");
    criterion(QStringLiteral("Miasto"), QStringLiteral("="), QStringLiteral("Kraków"));
    dialogs.answerPromptNext(QStringLiteral("Uszkodzony"));
    press("Command1");
    const QStringList names = L({"Nowe", "Pierwszy", "Drugi", "Uszkodzony [uszkodzony]"});

    // Saving over comes first, because it makes the record whole again for the second pass to
    // damage. Deletion would leave nothing to damage.
    for (const bool saveOver : {true, false}) {
        SCOPED_TRACE(saveOver ? "saved over" : "deleted");
        damage();
        reopen();
        ASSERT_EQ(dialogs.messages().size(), 1u) << "one box names the damaged template";
        // A copy, since later steps clear the recorded messages.
        const ui::Message opening = dialogs.messages()[0];
        EXPECT_EQ(opening.title, QStringLiteral("UWAGA"));
        EXPECT_TRUE(opening.text.startsWith(
            QStringLiteral("Nie można odczytać szablonów zestawień:\rSzablon \"Uszkodzony\": ")))
            << opening.text.toStdString();
        EXPECT_FALSE(opening.text.contains(QStringLiteral("Drugi")));
        EXPECT_EQ(comboItems("Combo1"), names);
        // The command line runs the others; the damaged one is a message naming it.
        const Cli drugi = cli(L({"--szablon", "Drugi"}));
        EXPECT_EQ(drugi.status, 0) << drugi.err.toStdString();
        EXPECT_TRUE(drugi.out.startsWith("Nazwisko klienta;Miasto\n"));
        const Cli damaged = cli(L({"--szablon", "Uszkodzony"}));
        EXPECT_EQ(damaged.status, 1);
        EXPECT_TRUE(damaged.err.startsWith(
            QStringLiteral("Szablonu zestawienia \"Uszkodzony\" nie można odczytać: ")))
            << damaged.err.toStdString();
        EXPECT_TRUE(damaged.out.isEmpty());

        // Another template loads and takes corrections; the damaged record is not touched.
        // Past a memo block cut short, no memo is added: it would make the block read again.
        const QByteArray before = damagedRecord();
        pick("Combo1", QStringLiteral("Drugi"));
        EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta", "Miasto"}));
        press("Command3");
        if (GetParam() == Damage::CutMemoFile) {
            ASSERT_EQ(dialogs.messages().size(), 2u);
            EXPECT_EQ(dialogs.messages()[1].text,
                      QStringLiteral("Poprawki szablonu nie zostały zapisane; zestawienie w oknie "
                                     "pozostaje bez zmian.\rPlik memo szablon.fpt jest "
                                     "obcięty w miejscu szablonu \"Uszkodzony\": zapis innego "
                                     "szablonu sprawiłby, że ten odczytałby się błędnie. Najpierw "
                                     "trzeba usunąć uszkodzony szablon z listy albo zapisać w nim "
                                     "poprawki."));
        } else {
            EXPECT_EQ(dialogs.messages().size(), 1u);
        }
        EXPECT_EQ(damagedRecord(), before);
        reopen();
        ASSERT_EQ(dialogs.messages().size(), 1u) << "still damaged, never read as empty";
        EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
            QStringLiteral("Nie można odczytać szablonów zestawień:\rSzablon \"Uszkodzony\": ")))
            << dialogs.messages()[0].text.toStdString();
        EXPECT_EQ(comboItems("Combo1"), names);

        // Picked, it loads nothing: the definition in the window stays for saving over it.
        pick("Combo1", QStringLiteral("Drugi"));
        // The window holds the definition of "Drugi" at this point, and that is what Command3
        // would write over the damaged template.
        pick("Combo1", names[3]);
        ASSERT_EQ(dialogs.messages().size(), 2u);
        EXPECT_TRUE(dialogs.messages()[1].text.startsWith(
            QStringLiteral("Szablonu \"Uszkodzony [uszkodzony]\" nie można wczytać: ")))
            << dialogs.messages()[1].text.toStdString();
        EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta", "Miasto"}));
        EXPECT_TRUE(child<QPushButton>("Command2")->isEnabled());
        EXPECT_TRUE(child<QPushButton>("Command3")->isEnabled());
        if (saveOver) {
            press("Command3");
            reopen();
            EXPECT_TRUE(dialogs.messages().empty())
                << dialogs.messages().front().text.toStdString();
            EXPECT_EQ(comboItems("Combo1"), L({"Nowe", "Pierwszy", "Drugi", "Uszkodzony"}));
            pick("Combo1", QStringLiteral("Uszkodzony"));
            // The repaired template holds what was in the window, two fields and no criterion. Its
            // own earlier criterion, Miasto = Kraków, is not brought back.
            EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta", "Miasto"}));
            EXPECT_EQ(window->state().wybor().rowCount(), 0);
        } else {
            dialogs.answerNext(ui::Answer::Yes);
            press("Command2");
            // Opened again to show that the deletion is on disk: no message, and the other
            // templates are still there.
            reopen();
            EXPECT_TRUE(dialogs.messages().empty())
                << dialogs.messages().front().text.toStdString();
            EXPECT_EQ(comboItems("Combo1"), L({"Nowe", "Pierwszy", "Drugi"}));
        }
    }
}

// The switch has no default, so a compiler can warn when a new kind of damage is not named here.
// RecordMark leaves through the return at the end, which gives every path a value.
std::string nameOf(Damage damage) {
    switch (damage) {
    case Damage::PointerPastFile:
        return "PointerPastFile";
    case Damage::PointerToNextBlock:
        return "PointerToNextBlock";
    case Damage::CutMemoFile:
        return "CutMemoFile";
    case Damage::RecordMark:
        break;
    }
    return "RecordMark";
}

// googletest finds this function by the argument's type, so it must stay in the namespace of
// Damage. Failure messages then show the name instead of raw bytes.
void PrintTo(Damage damage, std::ostream* out) {
    *out << nameOf(damage);
}

// Becomes the last part of the test's name, which googletest limits to letters, digits and
// underscores and wants different for each value.
std::string damageName(const ::testing::TestParamInfo<Damage>& info) {
    return nameOf(info.param);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedTemplate,
                         ::testing::Values(Damage::PointerPastFile, Damage::PointerToNextBlock,
                                           Damage::CutMemoFile, Damage::RecordMark),
                         damageName);

// A damaged record of dane_ex: the window opens offering the other fields and one box names it.
TEST_F(RapUzyt4bTest, ADamagedChoosableFieldIsLeftOutAndNamedInOneBox) {
    // Both strings have the same length, so nothing in the table moves. The blank before the
    // description is the record's mark; X is neither of the two valid marks, so the record counts
    // as damaged.
    testfiles::replaceBytes(agency.programFile(listings::kDaneEx), " Miasto", "XMiasto");
    dialogs.clear();
    // The list of fields is read at opening, so the window has to be built again over the damaged
    // table.
    window.reset();
    open();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
        QStringLiteral("Nie można odczytać pozycji listy pól do wyboru (DANE_EX):\r"
                       "Pole \"Miasto\": Tabela dane_ex.dbf jest uszkodzona")))
        << dialogs.messages()[0].text.toStdString();
    // One field less and no more: the damage must not take its neighbours with it.
    EXPECT_EQ(mover()->offered().size(), static_cast<int>(fixture::standardFields().size()) - 1);
    EXPECT_FALSE(mover()->offered().contains(QStringLiteral("Miasto")));
    EXPECT_FALSE(comboItems("Combo2").contains(QStringLiteral("Miasto")));
}

// A name the template table cannot hold: one box says why, nothing is saved, the window keeps
// its definition.
TEST_F(RapUzyt4bTest, ATemplateNameTheTableCannotHoldIsRefusedWithABox) {
    choose(L({"Nazwisko klienta"}));
    // The name holds a sign that windows-1250 lacks. It has to be refused and shown in the
    // message, not quietly replaced by another character.
    dialogs.answerPromptNext(QStringLiteral("Przypis ≥ 1000"));
    press("Command1");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("UWAGA"));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::Icon::Exclamation);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Szablon zestawienia nie został zapisany.\rNazwa szablonu zawiera "
                             "znaki, których nie ma w stronie kodowej windows-1250 tabeli "
                             "szablonów: \"≥\". Proszę je zastąpić innymi.\t"));
    EXPECT_EQ(comboItems("Combo1"), QStringList{QStringLiteral("Nowe")});
    EXPECT_EQ(mover()->chosen(), L({"Nazwisko klienta"}));
}

// Choosable fields enough for a listing of `columns` columns: the standard ones and more
// descriptions of the client's name.
std::vector<fixture::DaneExRow> fieldsFor(int columns, std::vector<QByteArray>& names) {
    std::vector<fixture::DaneExRow> fields = fixture::standardFields();
    // The green card's entry gives two query columns joined into one listing column.
    names.clear();
    // The fields grow only after this loop, so the sum counts what the finished list will have.
    // Numbers take two digits, "Kolumna 01", so the order of the texts is also that of the
    // numbers.
    while (static_cast<int>(fields.size() + names.size()) < columns)
        names.push_back(
            QStringLiteral("Kolumna %1").arg(names.size() + 1, 2, 10, QLatin1Char('0')).toUtf8());
    for (const QByteArray& n : names)
        fields.push_back({n.constData(), "kl", "nazwisko", "C", "30", " 0"});
    return fields;
}

// Too many columns for a Word table or too many rows for the preview: one box before any
// work, with the count, the limit and the outputs that take the listing; nothing is opened.
TEST_F(RapUzyt4bTest, AListingTooBigForTheChosenOutputIsRefusedAtOnce) {
    std::vector<QByteArray> names;
    // 64 columns are one more than the Word table takes, the smallest listing that must be
    // refused.
    agency.daneEx(fieldsFor(64, names));
    window.reset();
    open();
    mover()->findChild<QToolButton*>(QStringLiteral("cmdAddAll"))->click();
    ASSERT_EQ(mover()->chosen().size(), 64);
    // The tables are never read for it: without pol a query would fail.
    ASSERT_TRUE(QFile::remove(agency.dataFile(QStringLiteral("pol"))));
    press("Option2");
    dialogs.clear();
    press("Command9");
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("UWAGA"));
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Zestawienie ma 64 kolumny; tabela dokumentu Word mieści najwyżej 63 "
                             "kolumny.\rZestawienie tej wielkości przyjmą: \"EXCEL, arkusz "
                             "sformatowany\", \"EXCEL, arkusz niesformatowany\", "
                             "\"Korespondencja Word\", \"Formatka\", \"Raport Qt\", plik CSV z "
                             "ridarud-cli (--wyjscie csv).\t"));
    // Neither a file nor a status: the refusal comes before the run starts, not after part of the
    // work.
    EXPECT_TRUE(opener.opened().empty());
    EXPECT_FALSE(dialogs.status().has_value());
    for (const auto& e : dialogs.events())
        EXPECT_NE(e.status, QStringLiteral("Trwa uruchamianie MS Word.......... proszę "
                                           "czekać.........."));

    // The command line alike, naming its own outputs; no file is made.
    listings::ListingState s(listings::DaneEx::load(agency.program.mypath, nullptr));
    // Builds the same wide template without a window, through the state object alone, and saves it
    // to the program folder where the command line looks for it.
    s.choose(QStringList(s.offered())); // every field, as "Dodaj wszystkie pozycje" moves them
    listings::Szablon sz(agency.program.mypath);
    ui::ScriptedDialogs d;
    d.answerPromptNext(QStringLiteral("Szeroki"));
    ASSERT_TRUE(s.saveAsNew(sz, d));
    QTemporaryDir out;
    const QString docx = out.filePath(QStringLiteral("szeroki.docx"));
    const Cli r = cli(L({"--szablon", "Szeroki", "--wyjscie", "docx", "--plik"}) << docx);
    // A different status from the 1 given for a template that cannot be read, so a script can tell
    // the two apart.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, QStringLiteral("Zestawienie ma 64 kolumny; tabela dokumentu Word mieści "
                                    "najwyżej 63 kolumny.\nZestawienie tej wielkości przyjmą: "
                                    "--wyjscie xlsx, --wyjscie xlsx-prosty, --wyjscie "
                                    "korespondencja, --wyjscie pdf, --wyjscie csv.\n"));
    EXPECT_FALSE(QFile::exists(docx));
}

TEST_F(RapUzyt4bTest, APreviewOfMoreRowsThanTheGridTakesIsRefusedAndNoPreviewOpens) {
    std::vector<fixture::Row> clients;
    // The loop includes its upper bound and so makes 100001 clients, one above the limit. The
    // table of policies is left empty; each client still gives one row.
    for (int i = 0; i <= 100000; ++i)
        clients.push_back(fixture::kl(qPrintable(QStringLiteral("K%1").arg(i)),
                                      qPrintable(QStringLiteral("Nowak %1").arg(i)), "Jan",
                                      "Kraków", QDate(1980, 1, 1)));
    agency.agency(QStringLiteral("kl"), clients);
    agency.agency(QStringLiteral("pol"), {});
    choose(L({"Nazwisko klienta", "Imię klienta", "Miasto"}));
    press("Option4");
    bool opened = false;
    // A modal preview would block the press below, so this closes one if it is found when the
    // timer fires. support::onNextModal is not used, as no window is expected.
    QTimer::singleShot(0, [&] {
        if (auto* preview = QApplication::activeModalWidget()) {
            opened = true;
            preview->close();
        }
    });
    dialogs.clear();
    press("Command9");
    // Gives the timer its turn in case it has not fired yet, while `opened` still exists for it to
    // write to.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Zestawienie ma 100 001 wierszy; Formatka mieści najwyżej 100 000 "
                             "wierszy.\rZestawienie tej wielkości przyjmą: \"EXCEL, arkusz "
                             "sformatowany\", \"EXCEL, arkusz niesformatowany\", \"Korespondencja "
                             "Word\", \"Raport Qt\", plik CSV z ridarud-cli (--wyjscie csv).\t"));
    // The number of rows depends on the tables, so unlike the column count it is known only once
    // they are read. The result must not stay in memory after the refusal.
    EXPECT_FALSE(window->state().lastRun().result.has_value()) << "the rows are let go";
}
