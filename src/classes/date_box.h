#pragma once

#include "platform/ui/dialogs.h"

#include <QDate>
#include <QLineEdit>

namespace classes {

// A date box. It takes a date as people type it (01012024, 1-1-2024, 01.01.2024, 1.1.24,
// 1/1/2024; see table::Environment::parseTypedDate) and shows it as dd-mm-yyyy once the box
// is left. An empty box is a valid state and means no date; a text that is not a date is
// refused where it is typed: a message, and the focus stays in the box. Alt+Down or F4 opens
// the calendar under the box and puts the day picked there in.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    DateBox(ui::Dialogs& dialogs, QWidget* parent = nullptr);

    // The date typed; an invalid QDate for an empty box. Nothing when the text is no date.
    std::optional<QDate> date() const;
    void setDate(const QDate& date);
    // The calendar under the box, showing the box's date or today.
    void openCalendar();

    // The box of a text that is not a date.
    static ui::Message refusal(const QString& text);

signals:
    // A date other than the last one told (or the empty box) was accepted.
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void check();
    void tell(const QDate& date);

    ui::Dialogs& dialogs_;
    bool checking_ = false;
    bool calendarOpen_ = false;
    std::optional<QDate> told_;
};

// Whether a key opens a date box's calendar: Alt+Down or F4.
bool opensCalendar(const QKeyEvent& event);

} // namespace classes
