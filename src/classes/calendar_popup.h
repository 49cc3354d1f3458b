#pragma once

#include "classes/kalen.h"

#include <QDate>
#include <QFrame>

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

} // namespace classes
