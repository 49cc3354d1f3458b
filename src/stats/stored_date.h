#pragma once

#include <QDate>
#include <string_view>

namespace stats {

// A stored date (YYYYMMDD) read as parseStoredDate reads it, for a pass that needs only whether
// it is one and its month: the digits checked and the day tested against its month, without a
// QDate made and taken apart again per record. Returns year * 12 + month - 1, or -1 when the
// bytes are no date.
inline int storedMonth(std::string_view s) {
    if (s.size() < 8)
        return -1;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = s[static_cast<size_t>(i)] - '0';
        if (v[i] < 0 || v[i] > 9)
            return -1;
    }
    const int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int month = v[4] * 10 + v[5];
    const int day = v[6] * 10 + v[7];
    if (!QDate::isValid(year, month, day))
        return -1;
    return year * 12 + month - 1;
}

} // namespace stats
