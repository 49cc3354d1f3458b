#include "platform/ui/console_dialogs.h"

namespace ui {

Answer ConsoleDialogs::message(const Message& message) {
    ++count_;
    // Boxes use a carriage return between lines and end many texts with a tab.
    QString text = message.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text = text.trimmed();
    std::fputs(text.toLocal8Bit().constData(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    return unattendedAnswer(message);
}

} // namespace ui
