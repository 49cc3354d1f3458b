/*
 * Builds a Qt message box from a Message and reads the pressed button back as an Answer.
 * buildMessageBox() stores each button's answer in a dynamic property and answerOf() reads it, so
 * captions and roles play no part in the result. Running the box, and closing it after timeoutMs,
 * is left to the caller.
 */
#include "platform/ui/widgets/message_box.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QStringList>

namespace ui {

namespace {

constexpr const char* answerProperty = "talvenAnswer";

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Stop:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString displayText(const QString& text) {
    QString t = text;
    // The pair goes first; replacing "\r" first would turn one "\r\n" into two line feeds.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char('\t')))
            line.chop(1);
    }
    // One line is kept, so back() is valid and an empty text stays empty: "Gotowe\t\r\n\t" becomes
    // "Gotowe".
    while (lines.size() > 1 && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

QString buttonCaption(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return QStringLiteral("OK");
    case Answer::Cancel:
        return QStringLiteral("Anuluj");
    case Answer::Abort:
        return QStringLiteral("Przerwij");
    case Answer::Retry:
        return QStringLiteral("Ponów próbę");
    case Answer::Ignore:
        return QStringLiteral("Ignoruj");
    case Answer::Yes:
        return QStringLiteral("Tak");
    case Answer::No:
        return QStringLiteral("Nie");
    case Answer::TryAgain:
        return QStringLiteral("Spróbuj ponownie");
    case Answer::Continue:
        return QStringLiteral("Kontynuuj");
    // No button stands for a timeout, so it has no caption.
    case Answer::TimedOut:
        break;
    }
    return QString();
}

std::unique_ptr<QMessageBox> buildMessageBox(const Message& message, QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(parent);
    box->setIcon(qtIcon(message.icon));
    box->setWindowTitle(message.title);
    // Plain text stops Qt from reading a text that looks like HTML as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(displayText(message.text));
    // One role for every button keeps them in the order of the set on every platform; the
    // box answers by the button itself, not by its role.
    QPushButton* escape = nullptr;
    for (int i = 0; i < buttonCount(message.buttons); ++i) {
        const Answer a = button(message.buttons, i);
        QPushButton* b = box->addButton(buttonCaption(a), QMessageBox::ActionRole);
        b->setProperty(answerProperty, static_cast<int>(a));
        // An index such as kNoDefaultButton matches no button, so each one loses autoDefault and
        // Enter presses none.
        if (i == message.defaultButton)
            box->setDefaultButton(b);
        else
            b->setAutoDefault(false); // a focused button must not take Enter from the default
        if (a == Answer::Cancel || (message.buttons == Buttons::Ok && a == Answer::Ok))
            escape = b;
    }
    if (escape != nullptr)
        box->setEscapeButton(escape);
    return box;
}

Answer answerOf(const QMessageBox& box, Buttons buttons) {
    const QAbstractButton* b = box.clickedButton();
    // No button was clicked: Cancel answers when the set has it, else the first button, so
    // YesNoCancel gives Cancel and YesNo gives Yes.
    if (b == nullptr)
        return offers(buttons, Answer::Cancel) ? Answer::Cancel : defaultAnswer(buttons);
    return static_cast<Answer>(b->property(answerProperty).toInt());
}

} // namespace ui
