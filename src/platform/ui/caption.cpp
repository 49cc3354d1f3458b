/*
 * Turns the access-key mark \< into Qt's & and doubles a literal &, which Qt would otherwise take
 * as a mark: \<Save & exit becomes &Save && exit.
 */
#include "platform/ui/caption.h"

namespace ui {

QString accessKeyCaption(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        const QChar c = caption[i];
        if (c == QLatin1Char('\\') && i + 1 < caption.size() &&
            caption[i + 1] == QLatin1Char('<')) {
            out += QLatin1Char('&');
            ++i;
        } else if (c == QLatin1Char('&')) {
            out += QStringLiteral("&&");
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace ui
