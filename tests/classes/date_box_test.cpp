// The date box: what people type is read and shown as dd-mm-yyyy, a wrong date is refused in
// the box, and Alt+Down or F4 opens the calendar under the box.
#include "classes/calendar_popup.h"
#include "classes/date_box.h"
#include "panel_fixture.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using paneltest::enter;
using paneltest::typeOver;

// A window with the date box and a second box to move the focus to.
struct Host : paneltest::UsesApp {
    // Members are destroyed in reverse order: the spy goes first, then the window with both boxes
    // as its children, and the dialogs last. The date box is built with the dialogs, so they have
    // to be declared before it, and the spy after it because it connects to the box.
    ui::ScriptedDialogs dialogs;
    QWidget window;
    classes::DateBox* box = new classes::DateBox(dialogs, &window);
    QLineEdit* other = new QLineEdit(&window);
    QSignalSpy changed{box, &classes::DateBox::dateChanged};

    Host() {
        box->setObjectName(QStringLiteral("xod1"));
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        paneltest::showActive(window);
    }

    // Typed into the box, which is then left.
    void type(const QString& text) {
        // Moving the focus to the other box is what makes the date box read its text. The tests
        // that need a text still unread call enter and typeOver themselves and stay in the box.
        enter(box);
        typeOver(box, text);
        enter(other);
    }

    // The search among the box's children runs afresh on every call, so null means that no
    // calendar is there now.
    classes::CalendarPopup* popup() const { return box->findChild<classes::CalendarPopup*>(); }
};

TEST(DateBox, WhatPeopleTypeIsShownAsTheProgramsDate) {
    // The last two cases are worked out from this year. In 2025 they type 1.1.44, shown as 2044,
    // and 1.1.45, shown as 1945, so two digits cover the hundred years from 80 back to 19 ahead.
    const int year = QDate::currentDate().year();
    struct Case {
        QString typed, shown;
    };
    // Digits without separators are read by position: eight have a four-digit year, six a
    // two-digit one, as 290224 gives 29-02-2024. Spaces around the text are dropped and spaces
    // inside it separate.
    const Case cases[] = {
        {"01012024", "01-01-2024"},
        {"1-1-2024", "01-01-2024"},
        {"01.01.2024", "01-01-2024"},
        {"1.1.24", "01-01-2024"},
        {"1/1/2024", "01-01-2024"},
        {"31-12-2010", "31-12-2010"},
        {"290224", "29-02-2024"},
        {" 7 8 2009 ", "07-08-2009"},
        // The two-digit year stays within the window either side of this year.
        {QStringLiteral("1.1.%1").arg((year + 19) % 100, 2, 10, QLatin1Char('0')),
         QStringLiteral("01-01-%1").arg(year + 19)},
        {QStringLiteral("1.1.%1").arg((year + 20) % 100, 2, 10, QLatin1Char('0')),
         QStringLiteral("01-01-%1").arg(year - 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Host h;
        h.type(c.typed);
        EXPECT_EQ(h.box->text(), c.shown);
        EXPECT_TRUE(h.dialogs.messages().empty());
        // Rewriting 1.1.24 as 01-01-2024 must not count as a second change. The assertion also
        // guards the reading of the first signal below.
        ASSERT_EQ(h.changed.size(), 1);
        const QDate date = h.changed.front().front().toDate();
        EXPECT_EQ(table::Environment::formatDate(date), c.shown);
        EXPECT_EQ(h.box->date(), date);
    }
}

TEST(DateBox, AnEmptiedBoxIsNoDate) {
    Host h;
    h.type(QStringLiteral("1.1.24"));
    // Leaving the box empty after a date is a change of its own, reported with a null date and
    // without a message.
    h.type(QString());
    EXPECT_EQ(h.box->text(), QString());
    ASSERT_EQ(h.changed.size(), 2);
    EXPECT_TRUE(h.changed.back().front().toDate().isNull());
    EXPECT_EQ(h.box->date(), QDate());
    EXPECT_TRUE(h.dialogs.messages().empty());
}

TEST(DateBox, AWrongDateKeepsItsMessageAndTheFocus) {
    // In turn: a day February lacks, a month 13, two different separators, seven digits that can't
    // be split by position, and a one-digit year.
    for (const char* typed : {"31.02.2024", "1.13.2024", "1-1.2024", "1012024", "1.1.2"}) {
        SCOPED_TRACE(typed);
        Host h;
        h.type(QString::fromLatin1(typed));
        ASSERT_EQ(h.dialogs.messages().size(), 1u);
        // The expected text comes from the box's own refusal function, so new wording needs no
        // change here.
        EXPECT_EQ(h.dialogs.messages()[0].text,
                  classes::DateBox::refusal(QString::fromLatin1(typed)).text);
        EXPECT_EQ(h.box->text(), QString::fromLatin1(typed)) << "the text stays to be mended";
        EXPECT_TRUE(h.changed.isEmpty());
        // Events still queued after the leaving run first, so the focus is checked where it
        // finally rests.
        QApplication::processEvents();
        EXPECT_EQ(paneltest::focusName(), QStringLiteral("xod1"));
    }
}

TEST(DateBox, OnlyDigitsAndSeparatorsGoIn) {
    Host h;
    enter(h.box);
    // Letters, comma and semicolon are dropped key by key, which leaves 1.1.2024. The box isn't
    // left, so the text isn't yet rewritten with leading zeros.
    QTest::keyClicks(h.box, QStringLiteral("1a.b1,;.2x0y2z4"));
    EXPECT_EQ(h.box->text(), QStringLiteral("1.1.2024"));
}

TEST(DateBox, AltDownAndF4OpenTheCalendarUnderTheBoxAndPutThePickedDayIn) {
    struct Case {
        const char* why;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier},
                          {"F4", Qt::Key_F4, Qt::NoModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Host h;
        enter(h.box);
        // The date is typed but not left, so the calendar can open on 5 March 2008 only if the
        // unread text is read at that moment.
        typeOver(h.box, QStringLiteral("5.3.2008"));
        QTest::keyClick(h.box, c.key, c.modifiers);
        classes::CalendarPopup* popup = h.popup();
        ASSERT_TRUE(popup);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(h.dialogs.messages().empty()) << "opening the calendar is no leaving";
        // Under the box, at its left edge; the offscreen platform moves every window by the
        // frame it draws round windows.
        const QPoint under = h.box->mapToGlobal(QPoint(0, h.box->height()));
        // The width of the window's left frame sets the tolerance: across and down together the
        // popup may be off by twice that width, and by nothing where there is no frame.
        const int frame = h.window.geometry().x() - h.window.frameGeometry().x();
        EXPECT_LE((popup->pos() - under).manhattanLength(), 2 * frame)
            << popup->pos().x() << "," << popup->pos().y() << " for " << under.x() << ","
            << under.y();
        QCalendarWidget* calendar = popup->kalen()->calendar();
        EXPECT_EQ(calendar->selectedDate(), QDate(2008, 3, 5)) << "it shows the box's date";
        calendar->setSelectedDate(QDate(2010, 12, 31));
        // Setting the selected date only marks the day. Return in the calendar's inner table is
        // what picks it.
        QTest::keyClick(calendar->findChild<QTableView*>(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(h.box->text(), QStringLiteral("31-12-2010"));
        // One change in all: neither the typed 5.3.2008 nor the opening was reported, only the
        // picked day.
        ASSERT_EQ(h.changed.size(), 1);
        EXPECT_EQ(h.changed.front().front().toDate(), QDate(2010, 12, 31));
        EXPECT_FALSE(h.popup()) << "the calendar goes once a day is picked";
        EXPECT_EQ(h.window.focusWidget(), h.box) << "the focus is back in the box";
    }
}

TEST(DateBox, TheCalendarOfAnEmptyBoxShowsTodayAndClosingItChangesNothing) {
    Host h;
    enter(h.box);
    h.box->openCalendar();
    ASSERT_TRUE(h.popup());
    EXPECT_EQ(h.popup()->kalen()->calendar()->selectedDate(), QDate::currentDate());
    h.popup()->close(); // a click elsewhere
    QApplication::processEvents();
    EXPECT_FALSE(h.popup());
    EXPECT_EQ(h.box->text(), QString());
    EXPECT_TRUE(h.changed.isEmpty());
    EXPECT_TRUE(h.dialogs.messages().empty());
}

TEST(DateBox, OnlyAltDownAndF4OpenTheCalendar) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    // The modifiers must match exactly. Alt+F4 has to stay out because it closes the window on
    // common desktops.
    const Case cases[] = {
        {Qt::Key_Down, Qt::AltModifier, true},      {Qt::Key_F4, Qt::NoModifier, true},
        {Qt::Key_Down, Qt::NoModifier, false},      {Qt::Key_F4, Qt::AltModifier, false},
        {Qt::Key_Down, Qt::ControlModifier, false}, {Qt::Key_Up, Qt::AltModifier, false},
    };
    for (const Case& c : cases) {
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(classes::opensCalendar(event), c.opens) << c.key << " " << c.modifiers;
    }
}

} // namespace
