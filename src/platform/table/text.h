#pragma once

#include <QString>

namespace table {

// A stored text without the blanks that pad it to its field's width.
inline QString trimEnd(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n).toString();
}

} // namespace table
