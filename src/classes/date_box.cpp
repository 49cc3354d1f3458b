#include "classes/date_box.h"

#include "classes/calendar_popup.h"
#include "platform/table/environment.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace classes {

bool opensCalendar(const QKeyEvent& event) {
    const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Down && modifiers == Qt::AltModifier) ||
           (event.key() == Qt::Key_F4 && modifiers == Qt::NoModifier);
}

DateBox::DateBox(ui::Dialogs& dialogs, QWidget* parent) : QLineEdit(parent), dialogs_(dialogs) {
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("dd-mm-rrrr"));
    setToolTip(QStringLiteral("Data, np. 31-12-2010, 31.12.2010 albo 31122010; "
                              "Alt+Strzałka w dół lub F4: kalendarz"));
    // Digits and the separators people use; whether they make a date is told when the typing
    // ends.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./ -]*")), this));
    connect(this, &QLineEdit::editingFinished, this, &DateBox::check);
}

std::optional<QDate> DateBox::date() const {
    return table::Environment::parseTypedDate(text());
}

void DateBox::setDate(const QDate& date) {
    setText(date.isValid() ? table::Environment::formatDate(date) : QString());
}

ui::Message DateBox::refusal(const QString& text) {
    ui::Message m;
    m.text = QStringLiteral("\"%1\" nie jest datą. Proszę wpisać datę w postaci DD-MM-RRRR "
                            "(np. 31-12-2010) albo zostawić pole puste.\t")
                 .arg(text.trimmed());
    m.title = QStringLiteral("Uwaga");
    m.icon = ui::Icon::Exclamation;
    m.buttons = ui::Buttons::Ok;
    return m;
}

void DateBox::openCalendar() {
    // Going into the calendar is no leaving of the box: what is typed is told once the box
    // is left for another control.
    calendarOpen_ = true;
    CalendarPopup* popup = openCalendarUnder(this, [this](const QDate& day) {
        setDate(day);
        tell(day);
    });
    connect(popup, &QObject::destroyed, this, [this] { calendarOpen_ = false; });
}

void DateBox::keyPressEvent(QKeyEvent* event) {
    if (opensCalendar(*event)) {
        openCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateBox::tell(const QDate& date) {
    // The window system may take the focus away and back once more as the calendar goes.
    if (told_ && *told_ == date)
        return;
    told_ = date;
    emit dateChanged(date);
}

void DateBox::check() {
    if (checking_ || calendarOpen_)
        return;
    checking_ = true;
    if (const auto d = date()) {
        // The date as the program writes it, whatever form it was typed in.
        setDate(*d);
        tell(*d);
    } else {
        dialogs_.message(refusal(text()));
        // Back into the box once the box that told it has gone.
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            selectAll();
        });
    }
    checking_ = false;
}

} // namespace classes
