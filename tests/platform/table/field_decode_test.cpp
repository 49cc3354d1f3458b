// Stored numbers read through the quick way for plain decimals must be the very doubles the
// general parser gives, sign of zero included, and everything else must still reach it; a
// stored date's month read from its digits must be the general date reader's.

#include "platform/table/field_decode.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// What a stored number reads as by the general parser alone: blanks and NULs trimmed, a leading
// plus dropped, a comma taken for the point; what it reads as infinite or not a number is none.
std::optional<double> byGeneralParser(std::string s) {
    const size_t b = s.find_first_not_of(std::string(" \0", 2));
    if (b == std::string::npos)
        return std::nullopt;
    s = s.substr(b, s.find_last_not_of(std::string(" \0", 2)) - b + 1);
    if (s[0] == '+')
        s.erase(0, 1);
    for (char& c : s) {
        if (c == ',')
            c = '.';
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

void expectSameAsGeneralParser(const std::string& stored) {
    SCOPED_TRACE("\"" + stored + "\"");
    const std::optional<double> got = table::parseStoredNumber(stored);
    const std::optional<double> want = byGeneralParser(stored);
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) { // bit for bit: -0.0 is not 0.0
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(*want))
            << *got << " against " << *want;
    }
}

} // namespace

TEST(StoredNumber, readsAsTheGeneralParserReadsIt) {
    const std::string cases[] = {"   1045.93",
                                 "   -273.75",
                                 "      0.00",
                                 "     -0.00",
                                 "        -0",
                                 "      7   ",
                                 "     12,5 ",
                                 "    +7.25 ",
                                 "   +-7.25 ",
                                 "0.1",
                                 "0.3",
                                 "-0.000000000000001",
                                 "999999999999999",
                                 "-99999999999999.9",
                                 "9999999999999999",
                                 "1234567890.123456",
                                 "000000000000012.5",
                                 "1e3",
                                 "  5.",
                                 "  .5",
                                 "  -.5",
                                 "1.2.3",
                                 "1,2.3",
                                 "-",
                                 "+",
                                 "   .",
                                 "- 5",
                                 "--5",
                                 "5-",
                                 "1 000",
                                 "0x10",
                                 "inf",
                                 "nan",
                                 "**********",
                                 std::string(8, '\0'),
                                 "      ",
                                 std::string("12\0\0", 4),
                                 std::string("\0 -3.5", 6)};
    for (const std::string& stored : cases)
        expectSameAsGeneralParser(stored);
}

// The general parser reads these as infinities and NaN; a table never stores them, and a NaN
// read as a number gave every sum and cast after it no defined result.
TEST(StoredNumber, infinitiesAndNanAreNoNumber) {
    const std::string cases[] = {"inf",  "  -inf", "+inf   ", "infinity", "INF",   "nan",
                                 "-nan", "NaN",    " nan(1)", "1e400",    "-1e999"};
    for (const std::string& stored : cases) {
        SCOPED_TRACE("\"" + stored + "\"");
        EXPECT_FALSE(table::parseStoredNumber(stored).has_value());
    }
    // Exponents of finite numbers still read.
    EXPECT_EQ(table::parseStoredNumber("   1e20"), 1e20);
    EXPECT_EQ(table::parseStoredNumber("-2.5e-3"), -2.5e-3);
}

TEST(StoredNumber, plainDecimalsOfEveryLengthAndScaleMatchTheGeneralParser) {
    std::mt19937_64 random(20261222);
    for (int digits = 1; digits <= 17; ++digits) {
        for (int decimals = 0; decimals < digits; ++decimals) {
            for (int i = 0; i < 200; ++i) {
                std::string text;
                for (int k = 0; k < digits; ++k) {
                    if (k == digits - decimals && decimals > 0)
                        text += (i % 3 == 0 ? ',' : '.');
                    text += static_cast<char>('0' + random() % 10);
                }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
                // GCC 12 at -O3 takes copying a text into a string for an overlap: a false
                // -Wrestrict.
                if (i % 2 == 1)
                    text.insert(0, "-");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
                expectSameAsGeneralParser(std::string(static_cast<size_t>(i % 4), ' ') + text);
            }
        }
    }
}

namespace {

// What the general date reader makes of the bytes, as a month number.
int monthByDate(const std::string& s) {
    const QDate d = table::parseStoredDate(s);
    return d.isValid() ? d.year() * 12 + d.month() - 1 : -1;
}

} // namespace

// The month of a stored date is the general reader's, dates that are none included: days past
// their month's end, leap days, year 0, blanks, signs and other bytes among the digits.
TEST(StoredMonth, isTheMonthTheDateReaderGives) {
    const char* cases[] = {"20240229", "20230229", "19000229", "20000229",
                           "20241231", "20240431", "20241301", "20240001",
                           "20240100", "00000101", "00010101", "99991231",
                           "        ", "2024 101", "2024-1-1", "+2024010",
                           "20240101", "2024010",  "2024010a", "\x32\x30\x32\x34\x30\x31\x30\x3A"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        EXPECT_EQ(table::storedMonth(c), monthByDate(c));
    }
    EXPECT_EQ(table::storedMonth("20240229"), 2024 * 12 + 1);
    EXPECT_EQ(table::storedMonth("20230229"), -1);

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
        ASSERT_EQ(table::storedMonth(s), monthByDate(s));
    }
}

namespace {

// A one-field record of the newer format holding `stored` in a field of that type.
table::Value decoded(char letter, int decimals, const std::string& stored) {
    table::DbfLayout layout;
    layout.fileType = 0x30;
    table::DbfField field;
    field.letter = letter;
    field.offset = 1;
    field.length = static_cast<int>(stored.size());
    field.decimals = decimals;
    const std::string record = " " + stored;
    return table::decodeField(layout, field, record.data(), table::CodePage::windows1250());
}

template <class T>
std::string bytesOf(T v) {
    std::string s(sizeof v, '\0');
    std::memcpy(s.data(), &v, sizeof v);
    return s;
}

} // namespace

// No agency keeps an amount of 2^53 units of its last decimal or more, nor one that is not
// finite: every number type reads it as no value, as a blank field; just below the bound the
// amount reads as itself.
TEST(StoredNumber, anAmountBeyondAnyRealValueIsNoValue) {
    struct Case {
        char letter;
        int decimals;
        std::string stored;
        std::optional<double> value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {'N', 2, "       12.50", 12.5},
        {'N', 2, "       1e308", std::nullopt},
        {'N', 2, "      -1e308", std::nullopt},
        {'N', 2, "        1e20", std::nullopt},
        {'F', 2, "   9.0072e13", std::nullopt},
        {'N', 2, "   9.0071e13", 9.0071e13},
        {'N', 0, "9007199254740992", std::nullopt},
        {'N', 0, "9007199254740991", 9007199254740991.0},
        {'N', 4, "9.1e11", std::nullopt},
        {'N', 4, "9e11", 9e11},
        {'B', 2, bytesOf(1234.5), 1234.5},
        {'B', 2, bytesOf(inf), std::nullopt},
        {'B', 2, bytesOf(-inf), std::nullopt},
        {'B', 2, bytesOf(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {'B', 0, bytesOf(1e300), std::nullopt},
        {'Y', 4, bytesOf(std::int64_t{123450000}), 12345.0},
        {'Y', 4, bytesOf(std::numeric_limits<std::int64_t>::max()), std::nullopt},
        {'Y', 4, bytesOf(std::numeric_limits<std::int64_t>::min()), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + " \"" + c.stored + "\"");
        const table::Value v = decoded(c.letter, c.decimals, c.stored);
        if (c.value) {
            EXPECT_EQ(v.toNumber(), *c.value);
        } else {
            EXPECT_TRUE(v.isNull()) << v.toNumber();
        }
        if (c.letter == 'N' || c.letter == 'F') {
            EXPECT_EQ(table::storedAmount(c.stored, c.decimals), c.value);
        }
    }
}
