/*
 * Wraps a calendar widget and writes the chosen day into values owned by the caller. A
 * double-click, Enter or Esc ends in pick(), which stores the day, announces it and hides the
 * parent. The destructor writes through the same reference, so the values must outlive the widget.
 */
#include "classes/kalen.h"

#include "data/calendar_date.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace classes {

Kalen::Kalen(KalenValues& values, QWidget* parent) : QWidget(parent), values_(values) {
    setObjectName(QStringLiteral("kalen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("Olecalendar1"));
    calendar_->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    calendar_->setFirstDayOfWeek(Qt::Monday);
    calendar_->setGridVisible(true);
    calendar_->setSelectedDate(QDate::currentDate());
    layout->addWidget(calendar_);
    values_.xx7.clear();
    values_.yy7 = QDate();
    // activated: a double-click on a day or Enter.
    connect(calendar_, &QCalendarWidget::activated, this, &Kalen::pick);
    calendar_->installEventFilter(this);
    // Key presses go to whichever inner widget has the focus, so a filter on the calendar alone
    // would miss Esc.
    for (QWidget* w : calendar_->findChildren<QWidget*>())
        w->installEventFilter(this);
}

Kalen::~Kalen() {
    // `calendar_` is still alive here, since child widgets are deleted later by the base
    // destructor.
    take(calendar_->selectedDate());
}

void Kalen::take(const QDate& date) {
    values_.xx7 = data::calendarDateText(date);
    values_.yy7 = date;
}

void Kalen::pick(const QDate& date) {
    // Stored before the signal, so that slots already find the new values.
    take(date);
    emit picked(date);
    if (parentWidget())
        parentWidget()->hide();
}

bool Kalen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        pick(calendar_->selectedDate());
        // Consumed, so Esc does not also reach a surrounding dialog.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace classes
