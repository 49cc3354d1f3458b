/*
 * Drives the window for choosing listing fields through its widgets: the dictionary combo, the two
 * lists and the buttons, found by object name. The fixture writes dane_ex and the dictionaries to
 * a program folder before building the window, and the tests then compare three views of each
 * action: list contents, recorded dialogs and status text, and the records or bytes in dane_ex.
 * The window fills List1 when it is built and List2 when a combo entry is activated, so a test
 * that changes dane_ex on disk builds a new window, while a changed dictionary needs only another
 * pick. Modal forms and boxes have to be given their answers before the press that opens them.
 */
#include "listings/agency_fixture.h"
#include "listings/dane_ex.h"
#include "listings/listing_state.h"
#include "listings/windows/admini.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/text.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/find_named.h"
#include "support/qt_printers.h"
#include "support/replace_bytes.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using listings::Admini;
using listings::AdminiOutcome;

// One dictionary record, its members in the order used by the brace lists below. Width and
// decimals are numbers here, whereas the rows given to daneEx() carry them as two-character text
// such as " 0".
struct DictionaryRow {
    const char* opis;
    const char* baza;
    const char* name;
    const char* type;
    int len, dec;
};

// A program folder with two choosable fields and the seven dictionaries, each with its own
// fields (the vehicle one holds a number of width 8 without decimals).
class AdminiTest : public ::testing::Test {
protected:
    // The tables have to exist before the window is built on the last line, because List1 is
    // expected to be filled as soon as the constructor returns.
    void SetUp() override {
        agency.daneEx({{"Nazwisko klienta", "kl", "nazwisko", "C", "30", " 0"},
                       {"Numer polisy", "pol", "pol", "C", "12", " 0"}});
        dictionary("kls", {{"Nazwisko klienta", "kl", "nazwisko", "C", 30, 0},
                           {"Miasto", "kl", "miasto", "C", 25, 0}});
        dictionary("pols", {{"Numer polisy", "pol", "pol", "C", 12, 0},
                            {"Przypis", "pol", "przyp", "N", 12, 2},
                            {"Data sprzedaży", "pol", "sdata", "D", 8, 0}});
        dictionary("ratas", {{"Numer raty", "rata", "nrraty", "N", 2, 0}});
        dictionary("obiektys", {{"Suma ubezpieczenia", "obiekty", "sumaub", "N", 12, 2}});
        dictionary("pojs", {{"Pojemność silnika", "poj", "pojemnosc", "N", 8, 0},
                            {"Marka pojazdu", "poj", "marka", "C", 20, 0}});
        dictionary("wsps", {{"Nazwisko współwłaściciela", "wsp", "nazwisko", "C", 30, 0}});
        dictionary("znizkis", {{"Rodzaj zniżki", "znizki", "rodzaj", "C", 30, 0},
                               {"Numer polisy", "znizki", "pol", "C", 12, 0}});
        window = std::make_unique<Admini>(agency.program, dialogs);
    }

    // Writes the whole table from the given rows, so a test can call it again under the same name
    // to replace a dictionary. An open window shows the new rows after the next pick().
    void dictionary(const char* name, std::initializer_list<DictionaryRow> rows) {
        std::vector<fixture::Row> out;
        for (const auto& r : rows)
            out.push_back({{QStringLiteral("opis"), fixture::t(r.opis)},
                           {QStringLiteral("baza"), fixture::t(r.baza)},
                           {QStringLiteral("field_name"), fixture::t(r.name)},
                           {QStringLiteral("field_type"), fixture::t(r.type)},
                           {QStringLiteral("field_len"), fixture::n(r.len)},
                           {QStringLiteral("field_dec"), fixture::n(r.dec)}});
        agency.writeProgramTable(QString::fromLatin1(name), listings::dictionaryColumns(), out);
    }

    // Searches the current window. A pointer from here dies with that window, so it must be
    // fetched again after a test assigns a new one.
    template <typename T>
    T* child(const char* name) {
        return support::findNamed<T>(window.get(), QString::fromLatin1(name));
    }
    QStringList items(const char* list) {
        QStringList out;
        auto* w = child<QListWidget>(list);
        for (int i = 0; i < w->count(); ++i)
            out.append(w->item(i)->text());
        return out;
    }
    // Chooses a combo entry as a user would. setCurrentIndex() alone does not emit activated(), so
    // the signal is sent by hand; it also goes out when the entry is already current, which lets a
    // test pick the same dictionary again to have it read anew.
    void pick(const QString& entry) {
        auto* combo = child<QComboBox>("Combo1");
        const int i = combo->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // Makes the first entry with exactly this text current; of two entries with the same
    // description the upper one is taken.
    void highlight(const char* list, const QString& text) {
        auto* w = child<QListWidget>(list);
        auto found = w->findItems(text, Qt::MatchExactly);
        // Guards first(), which must not be called on an empty list. A failed ASSERT leaves only
        // this helper, and the calling test goes on.
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        w->setCurrentItem(found.first());
    }
    // click() runs the connected slots before it returns, so a test can check the result on the
    // next line. If the button opens a modal form, the call returns only after that form has
    // closed.
    void press(const char* name) { child<QPushButton>(name)->click(); }

    // dane_ex as the file holds it: description, table, column, type, width, decimals.
    QStringList daneExFile() {
        // A new reader is opened on each call, so the result shows what is on disk now and not
        // what the window holds in its lists.
        table::DbfReader reader(agency.programFile(listings::kDaneEx));
        QStringList out;
        reader.scan([&](const table::RecordRef& rec) {
            QStringList fields;
            // Only trailing padding is cut. A leading space is part of the value, so a width of 8
            // appears as " 8" in the joined text.
            for (int f = 0; f < 6; ++f)
                fields.append(table::trimEnd(reader.value(rec.data, f).toText()));
            out.append(fields.join(QLatin1Char('|')));
        });
        return out;
    }

    // Members are destroyed in reverse order, so the window goes first. It must stay declared
    // last, since it works with the program data and the dialogs above it.
    fixture::Agency agency;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<Admini> window;
};

TEST_F(AdminiTest, ShowsTheChoosableFieldsAndEveryDictionaryByItsEntry) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral(" Ustawienia programu ridarud"));
    EXPECT_TRUE(window->isModal());
    EXPECT_EQ(child<QLabel>("Label1")->text(),
              QStringLiteral("Lista pól do wyboru (na zestawienia)"));
    EXPECT_EQ(child<QLabel>("Label2")->text(), QStringLiteral("Wybierz bazę danych"));
    EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("Pola z bazy "));
    EXPECT_EQ(child<QPushButton>("Command1")->text(),
              QStringLiteral("&Dodaj do listy pól  do wyboru"));
    EXPECT_EQ(child<QPushButton>("Command2")->text(),
              QStringLiteral("&Usuń z listy pól do wyboru"));
    EXPECT_EQ(child<QPushButton>("Command3")->text(), QStringLiteral("Ścieżka do &baz KALMOR"));
    EXPECT_EQ(child<QPushButton>("Command4")->text(), QStringLiteral("&Koniec"));
    EXPECT_EQ(items("List1"), L({"Nazwisko klienta", "Numer polisy"}));
    // Stays empty until a dictionary is picked; the combo starts with no entry selected, as the
    // index of -1 below confirms.
    EXPECT_TRUE(items("List2").isEmpty());

    auto* combo = child<QComboBox>("Combo1");
    QStringList entries;
    for (int i = 0; i < combo->count(); ++i)
        entries.append(combo->itemText(i));
    EXPECT_EQ(entries, L({"KLIENCI", "POLISY", "RATY", "SKŁADNIKI MAJĄTKU", "POJAZDY",
                          "WSPÓŁWŁAŚCICIELE", "ZNIŻKI"}));
    EXPECT_EQ(combo->currentIndex(), -1);

    // Pairs a combo entry with the descriptions List2 must show for it.
    struct Case {
        const char* entry;
        QStringList fields; // the dictionary's descriptions in file order
    };
    const Case cases[] = {
        {"KLIENCI", L({"Nazwisko klienta", "Miasto"})},
        {"POLISY", L({"Numer polisy", "Przypis", "Data sprzedaży"})},
        {"RATY", L({"Numer raty"})},
        {"SKŁADNIKI MAJĄTKU", L({"Suma ubezpieczenia"})},
        {"POJAZDY", L({"Pojemność silnika", "Marka pojazdu"})},
        {"WSPÓŁWŁAŚCICIELE", L({"Nazwisko współwłaściciela"})},
        {"ZNIŻKI", L({"Rodzaj zniżki", "Numer polisy"})},
    };
    // All entries are picked in one window, so the exact comparison also proves that each pick
    // replaces the contents of List2 instead of adding to them.
    for (const auto& c : cases) {
        const QString entry = QString::fromUtf8(c.entry);
        SCOPED_TRACE(c.entry);
        pick(entry);
        EXPECT_EQ(items("List2"), c.fields);
        // The colon appears only with a picked entry: "Pola z bazy " at the start becomes "Pola z
        // bazy: KLIENCI".
        EXPECT_EQ(child<QLabel>("Label3")->text(), QStringLiteral("Pola z bazy: ") + entry);
    }
    // The property entry is known by its first word.
    EXPECT_EQ(listings::AdminiState::dictionaryOf(QStringLiteral("SKŁADNIKI")),
              QStringLiteral("obiektys"));
}

// A field counts as already chosen by its table and column, not by its description. The test goes
// through both ways of adding, the button and a double click on List2.
TEST_F(AdminiTest, AddingAFieldTwiceGivesTheMessageAndKeepsOneEntry) {
    press("Command1"); // no table picked: nothing happens
    EXPECT_TRUE(dialogs.events().empty());

    pick(QStringLiteral("POJAZDY"));
    highlight("List2", QStringLiteral("Pojemność silnika"));
    press("Command1");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(items("List1"), L({"Nazwisko klienta", "Numer polisy", "Pojemność silnika"}));
    // The added entry becomes the current one in List1.
    EXPECT_EQ(child<QListWidget>("List1")->currentItem()->text(),
              QStringLiteral("Pojemność silnika"));
    EXPECT_EQ(dialogs.status(), QStringLiteral(" Dopisano pozycję: Pojemność silnika"));
    // Width 8 without decimals is written " 8" and " 0".
    EXPECT_TRUE(daneExFile().contains(QStringLiteral("Pojemność silnika|poj|pojemnosc|N| 8| 0")))
        << daneExFile().join(QLatin1Char('\n')).toStdString();

    // The second time, by double click, only the message.
    auto* list2 = child<QListWidget>("List2");
    highlight("List2", QStringLiteral("Pojemność silnika"));
    // No mouse is involved: the signal is sent directly with the highlighted item.
    emit list2->itemDoubleClicked(list2->currentItem());
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const ui::Message m = dialogs.messages().front();
    EXPECT_EQ(m.text,
              QStringLiteral("Pozycja: Pojemność silnika\rznajduje się już na liście!!!\t"));
    EXPECT_EQ(m.title, QStringLiteral("Uwaga"));
    EXPECT_EQ(m.icon, ui::Icon::Information);
    EXPECT_EQ(m.buttons, ui::Buttons::CancelTryContinue);
    // filter() matches substrings, so this counts the records that mention the column and shows
    // that the refused second attempt wrote nothing.
    EXPECT_EQ(daneExFile().filter(QStringLiteral("pojemnosc")).size(), 1);
    EXPECT_EQ(items("List1").count(QStringLiteral("Pojemność silnika")), 1);

    // The same table and column under another dictionary's description is a duplicate too;
    // the same description of another table is not.
    pick(QStringLiteral("POLISY"));
    // SetUp already put pol|pol into dane_ex, so this add brings the second message. The field
    // picked next from ZNIŻKI is znizki|pol: the message count stays at 2 and List1 holds "Numer
    // polisy" twice.
    highlight("List2", QStringLiteral("Numer polisy"));
    press("Command1");
    EXPECT_EQ(dialogs.messages().size(), 2u);
    pick(QStringLiteral("ZNIŻKI"));
    highlight("List2", QStringLiteral("Numer polisy"));
    press("Command1");
    EXPECT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(items("List1").count(QStringLiteral("Numer polisy")), 2);
}

// The choosable list is written as every file is: a link under its name is refused with one
// box, and what it points at stays as it was.
TEST_F(AdminiTest, TheChoosableListIsNeverWrittenThroughALink) {
    const QString table = agency.programFile(listings::kDaneEx);
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath(QStringLiteral("dane_ex.dbf"));
    // Moving the real table away frees its name for the link. The window has already loaded its
    // list, so both an add and a removal can still be tried.
    ASSERT_TRUE(QFile::rename(table, victim));
    ASSERT_TRUE(QFile::link(victim, table));
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    pick(QStringLiteral("POJAZDY"));
    highlight("List2", QStringLiteral("Pojemność silnika"));
    press("Command1");
    highlight("List1", QStringLiteral("Numer polisy"));
    press("Command2");
    const auto boxes = dialogs.messages();
    // One box for the refused add and one for the refused removal.
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
        EXPECT_TRUE(box.text.contains(QStringLiteral("to jest dowiązanie do innego pliku")))
            << box.text.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The link itself must survive too; a write that replaced it with a regular file would leave
    // the target's bytes unchanged and pass the check above.
    EXPECT_TRUE(QFileInfo(table).isSymLink());
}

TEST_F(AdminiTest, ADescriptionWithAControlCharacterIsRefusedAndReadWithoutIt) {
    const QStringList before = daneExFile();
    // A hex escape takes in every hex digit that follows it. "\x01pocztowy" works because "p" is
    // not one; a word starting with "a" to "f" would be swallowed into the escape.
    const char* descriptions[] = {"Kod\rpocztowy", "Kod\npocztowy", "Kod\tpocztowy",
                                  "Kod\x01pocztowy"};
    for (const char* opis : descriptions) {
        SCOPED_TRACE(opis);
        dictionary("kls", {{opis, "kl", "kod", "C", 6, 0}});
        pick(QStringLiteral("KLIENCI"));
        // The row is chosen by position, so this step does not depend on how the list displays the
        // control character.
        child<QListWidget>("List2")->setCurrentRow(0);
        // Messages pile up over the passes, so the count is taken after the pick and just before
        // the press, and exactly one more is expected.
        const auto shown = dialogs.messages().size();
        press("Command1");
        ASSERT_EQ(dialogs.messages().size(), shown + 1);
        const ui::Message m = dialogs.messages().back();
        EXPECT_EQ(m.title, QStringLiteral("Błąd"));
        EXPECT_TRUE(m.text.contains(QStringLiteral("\"Kodpocztowy\" ze słownika KLS zawiera "
                                                   "znak sterujący")))
            << m.text.toStdString();
        // No status text may be set, because a successful add would announce itself there.
        EXPECT_FALSE(dialogs.status().has_value());
        EXPECT_EQ(daneExFile(), before);
    }

    // Written by another program, such a description is listed without the character.
    agency.daneEx({{"Numer\rpolisy", "pol", "pol", "C", "12", " 0"},
                   {"Nazwisko\tklienta", "kl", "nazwisko", "C", "30", " 0"}});
    window = std::make_unique<Admini>(agency.program, dialogs);
    // The records were written with "Numer" first, yet "Nazwisko" is expected on top: List1 is
    // ordered by description, not by position in the file.
    EXPECT_EQ(items("List1"), L({"Nazwiskoklienta", "Numerpolisy"}));
}

// A width in a dictionary damaged into a number beyond any int is added as the blank width.
TEST_F(AdminiTest, ADamagedWidthBeyondAnyNumberIsAddedAsTheBlankWidth) {
    for (const char* damaged : {"9e9", "5e9"}) {
        SCOPED_TRACE(damaged);
        // Written again on each pass, since the previous damage removed the bytes that the
        // replacement looks for.
        dictionary("kls", {{"Kod pocztowy", "kl", "kod", "C", 6, 0}});
        // The replacement has the same length, six characters for six, so everything after it
        // keeps its position. "9e9" reads as 9,000,000,000, while a 32-bit int ends at
        // 2,147,483,647.
        testfiles::replaceBytes(agency.programFile(QStringLiteral("kls")), "C  6 0",
                                QByteArray("C") + damaged + " 0");
        // Resets the choosable list; otherwise the field added in the first pass would be refused
        // as a duplicate in the second.
        agency.daneEx({{"Numer polisy", "pol", "pol", "C", "12", " 0"}});
        window = std::make_unique<Admini>(agency.program, dialogs);
        pick(QStringLiteral("KLIENCI"));
        highlight("List2", QStringLiteral("Kod pocztowy"));
        press("Command1");
        EXPECT_TRUE(daneExFile().contains(QStringLiteral("Kod pocztowy|kl|kod|C| 0| 0")))
            << daneExFile().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(AdminiTest, RemovesWithoutAskingAndTheStatusTextGoesAfterASecondAndAHalf) {
    highlight("List1", QStringLiteral("Nazwisko klienta"));
    press("Command2");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_EQ(items("List1"), L({"Numer polisy"}));
    EXPECT_EQ(daneExFile(), L({"Numer polisy|pol|pol|C|12| 0"}));
    EXPECT_EQ(dialogs.status(), QStringLiteral(" Usunięto pozycję: Nazwisko klienta"));
    auto* timer = window->findChild<QTimer*>(QStringLiteral("statusTimer"));
    // findChild() gives null when there is no timer of that name, so this must hold before the
    // timer is used.
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 1500);
    EXPECT_TRUE(timer->isActive());
    // Keeps processing events while it waits, which the timer needs in order to fire. The limit of
    // 5000 ms leaves ample room over the 1500 ms interval.
    QTRY_VERIFY_WITH_TIMEOUT(!dialogs.status().has_value(), 5000);

    // Nothing is highlighted first: after a removal the remaining entry has to be current already
    // for this press to delete it.
    press("Command2");
    EXPECT_TRUE(items("List1").isEmpty());
    // The earlier removals have left events behind, so the empty-list press is judged by an
    // unchanged count and not by an empty log.
    const auto before = dialogs.events().size();
    press("Command2"); // an empty list: nothing is deleted
    EXPECT_EQ(dialogs.events().size(), before);
    EXPECT_TRUE(daneExFile().isEmpty());
}

// Follows a change through to its reader: the window edits dane_ex, then a separate load of the
// file feeds the listing state. "Miasto" is added after "Nazwisko klienta" but must be offered
// before it.
TEST_F(AdminiTest, TheListingWindowOffersAnAddedFieldInDescriptionOrderAfterReloading) {
    pick(QStringLiteral("KLIENCI"));
    highlight("List2", QStringLiteral("Miasto"));
    press("Command1");
    highlight("List1", QStringLiteral("Numer polisy"));
    press("Command2");
    press("Command4");
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(window->outcome(), AdminiOutcome::Closed);

    listings::ListingState state(listings::DaneEx::load(
        agency.program.mypath, agency.program.environment->sharedCollation()));
    state.reset();
    EXPECT_EQ(state.offered(), L({"Miasto", "Nazwisko klienta"}));
}

// Answers the data-folder form once it is open: types the folder and presses OK.
void answerDataFolderForm(const QString& typed) {
    // Has to be called before the press that opens the form, because that press blocks until the
    // form closes. The zero timer then fires inside the form's own event loop. The text is
    // captured by value, since the lambda runs after this function has returned.
    QTimer::singleShot(0, [typed] {
        QWidget* form = QApplication::activeModalWidget();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->windowTitle(), QStringLiteral(" Scieżka do baz danych"));
        // Text4 and Command1 are looked up in the form, so this is not the Command1 of the window
        // under test.
        form->findChild<QLineEdit*>(QStringLiteral("Text4"))->setText(typed);
        form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
}

TEST_F(AdminiTest, TheDataFolderFormStoresAnotherFolderOrEndsTheProgram) {
    // Shown explicitly because the test tells staying open from closing by isVisible().
    window->show();
    QTemporaryDir other;
    for (const char* name : {"kl.dbf", "pol.dbf"})
        table::DbfWriter::create(QDir(other.path()).filePath(QString::fromLatin1(name)),
                                 {table::Column::character(QStringLiteral("nrkl"), 8)});
    // Spaces on both sides show what happens to each: the stored folder keeps the leading one,
    // while xdane receives the bare path.
    answerDataFolderForm(QStringLiteral(" ") + other.path() + QStringLiteral("  "));
    press("Command3");
    EXPECT_EQ(table::trimEnd(startup::readStoredDataFolder(agency.program.mypath)),
              QStringLiteral(" ") + other.path());
    EXPECT_EQ(agency.program.xdane, other.path()); // read again, trimmed
    // Closed is also the outcome while the window is still open, so visibility is checked along
    // with it.
    EXPECT_EQ(window->outcome(), AdminiOutcome::Closed);
    EXPECT_TRUE(window->isVisible());

    // An empty box and Cancel in its message end the program.
    dialogs.answerNext(ui::Answer::Cancel);
    answerDataFolderForm(QString());
    press("Command3");
    ASSERT_FALSE(dialogs.messages().empty());
    EXPECT_EQ(dialogs.messages().back().text, QStringLiteral("Ścieżka musi być podana!!\t"));
    EXPECT_EQ(window->outcome(), AdminiOutcome::EndProgram);
    EXPECT_FALSE(window->isVisible());
}

// Uses no fixture, so the folder has no tables. The run must end by itself with a single box
// naming the list, and its outcome is the same as for an ordinary close.
TEST(AdminiOpening, AMissingChoosableListIsShownAndTheWindowDoesNotOpen) {
    QTemporaryDir dir;
    data::Program program;
    program.mypath = dir.path() + QLatin1Char('/');
    ui::ScriptedDialogs dialogs;
    EXPECT_EQ(Admini::run(program, dialogs, nullptr), AdminiOutcome::Closed);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages().front().text.contains(QStringLiteral("DANE_EX")));
}

} // namespace

// One record of dane_ex or of a dictionary whose mark is damaged: the window opens with the
// other records, one box names the damaged one, and the file keeps it as it was.
TEST_F(AdminiTest, ADamagedRecordIsLeftOutAndNamedInOneBox) {
    const QString daneEx = agency.programFile(listings::kDaneEx);
    const QString pols = agency.programFile(QStringLiteral("pols"));
    // The leading space is the deletion mark of a live DBF record. Swapping it for another single
    // byte damages the mark and leaves the description and all later positions intact.
    testfiles::replaceBytes(daneEx, " Numer polisy", "XNumer polisy");
    testfiles::replaceBytes(pols, " Przypis", "\x01Przypis");
    const QByteArray daneExBefore = testfiles::fileBytes(daneEx);
    // Drops whatever the window built in SetUp recorded, so the counts below belong to the new
    // window alone.
    dialogs.clear();
    window = std::make_unique<Admini>(agency.program, dialogs);
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("UWAGA"));
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Nie można odczytać pozycji listy pól do wyboru (DANE_EX):\r"
                             "Pole \"Numer polisy\": Tabela dane_ex.dbf jest uszkodzona albo "
                             "zmieniana w czasie odczytu: rekord 2 z 2 nie zaczyna się "
                             "znacznikiem usunięcia.\r"
                             "Pozostałe pola są do wyboru; uszkodzonej pozycji program nie "
                             "zmienia.\t"));
    EXPECT_EQ(items("List1"), L({"Nazwisko klienta"}));

    // The dictionary's damage is reported only now, when it is picked. Its box counts records from
    // 1: "Przypis" is 2 of 3.
    pick(QStringLiteral("POLISY"));
    ASSERT_EQ(dialogs.messages().size(), 2u);
    EXPECT_EQ(dialogs.messages()[1].text,
              QStringLiteral("Nie można odczytać pozycji słownika POLS:\r"
                             "Pole \"Przypis\": Tabela pols.dbf jest uszkodzona albo zmieniana w "
                             "czasie odczytu: rekord 2 z 3 nie zaczyna się znacznikiem usunięcia.\r"
                             "Pozostałe pola są do wyboru.\t"));
    EXPECT_EQ(items("List2"), L({"Numer polisy", "Data sprzedaży"}));

    // Adding a field appends it; the damaged record stays as it was (all but the header's
    // first 32 bytes, with its date and count, and the end mark the new record replaces).
    highlight("List2", QStringLiteral("Data sprzedaży"));
    press("Command1");
    EXPECT_EQ(items("List1"), L({"Data sprzedaży", "Nazwisko klienta"}));
    EXPECT_TRUE(testfiles::fileBytes(daneEx).contains("XNumer polisy"));
    // With N bytes before the add, this compares positions 32 to N-2 in both versions: left()
    // drops the last byte and mid() skips the first 32. The damaged record lies within that range,
    // and the new one comes after it.
    EXPECT_EQ(testfiles::fileBytes(daneEx).left(daneExBefore.size() - 1).mid(32),
              daneExBefore.left(daneExBefore.size() - 1).mid(32));
}
