#include "classes/date_box.h"

#include "platform/table/environment.h"

#include <QRegularExpressionValidator>
#include <QTimer>

namespace classes {

DateBox::DateBox(ui::Dialogs& dialogs, QWidget* parent) : QLineEdit(parent), dialogs_(dialogs) {
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("dd-mm-rrrr"));
    // Digits and dashes only; whether they make a date is told when the typing ends.
    setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), this));
    connect(this, &QLineEdit::editingFinished, this, &DateBox::check);
}

std::optional<QDate> DateBox::date() const {
    const QString t = text().trimmed();
    if (t.isEmpty())
        return QDate();
    return table::Environment::parseDate(t);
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

void DateBox::check() {
    if (checking_)
        return;
    checking_ = true;
    if (const auto d = date()) {
        emit dateChanged(*d);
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
