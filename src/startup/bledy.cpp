/*
 * Runs a window's handler and turns a fault it throws into an error box and a false result. A
 * UserError shows its own message, while other standard exceptions pass through bledyMessage and
 * bledyText to become the numbered report.
 */
#include "startup/bledy.h"

#include "platform/core/system_error.h"
#include "platform/core/user_error.h"

#include <exception>

namespace startup {

QString bledyText(int merror, const QString& mess, const QString& /*mess1*/, const QString& mprog,
                  int mlineno) {
    const QChar cr(QLatin1Char('\r'));
    return QStringLiteral("Nr błędu: ") + QString::number(merror) + cr +
           QStringLiteral("Komunikat: ") + mess + cr + QStringLiteral("Wywołane z procedury: ") +
           mprog + cr + QStringLiteral("Błąd w linii nr: ") + QString::number(mlineno) + cr +
           QStringLiteral("Odpisz powyższą informację i skontaktuj się z autorem\t");
}

ui::Message bledyMessage(int merror, const QString& mess, const QString& mprog, int mlineno) {
    return {bledyText(merror, mess, {}, mprog, mlineno), kBledyTitle, ui::Icon::Stop,
            ui::Buttons::Ok};
}

// The default location is evaluated at the call, so the line is the caller's.
bool reportFaults(ui::Dialogs& dialogs, const QString& routine,
                  const std::function<void()>& handler, std::source_location where) {
    return reportFaults(dialogs, routine, handler, static_cast<int>(where.line()));
}

bool reportFaults(ui::Dialogs& dialogs, const QString& routine,
                  const std::function<void()>& handler, int line) {
    try {
        handler();
        return true;
    } catch (const UserError& e) {
        // Clauses are tried in order, so a UserError is taken here before the general clause.
        dialogs.message({e.message(), kBledyTitle, ui::Icon::Stop, ui::Buttons::Ok});
    } catch (const std::exception& e) {
        // The text is trimmed so that a line end after it adds no blank line to the five-line
        // report.
        dialogs.message(
            bledyMessage(kUnexpectedFault, core::exceptionText(e).trimmed(), routine, line));
    }
    return false;
}

} // namespace startup
