/*
 * Shows a calendar as a popup under a line edit and brings the picked day back to it.
 * openCalendarUnder() joins a box to a new popup, which reports a pick and then deletes itself on
 * closing. DateTyping filters the keys of an existing line edit to open that popup, and rewrites
 * typed dates in one form when editing finishes.
 */
#include "classes/calendar_popup.h"

#include "classes/date_box.h"
#include "platform/table/environment.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace classes {

CalendarPopup::CalendarPopup(QWidget* anchor)
    : QFrame(anchor, Qt::Popup), anchor_(anchor), kalen_(new Kalen(values_, this)) {
    setObjectName(QStringLiteral("kalenPopup"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(kalen_);
    // The calendar hides what it stands on once a day is picked: the popup then goes.
    connect(kalen_, &Kalen::picked, this, [this](const QDate& date) {
        // The pick is reported before close(), because closing schedules the popup for deletion.
        emit picked(date);
        close();
    });
}

// Left to the base class, the child calendar would be deleted only after the member values_ was
// gone.
CalendarPopup::~CalendarPopup() {
    // The calendar leaves the shown date in the values as it goes: before they go.
    delete kalen_;
}

void CalendarPopup::open(const QDate& shown) {
    if (shown.isValid())
        kalen_->calendar()->setSelectedDate(shown);
    adjustSize();
    const QPoint below = anchor_->mapToGlobal(QPoint(0, anchor_->height()));
    QRect place(below, size());
    if (const QScreen* screen = anchor_->screen()) {
        const QRect room = screen->availableGeometry();
        if (place.bottom() > room.bottom())
            place.moveBottom(anchor_->mapToGlobal(QPoint(0, 0)).y() - 1);
        // The left edge is corrected last, so it stays visible even when the popup is wider than
        // the screen.
        if (place.right() > room.right())
            place.moveRight(room.right());
        if (place.left() < room.left())
            place.moveLeft(room.left());
    }
    move(place.topLeft());
    show();
    kalen_->calendar()->setFocus(Qt::PopupFocusReason);
}

CalendarPopup* openCalendarUnder(QLineEdit* box, std::function<void(const QDate&)> picked) {
    auto* popup = new CalendarPopup(box);
    QObject::connect(popup, &CalendarPopup::picked, box, [box, picked](const QDate& day) {
        picked(day);
        box->setFocus(Qt::PopupFocusReason);
    });
    // Text that is no date gives an invalid QDate, and open() then leaves the calendar's own
    // selection alone.
    popup->open(table::Environment::parseTypedDate(box->text()).value_or(QDate()));
    return popup;
}

DateTyping::DateTyping(QLineEdit* box) : QObject(box), box_(box) {
    setObjectName(QStringLiteral("dateTyping"));
    box->installEventFilter(this);
    connect(box, &QLineEdit::editingFinished, this, &DateTyping::normalise);
}

void DateTyping::normalise() {
    if (!on_ || calendarOpen_)
        return;
    const auto date = table::Environment::parseTypedDate(box_->text());
    if (date && date->isValid())
        box_->setText(table::Environment::formatDate(*date));
}

bool DateTyping::eventFilter(QObject* watched, QEvent* event) {
    if (on_ && watched == box_ && event->type() == QEvent::KeyPress &&
        opensCalendar(*static_cast<QKeyEvent*>(event))) {
        calendarOpen_ = true;
        CalendarPopup* popup = openCalendarUnder(
            box_, [this](const QDate& day) { box_->setText(table::Environment::formatDate(day)); });
        // Tied to destruction rather than to the pick, so a popup closed without a pick also lets
        // normalise() work again.
        connect(popup, &QObject::destroyed, this, [this] { calendarOpen_ = false; });
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace classes
