/*
 * Drives a pair of lists, offered and chosen, through each way a user can move items between them:
 * buttons, keys, double clicks and drops. Nearly every test starts from a shown and active widget
 * offering A, B, C, D with X already chosen, acts on it, and compares the full contents of the
 * lists, order included. Items that change lists go to the end of the other one, while the chosen
 * list can also be reordered in place. Real key and mouse events are sent for most actions, but
 * drops are handed straight to the widget with the data a drag would carry.
 */
#include "classes/moverlists.h"
#include "support/find_named.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using classes::MoverList;
using classes::Moverlists;

QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out.append(QString::fromUtf8(i));
    return out;
}

// Items are matched by their text, and the old highlighting is cleared first, so an empty list of
// names leaves nothing highlighted.
void highlight(QListWidget* list, const QStringList& items) {
    list->clearSelection();
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(items.contains(list->item(i)->text()));
}

QToolButton* button(Moverlists& m, const char* name) {
    return support::findNamed<QToolButton>(&m, QString::fromLatin1(name));
}

struct Mover {
    Moverlists m;
    // The key and focus tests need an active window, so the constructor waits for it. It uses
    // EXPECT because the fatal ASSERT macros return from the function and can't be used in a
    // constructor.
    Mover() {
        m.setOffered(L({"A", "B", "C", "D"}));
        m.setChosen(L({"X"}));
        m.resize(500, 300);
        m.show();
        QApplication::setActiveWindow(&m);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m));
    }
};

TEST(Moverlists, ButtonsMoveHighlightedOrAllItemsToTheEndOfTheOtherList) {
    struct Case {
        const char* button;
        QStringList highlightLeft, highlightRight;
        QStringList offered, chosen;
    };
    // With nothing highlighted cmdAdd moves nothing, while the two All buttons pay no heed to the
    // highlighting. Moved items keep their order and follow what is already there, so B and D land
    // after X.
    const std::vector<Case> cases = {
        {"cmdAdd", L({"B", "D"}), {}, L({"A", "C"}), L({"X", "B", "D"})},
        {"cmdAdd", {}, {}, L({"A", "B", "C", "D"}), L({"X"})},
        {"cmdAddAll", L({"B"}), {}, {}, L({"X", "A", "B", "C", "D"})},
        {"cmdRemove", {}, L({"X"}), L({"A", "B", "C", "D", "X"}), {}},
        {"cmdRemoveAll", {}, {}, L({"A", "B", "C", "D", "X"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Mover f;
        // The spy is made after the lists are filled, so it counts only what the click causes.
        QSignalSpy changed(&f.m, &Moverlists::changed);
        highlight(f.m.offeredList(), c.highlightLeft);
        highlight(f.m.chosenList(), c.highlightRight);
        button(f.m, c.button)->click();
        EXPECT_EQ(f.m.offered(), c.offered);
        EXPECT_EQ(f.m.chosen(), c.chosen);
        // In this table a move always alters the offered list, so an offered list still reading A,
        // B, C, D means that nothing moved and no signal is due. A move of several items still
        // gives a single signal.
        EXPECT_EQ(changed.count(), c.offered == L({"A", "B", "C", "D"}) ? 0 : 1);
    }
}

TEST(Moverlists, TheKeysDoWhatTheButtonsTheDoubleClickAndTheDragDo) {
    struct Case {
        const char* why;
        bool chosenList; // the list with the focus
        QStringList highlight;
        int current;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList offered, chosen;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Ctrl moves the highlighted items, Ctrl+Shift all of them, and the arrow points to the list
    // they go to. Enter takes the current item with nothing highlighted: row 2 is C. The keypad's
    // Enter is a separate key code that comes with the keypad modifier, so it has its own case.
    const std::vector<Case> cases = {
        {"Ctrl+Right: the highlighted offered items", false, L({"B", "D"}), 1, Qt::Key_Right, ctrl,
         L({"A", "C"}), L({"X", "B", "D"})},
        {"Ctrl+Shift+Right: all offered items",
         false,
         {},
         0,
         Qt::Key_Right,
         ctrlShift,
         {},
         L({"X", "A", "B", "C", "D"})},
        {"Ctrl+Left: the highlighted chosen items",
         true,
         L({"X"}),
         0,
         Qt::Key_Left,
         ctrl,
         L({"A", "B", "C", "D", "X"}),
         {}},
        {"Ctrl+Shift+Left: all chosen items",
         true,
         {},
         0,
         Qt::Key_Left,
         ctrlShift,
         L({"A", "B", "C", "D", "X"}),
         {}},
        {"Enter: the current offered item",
         false,
         {},
         2,
         Qt::Key_Return,
         {},
         L({"A", "B", "D"}),
         L({"X", "C"})},
        {"Enter: the current chosen item",
         true,
         {},
         0,
         Qt::Key_Enter,
         Qt::KeypadModifier,
         L({"A", "B", "C", "D", "X"}),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Mover f;
        MoverList* list = c.chosenList ? f.m.chosenList() : f.m.offeredList();
        list->setFocus();
        // NoUpdate moves the current row without highlighting it, which keeps the current item and
        // the highlighted ones apart.
        list->setCurrentRow(c.current, QItemSelectionModel::NoUpdate);
        // The list without the focus is cleared, so an item that moves can only come from the list
        // under test.
        highlight(f.m.offeredList(), c.chosenList ? QStringList() : c.highlight);
        highlight(f.m.chosenList(), c.chosenList ? c.highlight : QStringList());
        QTest::keyClick(list, c.key, c.modifiers);
        QTest::qWait(200); // a button's key presses it as a click does, drawn pressed a moment
        EXPECT_EQ(f.m.offered(), c.offered);
        EXPECT_EQ(f.m.chosen(), c.chosen);
    }
}

TEST(Moverlists, CtrlUpAndDownMoveTheHighlightedChosenFields) {
    struct Case {
        const char* why;
        QStringList highlight;
        int current;
        Qt::Key key;
        QStringList chosen;
    };
    // Highlighted items move as a block: A and B going down pass C and give C, A, B, D. At either
    // end of the list the block stays where it is.
    const std::vector<Case> cases = {
        {"up", L({"C"}), 2, Qt::Key_Up, L({"A", "C", "B", "D"})},
        {"down", L({"A", "B"}), 0, Qt::Key_Down, L({"C", "A", "B", "D"})},
        {"nothing highlighted: the current one", {}, 3, Qt::Key_Up, L({"A", "B", "D", "C"})},
        {"the first stays first", L({"A"}), 0, Qt::Key_Up, L({"A", "B", "C", "D"})},
        {"the last stays last", L({"D"}), 3, Qt::Key_Down, L({"A", "B", "C", "D"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Mover f;
        f.m.setChosen(L({"A", "B", "C", "D"}));
        MoverList* list = f.m.chosenList();
        list->setFocus();
        list->setCurrentRow(c.current, QItemSelectionModel::NoUpdate);
        highlight(list, c.highlight);
        QTest::keyClick(list, c.key, Qt::ControlModifier);
        EXPECT_EQ(f.m.chosen(), c.chosen);
        // The opposite key must restore the order, which works only if the highlighting or the
        // current row went along with the moved items. The end cases are left out: A didn't move
        // up, so a press of Down would carry it below B instead of back.
        if (c.chosen != L({"A", "B", "C", "D"})) {
            // Pressed again, the same fields go on moving.
            QTest::keyClick(list, c.key == Qt::Key_Up ? Qt::Key_Down : Qt::Key_Up,
                            Qt::ControlModifier);
            EXPECT_EQ(f.m.chosen(), L({"A", "B", "C", "D"})) << "and back";
        }
    }
    Mover f;
    f.m.offeredList()->setCurrentRow(0);
    f.m.offeredList()->setFocus();
    QTest::keyClick(f.m.offeredList(), Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(f.m.offered(), L({"A", "B", "C", "D"})) << "the offered list keeps its order";
}

TEST(Moverlists, ButtonsCarryTheirTooltipsAndTheListsTheirCaptions) {
    Mover f;
    EXPECT_EQ(button(f.m, "cmdAdd")->toolTip(), QStringLiteral("Dodaj do listy"));
    EXPECT_EQ(button(f.m, "cmdAddAll")->toolTip(), QStringLiteral("Dodaj wszystkie pozycje"));
    EXPECT_EQ(button(f.m, "cmdRemove")->toolTip(), QStringLiteral("Usuń z listy"));
    EXPECT_EQ(button(f.m, "cmdRemoveAll")->toolTip(), QStringLiteral("Usuń wszystkie pozycje"));
    // The caption is read through the text property, so the test needn't know the widget's class.
    // A missing widget fails the check and gives an empty string instead of a crash.
    auto text = [&](const char* name) {
        auto* w = f.m.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w ? w->property("text").toString() : QString();
    };
    EXPECT_EQ(text("lblLeft"), QStringLiteral(" Lista pól do wyboru "));
    EXPECT_EQ(text("lblRight"), QStringLiteral(" Pola na raport "));
}

TEST(Moverlists, DoubleClickMovesTheItemToTheEndOfTheOtherList) {
    Mover f;
    // The item's rectangle is in viewport coordinates, so the clicks go to the viewport and not to
    // the list itself. It is taken before the first click, while the row surely holds the item.
    auto dclick = [](QListWidget* list, int row) {
        QRect r = list->visualItemRect(list->item(row));
        // A user's double click: the first click, then the second one.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    };
    dclick(f.m.offeredList(), 2); // C
    EXPECT_EQ(f.m.chosen(), L({"X", "C"}));
    // By now the chosen list is X, C, so row 0 is X. It joins the end of the offered list, which
    // has already lost C.
    dclick(f.m.chosenList(), 0); // X
    EXPECT_EQ(f.m.offered(), L({"A", "B", "D", "X"}));
    EXPECT_EQ(f.m.chosen(), L({"C"}));
}

TEST(Moverlists, ShiftQuestionMarkHighlightsEveryItemOfTheList) {
    Mover f;
    for (MoverList* list : {f.m.offeredList(), f.m.chosenList()}) {
        list->clearSelection();
        list->setFocus();
        QTest::keyClick(list, '?', Qt::ShiftModifier);
        EXPECT_EQ(list->selectedItems().size(), list->count());
    }
    // Other keys keep their usual meaning.
    f.m.offeredList()->clearSelection();
    // No item begins with x, so a search by typing finds nothing, and the check fails only if the
    // key highlights the whole list.
    QTest::keyClick(f.m.offeredList(), 'x');
    EXPECT_LT(f.m.offeredList()->selectedItems().size(), f.m.offeredList()->count());
}

TEST(Moverlists, ADragStartsAfterEightPixels) {
    // The distance is the sum of the steps across and down, not the straight line: 3 + 4 is 7, 4 +
    // 4 is 8. The last case goes 10 upwards, so the direction doesn't matter.
    EXPECT_FALSE(MoverList::dragStarts(QPoint(10, 10), QPoint(13, 14))); // 7
    EXPECT_TRUE(MoverList::dragStarts(QPoint(10, 10), QPoint(14, 14)));  // 8
    EXPECT_TRUE(MoverList::dragStarts(QPoint(10, 10), QPoint(10, 0)));
}

// A drop of the data onto a list before a row, as the list's drop event makes it.
void dropOn(Moverlists& m, MoverList* list, const QMimeData* data, int row) {
    m.drop(data, list, row);
}

TEST(Moverlists, DropsMoveBetweenTheListsAndReorderTheChosenOne) {
    Mover f;
    highlight(f.m.offeredList(), L({"A", "C"}));
    // The data stands for the items highlighted at this moment, so the highlighting has to be set
    // before each call.
    auto data = f.m.dragData(f.m.offeredList());
    EXPECT_TRUE(f.m.dropAccepted(data.get(), f.m.chosenList()));
    EXPECT_FALSE(f.m.dropAccepted(data.get(), f.m.offeredList())); // no order to change there
    dropOn(f.m, f.m.chosenList(), data.get(), 0);
    EXPECT_EQ(f.m.offered(), L({"B", "D"}));
    EXPECT_EQ(f.m.chosen(), L({"X", "A", "C"})); // moved as by the button: to the end

    // Within the chosen list: the dragged items stand before the item dropped on.
    highlight(f.m.chosenList(), L({"C"}));
    auto within = f.m.dragData(f.m.chosenList());
    EXPECT_TRUE(f.m.dropAccepted(within.get(), f.m.chosenList()));
    // Here the row counts, unlike in a drop from the other list: C put before row 0 turns X, A, C
    // into C, X, A.
    dropOn(f.m, f.m.chosenList(), within.get(), 0);
    EXPECT_EQ(f.m.chosen(), L({"C", "X", "A"}));
    highlight(f.m.chosenList(), L({"C", "X"}));
    auto toEnd = f.m.dragData(f.m.chosenList());
    // Row 3 is one past the last item, counted while the dragged ones are still in place, and
    // means the end. C and X keep their order behind A.
    dropOn(f.m, f.m.chosenList(), toEnd.get(), 3);
    EXPECT_EQ(f.m.chosen(), L({"A", "C", "X"}));

    // Back to the offered list.
    highlight(f.m.chosenList(), L({"A"}));
    auto back = f.m.dragData(f.m.chosenList());
    // Row 0 is ignored again on the way back: A goes behind B and D.
    dropOn(f.m, f.m.offeredList(), back.get(), 0);
    EXPECT_EQ(f.m.offered(), L({"B", "D", "A"}));

    // Data from another mover or of another kind is refused.
    Mover other;
    // The other mover offers an A as well, so the refusal must rest on where the data came from
    // and not on the item's name.
    highlight(other.m.offeredList(), L({"A"}));
    auto foreign = other.m.dragData(other.m.offeredList());
    EXPECT_FALSE(f.m.dropAccepted(foreign.get(), f.m.chosenList()));
    QMimeData text;
    text.setText(QStringLiteral("A"));
    EXPECT_FALSE(f.m.dropAccepted(&text, f.m.chosenList()));
    // The drop is made although it was refused above, to show that drop itself leaves the list
    // alone with foreign data.
    dropOn(f.m, f.m.chosenList(), foreign.get(), 0);
    EXPECT_EQ(f.m.chosen(), L({"C", "X"}));
}

TEST(Moverlists, LeavingAListOrAButtonIsReported) {
    Mover f;
    QApplication::setActiveWindow(&f.m);
    QSignalSpy left(&f.m, &Moverlists::focusLeft);
    f.m.offeredList()->setFocus();
    button(f.m, "cmdAdd")->setFocus();
    f.m.chosenList()->setFocus();
    // The focus goes from the offered list to the button and on to the chosen list, which makes
    // two leavings. More are allowed, since the first setFocus may itself take the focus from
    // another widget.
    EXPECT_GE(left.count(), 2);
}

} // namespace
