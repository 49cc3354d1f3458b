#include "platform/table/field_decode.h"
#include "stats/stored_date.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// What the general date reader makes of the bytes, as a month number.
int monthByDate(const std::string& s) {
    const QDate d = table::parseStoredDate(s);
    return d.isValid() ? d.year() * 12 + d.month() - 1 : -1;
}

} // namespace

// The month of a stored date is the general reader's, dates that are none included: days past
// their month's end, leap days, year 0, blanks, signs and other bytes among the digits.
TEST(StoredDate, theMonthIsTheOneTheDateReaderGives) {
    const char* cases[] = {"20240229", "20230229", "19000229", "20000229",
                           "20241231", "20240431", "20241301", "20240001",
                           "20240100", "00000101", "00010101", "99991231",
                           "        ", "2024 101", "2024-1-1", "+2024010",
                           "20240101", "2024010",  "2024010a", "\x32\x30\x32\x34\x30\x31\x30\x3A"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EQ(stats::storedMonth(c), monthByDate(c));
    }
    EXPECT_EQ(stats::storedMonth("20240229"), 2024 * 12 + 1);
    EXPECT_EQ(stats::storedMonth("20230229"), -1);

    // Digits drawn at random, most of them no date, and a few other bytes among them.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string s(8, '0');
        for (char& c : s)
            c = static_cast<char>(random() % 50 == 0 ? '/' : '0' + static_cast<int>(random() % 10));
        s[0] = static_cast<char>('0' + random() % 3);
        s[4] = static_cast<char>('0' + random() % 2);
        s[6] = static_cast<char>('0' + random() % 4);
        SCOPED_TRACE(s);
        ASSERT_EQ(stats::storedMonth(s), monthByDate(s));
    }
}
