// The client panels edkl and edkl2 driven by their control names: the PESEL check and the
// focus after it, the postcode lookup, copying the address of residence, the commit on
// leaving a box and a commit the table refuses, input forms and the shortcut popup.

#include "classes/date_box.h"
#include "classes/edkl.h"
#include "classes/edkl2.h"
#include "classes/narzedzia.h"
#include "platform/table/text.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/qt_printers.h"
#include "tests/classes/panel_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {

using paneltest::enter;
using paneltest::focusName;
using paneltest::named;
using paneltest::typeOver;
using table::Column;
using table::Value;

// The table of clients with a single record, a person ("O") with an address of residence and a
// PESEL. The correspondence address, REGON, mobile number, e-mail, date and remarks are left
// blank, so a value found there later was put in by the test.
table::WorkTable clientTable() {
    std::vector<Column> cols = {
        Column::character(QStringLiteral("nrkl"), 8), Column::character(QStringLiteral("x"), 1),
        Column::date(QStringLiteral("dwyd")), Column::memo(QStringLiteral("uwagi"))};
    const std::pair<const char*, int> text[] = {
        {"kod", 6},    {"msc", 30},  {"ul", 40},      {"nr_dom", 40}, {"nr_m", 40}, {"kod_1", 6},
        {"msc_1", 30}, {"ul_1", 40}, {"nr_dom1", 40}, {"nr_m1", 40},  {"psl", 11},  {"reg", 9},
        {"tel", 20},   {"kom", 20},  {"email", 40},   {"norek", 30}};
    for (const auto& [name, width] : text)
        cols.push_back(Column::character(QString::fromLatin1(name), width));
    table::WorkTable kl(QStringLiteral("kl"), cols);
    // The row has to exist before setValue can fill row 0, and goTop at the end makes it the
    // current record for the panel.
    kl.appendRow();
    for (const auto& [f, v] : {std::pair{"nrkl", "00000001"},
                               {"x", "O"},
                               {"kod", "32-020"},
                               {"msc", "WIELICZKA"},
                               {"ul", "Długa"},
                               {"nr_dom", "12A"},
                               {"nr_m", "3"},
                               {"psl", "44051401359"},
                               {"tel", "12 345 67 89"},
                               {"norek", "Kowalski Jan"}})
        kl.setValue(0, QString::fromLatin1(f), Value::text(QString::fromUtf8(v)));
    kl.goTop();
    return kl;
}

// The code 32-050 stands here twice, with Skawina first, so that a test can tell which of two
// localities the lookup takes. 99-999 is left out on purpose to serve as the unknown code.
table::WorkTable postcodeTable() {
    table::WorkTable t(QStringLiteral("kodypocz"),
                       {Column::character(QStringLiteral("kod"), 6),
                        Column::character(QStringLiteral("miejsc"), 30)});
    for (const auto& [kod, miejsc] : {std::pair{"32-020", "Wieliczka"},
                                      {"30-100", "Kraków"},
                                      {"32-050", "Skawina"},
                                      {"32-050", "Radziszów"}})
        t.appendRow(
            {Value::text(QString::fromLatin1(kod)), Value::text(QString::fromUtf8(miejsc))});
    return t;
}

// A host window with a client panel over one client record; entering a box makes it
// editable, as a host that lets the user edit does.
struct Host : paneltest::UsesApp {
    // The order of the members matters. The record and the book are made over the tables declared
    // before them, and the window, which owns the panel, is destroyed ahead of the dialogs, values
    // and tables the panel works with.
    table::WorkTable kl = clientTable();
    table::WorkTable kody = postcodeTable();
    data::EditedRecord record{kl};
    data::PostcodeBook book{kody};
    classes::ClientValues values;
    ui::ScriptedDialogs dialogs;
    QWidget window;
    // Owned by the window as its Qt parent, so it is not deleted here. Either panel is reached
    // through the common base class, which lets one test run over both.
    classes::ClientPanel* panel = nullptr;

    explicit Host(bool reduced = false) {
        auto* layout = new QVBoxLayout(&window);
        // The host's own control takes the window's first focus.
        layout->addWidget(new QPushButton(QStringLiteral("Zamknij"), &window));
        const classes::ClientHost host{record, book, values, dialogs};
        if (reduced)
            panel = new classes::Edkl2(host, record, &window);
        else
            panel = new classes::Edkl(host, &window);
        layout->addWidget(panel);
        // Boxes go back to read-only when they are left, so this has to happen on every entry. The
        // cast gives null for anything but a line edit, such as the remarks box, which is then
        // left as it is.
        QObject::connect(panel, &classes::ClientPanel::boxEntered, panel, [](QWidget* box) {
            if (auto* line = qobject_cast<QLineEdit*>(box))
                line->setReadOnly(false);
        });
        paneltest::showActive(window);
    }
    QLineEdit* box(const char* name) const {
        return named<QLineEdit>(window, QString::fromLatin1(name));
    }
    // Reads the work table and not the box, and so tells what was committed. The blanks that pad a
    // character column are cut off.
    QString stored(const char* field) const {
        return table::trimEnd(kl.value(0, QString::fromLatin1(field)).toText());
    }
    // Into a box, the text typed, out to another box.
    void edit(const char* name, const QString& text, const char* next) {
        enter(box(name));
        typeOver(box(name), text);
        // Entering the next box is what makes the panel leave the first one: its checks,
        // questions, lookup and commit all run inside this call.
        enter(box(next));
    }
};

struct PeselCase {
    const char* why;
    const char* x; // "O" a person, "F" a company
    const char* pesel;
    // Also says whether a question is expected at all: with no value, the test demands that no
    // message was shown.
    std::optional<ui::Answer> answer; // nothing: no question expected
    data::PeselAnswer ff66;
    const char* focus; // where the focus ends after leaving towards REGON
    bool peselEditable;
};

// Types a PESEL and heads for REGON. The focus ends in REGON for a company or an empty number, in
// the telephone box once a person's number is right or kept, and back in the PESEL box if the user
// wants to correct it.
TEST(Edkl, PeselCheckAsksAndMovesTheFocus) {
    using data::PeselAnswer;
    // The check digit of 0207080362 follows from the weights 1, 3, 7, 9 repeated: 6 + 63 + 24 + 27
    // + 6 + 6 = 132, and 10 - 2 = 8. The number ending in 8 is therefore right and the one ending
    // in 7 wrong.
    const PeselCase cases[] = {
        {"right check digit", "O", "02070803628", std::nullopt, PeselAnswer::None, "Text8", false},
        {"wrong, kept", "O", "02070803627", ui::Answer::Yes, PeselAnswer::Keep, "Text8", false},
        {"wrong, corrected", "O", "02070803627", ui::Answer::No, PeselAnswer::Correct, "Text7",
         true},
        {"digit missing, corrected", "O", "0207080362", ui::Answer::No, PeselAnswer::Correct,
         "Text7", true},
        {"company: no check", "F", "02070803627", std::nullopt, PeselAnswer::None, "Text9", true},
        {"blank: no check", "O", "", std::nullopt, PeselAnswer::None, "Text9", false},
    };
    for (const auto& c : cases) {
        Host h;
        h.kl.setValue(0, QStringLiteral("x"), Value::text(QString::fromLatin1(c.x)));
        // The table was changed behind the panel's back, so the panel is told to read the record
        // again before it is used.
        h.panel->refresh();
        EXPECT_EQ(named<QRadioButton>(h.window, QStringLiteral("Option2"))->isChecked(),
                  QLatin1String(c.x) == QLatin1String("O"))
            << c.why;
        // The answer has to be queued beforehand, since the question is asked and answered within
        // edit().
        if (c.answer)
            h.dialogs.answerNext(*c.answer);
        h.edit("Text7", QString::fromLatin1(c.pesel), "Text9");
        EXPECT_EQ(h.dialogs.messages().size(), c.answer ? 1u : 0u) << c.why;
        if (c.answer) {
            EXPECT_EQ(h.dialogs.messages()[0].text,
                      QStringLiteral("Niepoprawny Nr PESEL\t\n\rMimo to kontynuować ?\t"));
            // Pressing Enter without reading must not keep a wrong number, so No is the
            // highlighted answer.
            EXPECT_EQ(ui::preselected(h.dialogs.messages()[0]), ui::Answer::No) << c.why;
        }
        EXPECT_EQ(h.values.ff66, c.ff66) << c.why;
        EXPECT_EQ(focusName(), QString::fromLatin1(c.focus)) << c.why;
        EXPECT_EQ(!h.box("Text7")->isReadOnly(), c.peselEditable) << c.why;
        EXPECT_EQ(h.box("Text7")->text(), QString::fromLatin1(c.pesel))
            << c.why << ": kept as typed";
    }
}

TEST(Edkl, CorrectingSendsEveryWayOnBackToThePesel) {
    for (const char* next : {"Text8", "Text9", "Text1"}) {
        Host h;
        h.dialogs.answerNext(ui::Answer::No);
        // The first No only brings the focus back to the PESEL box. The loop's own box is tried
        // afterwards, from the state of correcting.
        h.edit("Text7", QStringLiteral("02070803627"), "Text11");
        ASSERT_EQ(focusName(), QStringLiteral("Text7"));
        // Leaving again with the number still wrong asks again; No sends the user back
        // whichever box they went to.
        h.dialogs.answerNext(ui::Answer::No);
        enter(h.box(next));
        EXPECT_EQ(focusName(), QStringLiteral("Text7")) << next;
        EXPECT_FALSE(h.box("Text7")->isReadOnly()) << next;
        // A corrected number passes and the user goes on to the telephone.
        typeOver(h.box("Text7"), QStringLiteral("02070803628"));
        enter(h.box(next));
        EXPECT_EQ(h.values.ff66, data::PeselAnswer::None) << next;
        // Once the number is right, the focus goes to the telephone for every `next`, even when
        // the user headed for Text9 or Text1.
        EXPECT_EQ(focusName(), QStringLiteral("Text8")) << next;
        EXPECT_TRUE(h.box("Text7")->isReadOnly()) << next;
        // Its value goes with the next commit.
        enter(h.box("Text11"));
        EXPECT_EQ(h.stored("psl"), QStringLiteral("02070803628")) << next;
    }
}

struct PostcodeCase {
    const char* why;
    const char* typed;
    const char* kod;
    const char* msc;
    // What the lookup reports: 0 when the code was found, 1 when it was not, and no value when no
    // lookup took place.
    std::optional<int> newkod2;
};

TEST(Edkl, PostcodeLookupFillsTheLocality) {
    // The digits are typed without the hyphen, which the box supplies: "30100" becomes "30-100".
    // The locality is put in capitals, so Kraków in the table gives KRAKÓW, and an unknown or
    // empty code clears it.
    const PostcodeCase cases[] = {
        {"found", "30100", "30-100", "KRAKÓW", 0},
        {"first of two", "32050", "32-050", "SKAWINA", 0},
        {"not found", "99999", "99-999", "", 1},
        {"unchanged", "32020", "32-020", "WIELICZKA", std::nullopt},
        {"blank", "", "", "", 1},
    };
    for (bool reduced : {false, true}) {
        for (const auto& c : cases) {
            Host h(reduced);
            // A locality that does not belong to the stored code. If the lookup ran for the
            // unchanged code 32-020 it would put WIELICZKA here, and the test would see it.
            h.kl.setValue(0, QStringLiteral("msc"), Value::text(QStringLiteral("Stara nazwa")));
            h.panel->refresh();
            h.edit("Text4", QString::fromLatin1(c.typed), "Text6");
            const std::string why = std::string(reduced ? "edkl2 " : "edkl ") + c.why;
            EXPECT_EQ(focusName(), QStringLiteral("Text5")) << why;
            EXPECT_EQ(h.values.newkod2, c.newkod2) << why;
            EXPECT_EQ(h.stored("kod"), QString::fromLatin1(c.kod)) << why;
            // Without a lookup the old locality has to survive, so the row's own `msc` is not used
            // for the unchanged code.
            const QString msc =
                c.newkod2 ? QString::fromUtf8(c.msc) : QStringLiteral("Stara nazwa");
            EXPECT_EQ(h.stored("msc"), msc) << why;
            EXPECT_EQ(h.box("Text5")->text(), msc) << why;
            EXPECT_TRUE(h.box("Text4")->isReadOnly()) << why;
        }
    }
}

// Goes back through the postcode box without changing it. A second lookup of the unknown code
// would clear the locality the user has just typed by hand.
TEST(Edkl, LocalityTypedAfterAnUnknownPostcodeStays) {
    Host h;
    h.edit("Text4", QStringLiteral("99999"), "Text6");
    ASSERT_EQ(focusName(), QStringLiteral("Text5"));
    typeOver(h.box("Text5"), QStringLiteral("zabierzów"));
    enter(h.box("Text4"));
    enter(h.box("Text6"));
    EXPECT_EQ(h.stored("msc"), QStringLiteral("Zabierzów"));
}

TEST(Edkl, CopyingAndClearingTheCorrespondenceAddress) {
    Host h;
    auto* check = named<QCheckBox>(h.window, QStringLiteral("Check1"));
    // Changes the street first, so the copy must take the new "Krótka" and not the "Długa" the
    // record started with.
    h.edit("Text6", QStringLiteral("krótka"), "Text15");
    check->click();
    const std::pair<const char*, const char*> boxes[] = {{"Text13", "32-020"},
                                                         {"Text14", "WIELICZKA"},
                                                         {"Text12", "Krótka"},
                                                         {"Text16", "12A"},
                                                         {"Text166", "3"}};
    for (const auto& [name, value] : boxes)
        EXPECT_EQ(h.box(name)->text(), QString::fromUtf8(value)) << name;
    enter(h.box("Text8"));
    EXPECT_EQ(h.stored("ul_1"), QStringLiteral("Krótka")) << "committed with the next box";
    check->click();
    // The postcode box shows its hyphen even when it is empty, so its trimmed display is "-",
    // while the other four boxes show nothing.
    for (const auto& [name, value] : boxes)
        EXPECT_EQ(h.box(name)->displayText().trimmed(),
                  name == std::string("Text13") ? QStringLiteral("-") : QString())
            << name;
    enter(h.box("Text11"));
    // The hyphen belongs to the display alone: the stored postcode is empty like the rest of the
    // address.
    for (const char* f : {"kod_1", "msc_1", "ul_1", "nr_dom1", "nr_m1"})
        EXPECT_EQ(h.stored(f), QString()) << f;
}

TEST(Edkl, LeavingABoxCommitsTheRecordInItsForm) {
    struct Case {
        const char* box;
        const char* typed;
        const char* field;
        const char* stored;
    };
    // Each box has its own form. Locality and street get a capital first letter and small letters
    // after it, house and flat numbers go to capitals, the e-mail stays as typed, and REGON takes
    // the first 9 of the 11 digits.
    const Case cases[] = {
        {"Text5", "nowa wieś", "msc", "Nowa wieś"},
        {"Text6", "ul. polna", "ul", "Ul. polna"},
        {"Text15", "12b", "nr_dom", "12B"},
        {"Text166", "4a", "nr_m1", "4A"},
        {"Text9", "12345678901", "reg", "123456789"},
        {"Text11", "jan@example.pl", "email", "jan@example.pl"},
    };
    for (const auto& c : cases) {
        Host h;
        h.edit(c.box, QString::fromUtf8(c.typed), "Text8");
        EXPECT_EQ(h.stored(c.field), QString::fromUtf8(c.stored)) << c.box;
        EXPECT_TRUE(h.box(c.box)->isReadOnly()) << c.box;
    }
    Host h;
    // Eight digits are enough, the box adds the hyphens: 05032008 is shown as 05-03-2008 and
    // stored as a date.
    h.edit("xdwpj", QStringLiteral("05032008"), "Text8");
    EXPECT_EQ(h.kl.value(0, QStringLiteral("dwyd")).toDate(), QDate(2008, 3, 5));
    EXPECT_EQ(h.box("xdwpj")->text(), QStringLiteral("05-03-2008"));
    // A day that does not exist is refused and kept in the box.
    h.edit("xdwpj", QStringLiteral("31022009"), "Text8");
    ASSERT_EQ(h.dialogs.messages().size(), 1u);
    EXPECT_EQ(h.dialogs.messages()[0].text,
              classes::DateBox::refusal(QStringLiteral("31-02-2009")).text);
    EXPECT_EQ(h.box("xdwpj")->text(), QStringLiteral("31-02-2009"));
    // The refused day changes nothing in the table, which still holds the date committed before,
    // while the box goes on showing the text to be corrected.
    EXPECT_EQ(h.kl.value(0, QStringLiteral("dwyd")).toDate(), QDate(2008, 3, 5));
    auto* remarks = named<QPlainTextEdit>(h.window, QStringLiteral("Edit1"));
    EXPECT_FALSE(remarks->isReadOnly()) << "the remarks box starts editable";
    enter(remarks);
    QTest::keyClicks(remarks, QStringLiteral("Dzwonic po 16."));
    enter(h.box("Text8"));
    EXPECT_EQ(h.kl.value(0, QStringLiteral("uwagi")).toText(), QStringLiteral("Dzwonic po 16."));
    EXPECT_TRUE(remarks->isReadOnly());
}

// The stored texts are not in the form the boxes give to typed ones: typing would make them "Ul.
// polna" and "7B". Any rewrite on leaving an untouched box would therefore show here.
TEST(Edkl, PassingThroughABoxChangesNothing) {
    Host h;
    h.kl.setValue(0, QStringLiteral("ul"), Value::text(QStringLiteral("ul. Polna")));
    h.kl.setValue(0, QStringLiteral("nr_dom"), Value::text(QStringLiteral("7b")));
    h.panel->refresh();
    for (const char* name : {"Text6", "Text15", "Text8", "Text11"})
        enter(h.box(name));
    enter(named<QPlainTextEdit>(h.window, QStringLiteral("Edit1")));
    enter(h.box("Text8"));
    EXPECT_EQ(h.stored("ul"), QStringLiteral("ul. Polna"));
    EXPECT_EQ(h.stored("nr_dom"), QStringLiteral("7b"));
    EXPECT_TRUE(h.dialogs.messages().empty());
}

TEST(Edkl, RefusedCommitIsShownAndTheBoxKeepsTheText) {
    Host h;
    enter(h.box("Text8"));
    // The order matters: the box is entered and typed into first, then the stored value changes,
    // and only then is the box left. The commit thus meets a record that differs from the one the
    // edit began with.
    typeOver(h.box("Text8"), QStringLiteral("600 100 200"));
    // Someone else changes the telephone while it is being typed.
    h.kl.setValue(0, QStringLiteral("tel"), Value::text(QStringLiteral("601 000 000")));
    enter(h.box("Text11"));
    ASSERT_EQ(h.dialogs.messages().size(), 1u);
    EXPECT_EQ(h.dialogs.messages()[0].text,
              QStringLiteral("Nie zapisano zmian w tabeli kl: rekord został w międzyczasie "
                             "zmieniony przez innego użytkownika.\t"));
    EXPECT_EQ(h.dialogs.messages()[0].title, QStringLiteral("Uwaga"));
    EXPECT_EQ(h.box("Text8")->text(), QStringLiteral("600 100 200"));
    // The box stays editable after the refusal, so the user does not lose the number, and the
    // other user's telephone remains in the table.
    EXPECT_FALSE(h.box("Text8")->isReadOnly());
    EXPECT_EQ(h.stored("tel"), QStringLiteral("601 000 000"));
    // Reverting shows what is stored and drops the edit.
    h.panel->revert();
    EXPECT_EQ(h.box("Text8")->text(), QStringLiteral("601 000 000"));
}

// In this panel the focus goes to the box the user headed for when the number is right, kept or
// not checked. Only a No holds it in the PESEL box, and the commit waits until the box is really
// left.
TEST(Edkl2, PeselNoKeepsTheFocusInThePeselBox) {
    struct Case {
        const char* x;
        const char* pesel;
        std::optional<ui::Answer> answer;
        const char* focus;
    };
    const Case cases[] = {
        {"O", "02070803628", std::nullopt, "Text1"},
        {"O", "02070803627", ui::Answer::Yes, "Text1"},
        {"O", "02070803627", ui::Answer::No, "Text7"},
        {"F", "02070803627", std::nullopt, "Text1"},
    };
    for (const auto& c : cases) {
        Host h(true);
        h.kl.setValue(0, QStringLiteral("x"), Value::text(QString::fromLatin1(c.x)));
        if (c.answer)
            h.dialogs.answerNext(*c.answer);
        h.edit("Text7", QString::fromLatin1(c.pesel), "Text1");
        EXPECT_EQ(h.dialogs.messages().size(), c.answer ? 1u : 0u) << c.pesel;
        EXPECT_EQ(focusName(), QString::fromLatin1(c.focus)) << c.pesel;
        // An empty optional compares as unequal to No, so the cases without a question count as
        // not correcting.
        const bool correcting = c.answer == ui::Answer::No;
        EXPECT_EQ(h.box("Text7")->isReadOnly(), !correcting) << c.pesel;
        // While the number is being corrected the table still has the PESEL the record started
        // with.
        EXPECT_EQ(h.stored("psl"),
                  correcting ? QStringLiteral("44051401359") : QString::fromLatin1(c.pesel))
            << c.pesel << ": committed once the box is left for good";
    }
    Host h(true);
    EXPECT_EQ(h.box("Text1")->text(), QStringLiteral("Kowalski Jan"));
    h.edit("Text1", QStringLiteral("nowak anna"), "Text6");
    EXPECT_EQ(h.stored("norek"), QStringLiteral("Nowak anna"));
}

TEST(Narzedzia, PopupOffersTheFiveEditActionsOnTheBox) {
    Host h;
    QLineEdit* ul = h.box("Text6");
    enter(ul);
    // The event is built by hand and sent straight to the box, as a right click at its point (5,
    // 5) would do. It also carries the screen position for the popup.
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), ul->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(ul, &right);
    auto* menu = ul->findChild<QMenu*>(QStringLiteral("narzedzia"));
    // An ASSERT, because the lines below use the pointer and cannot go on without the menu.
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (QAction* a : menu->actions()) {
        entries << a->text() + QLatin1Char(' ') + a->shortcut().toString();
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("Kopiuj Ctrl+C"), QStringLiteral("Wklej Ctrl+V"),
                           QStringLiteral("Wytnij Ctrl+X"), QStringLiteral("Cofnij Ctrl+Z"),
                           QStringLiteral("Powtórz Ctrl+R")}));
    EXPECT_EQ(focusName(), QStringLiteral("Text6")) << "the popup is no leaving of the box";
    EXPECT_FALSE(ul->isReadOnly());

    // Triggers an action by its caption, so the steps below do not depend on the order of the
    // entries. The captions are read as UTF-8 because of the ó in "Powtórz".
    auto act = [&](const char* caption) {
        for (QAction* a : menu->actions()) {
            if (a->text() == QString::fromUtf8(caption))
                a->trigger();
        }
    };
    ul->selectAll();
    act("Kopiuj");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Długa"));
    // Moving the cursor to the end also drops the selection. Without this the paste would replace
    // the selected "Długa" by itself and the text would look unchanged.
    ul->setCursorPosition(ul->text().size());
    act("Wklej");
    EXPECT_EQ(ul->text(), QStringLiteral("DługaDługa"));
    // Undo takes back the paste as one step and redo brings it back whole, so the doubled text
    // disappears and returns.
    act("Cofnij");
    EXPECT_EQ(ul->text(), QStringLiteral("Długa"));
    act("Powtórz");
    EXPECT_EQ(ul->text(), QStringLiteral("DługaDługa"));
    ul->selectAll();
    act("Wytnij");
    EXPECT_EQ(ul->text(), QString());
    menu->close();
}

} // namespace
