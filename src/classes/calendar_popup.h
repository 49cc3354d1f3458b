#pragma once

#include "classes/kalen.h"

#include <QDate>
#include <QFrame>
#include <functional>

class QLineEdit;

namespace classes {

// The calendar `kalen` opened under a box (a date box's Alt+Down or F4): it shows the given
// date, or today, and a day picked there (a double-click, Enter, or Esc for the day shown, as
// the calendar does everywhere) is reported by `picked` and closes it. A click elsewhere closes
// it without a pick. It goes when it closes.
class CalendarPopup : public QFrame {
    Q_OBJECT
public:
    explicit CalendarPopup(QWidget* anchor);
    ~CalendarPopup() override;

    // Opens under the anchor, on the screen: above it where there is no room below.
    void open(const QDate& shown);
    Kalen* kalen() const { return kalen_; }

signals:
    void picked(const QDate& date);

private:
    QWidget* anchor_;
    KalenValues values_;
    Kalen* kalen_;
};

// Opens the calendar under the box, showing the date typed there (or today); the day picked
// goes to `picked`.
CalendarPopup* openCalendarUnder(QLineEdit* box, std::function<void(const QDate&)> picked);

// A date box's typing for a line edit that is a date box at times only (the listing window's
// criterion value while a date field is picked): while it is on, Alt+Down or F4 opens the
// calendar and puts the picked day in, and a date typed in any form people use (see
// table::Environment::parseTypedDate) shows as dd-mm-yyyy once the box is left. What is no
// date stays as typed, for the box's own check to refuse.
class DateTyping : public QObject {
    Q_OBJECT
public:
    explicit DateTyping(QLineEdit* box);

    void setOn(bool on) { on_ = on; }
    bool isOn() const { return on_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void normalise();

    QLineEdit* box_;
    bool on_ = false;
    bool calendarOpen_ = false;
};

} // namespace classes
