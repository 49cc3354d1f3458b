#include "startup/bledy.h"

namespace startup {

QString bledyText(int merror, const QString& mess, const QString& /*mess1*/, const QString& mprog,
                  int mlineno) {
    const QChar cr(QLatin1Char('\r'));
    return QStringLiteral("Nr błędu: ") + QString::number(merror) + cr +
           QStringLiteral("Komunikat: ") + mess + cr + QStringLiteral("Wywołane z procedury: ") +
           mprog + cr + QStringLiteral("Błąd w linii nr: ") + QString::number(mlineno) + cr +
           QStringLiteral("Odpisz powyższą informację i skontaktuj się z autorem\t");
}

} // namespace startup
