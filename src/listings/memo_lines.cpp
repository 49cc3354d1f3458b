/*
 * Converts between a memo's text and its list of lines; trimming happens only on the way back to
 * text, so leading and trailing blanks do not survive a round trip.
 */
#include "listings/memo_lines.h"

namespace listings {

QStringList memoLines(const QString& memo) {
    QStringList lines;
    QString current;
    bool open = false; // a line has begun since the last line end
    for (qsizetype i = 0; i < memo.size(); ++i) {
        QChar c = memo[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            open = false;
            // Skips the second half of a CR LF pair, so "a\r\nb" gives two lines, not three.
            if (c == QLatin1Char('\r') && i + 1 < memo.size() && memo[i + 1] == QLatin1Char('\n'))
                ++i;
            continue;
        }
        current.append(c);
        open = true;
    }
    if (open)
        lines.append(current);
    return lines;
}

QString memoText(const QStringList& lines) {
    QString out;
    for (const QString& line : lines) {
        out += line.trimmed();
        out += QLatin1Char('\r');
    }
    return out;
}

} // namespace listings
