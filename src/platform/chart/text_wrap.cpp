#include "platform/chart/text_wrap.h"

namespace chart {

namespace {

bool breaksAfter(QChar c) {
    return c == u'/' || c == u',' || c == u';';
}

QString trimmedEnd(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1).isSpace())
        --n;
    text.truncate(n);
    return text;
}

// Words with what follows them up to the next place a line may break: "a/", "b, ", "c ".
QStringList piecesOf(const QString& text) {
    QStringList pieces;
    QString piece;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        piece += c;
        const bool atEnd = i + 1 == text.size();
        const QChar next = atEnd ? QChar() : text.at(i + 1);
        if (atEnd || ((c.isSpace() || breaksAfter(c)) && !next.isSpace())) {
            pieces << piece;
            piece.clear();
        }
    }
    return pieces;
}

// How many characters of the piece's beginning fit the width: at least one character (a
// surrogate pair kept whole), so that a line never comes out empty.
qsizetype fittingPrefix(const QString& piece, double width,
                        const std::function<double(const QString&)>& measure) {
    qsizetype low = 1;
    qsizetype high = piece.size();
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (measure(trimmedEnd(piece.left(mid))) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    if (low < piece.size() && piece.at(low - 1).isHighSurrogate())
        low = low > 1 ? low - 1 : low + 1;
    return low;
}

} // namespace

QStringList wrapText(const QString& text, double width,
                     const std::function<double(const QString&)>& measure, bool breakWords) {
    QStringList lines;
    QString line;
    auto push = [&](const QString& l) {
        const QString shown = trimmedEnd(l);
        if (!shown.isEmpty())
            lines << shown;
    };
    for (QString piece : piecesOf(text.trimmed())) {
        if (measure(trimmedEnd(line + piece)) <= width) {
            line += piece;
            continue;
        }
        push(line);
        line.clear();
        while (breakWords && measure(trimmedEnd(piece)) > width) {
            const qsizetype n = fittingPrefix(piece, width, measure);
            push(piece.left(n));
            piece.remove(0, n);
        }
        line = piece;
    }
    push(line);
    return lines;
}

} // namespace chart
