#pragma once

#include "platform/ui/dialogs.h"

#include <QDate>
#include <QLineEdit>

namespace classes {

// A date box typed as dd-mm-yyyy. An empty box is a valid state and means no date; a text
// that is not a date is refused where it is typed: a message, and the focus stays in the box.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    DateBox(ui::Dialogs& dialogs, QWidget* parent = nullptr);

    // The date typed; an invalid QDate for an empty box. Nothing when the text is no date.
    std::optional<QDate> date() const;
    void setDate(const QDate& date);

    // The box of a text that is not a date.
    static ui::Message refusal(const QString& text);

signals:
    // A date (or the empty box) was accepted.
    void dateChanged(const QDate& date);

private:
    void check();

    ui::Dialogs& dialogs_;
    bool checking_ = false;
};

} // namespace classes
