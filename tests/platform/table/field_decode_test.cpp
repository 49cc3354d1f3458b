// Stored numbers read through the quick way for plain decimals must be the very doubles the
// general parser gives, sign of zero included, and everything else must still reach it.

#include "platform/table/field_decode.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// What a stored number reads as by the general parser alone: blanks and NULs trimmed, a leading
// plus dropped, a comma taken for the point.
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
    if (ec != std::errc() || end != s.data() + s.size())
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
                if (i % 2 == 1)
                    text.insert(0, "-");
                expectSameAsGeneralParser(std::string(static_cast<size_t>(i % 4), ' ') + text);
            }
        }
    }
}
