/*
 * Holds the one-byte ranks of Collation against its compare() and its sort keys, which must agree
 * on the order of any text made of ranked characters. ranked() turns a text into its ranks and
 * expectSameOrder() compares the three results by sign. A rank of 0 marks a character the ranks do
 * not cover, so rankedCharacters() leaves it out. The tests go from single characters over random
 * texts to chosen edge cases.
 */
#include "platform/table/collation.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace table;

namespace {

// The cast to unsigned char keeps the index from going negative. std::string compares its bytes as
// unsigned, so ranks above 127 still sort last.
std::string ranked(const Collation& c, const std::string& text) {
    std::string out;
    for (char ch : text)
        out.push_back(static_cast<char>(c.plainRanks()[static_cast<unsigned char>(ch)]));
    return out;
}

// Comparisons promise only the sign of their result, so 5 and 1 must count as equal here.
int sign(int v) {
    return (v > 0) - (v < 0);
}

// The ranks' byte order against ICU's comparison and its keys, both ways round.
void expectSameOrder(const Collation& c, const std::string& a, const std::string& b) {
    const int icu = sign(c.compare(QString::fromLatin1(a), QString::fromLatin1(b)));
    const int keys =
        sign(c.sortKey(QString::fromLatin1(a)).compare(c.sortKey(QString::fromLatin1(b))));
    const int plain = sign(ranked(c, a).compare(ranked(c, b)));
    EXPECT_EQ(plain, icu) << '"' << a << "\" vs \"" << b << '"';
    EXPECT_EQ(plain, keys) << '"' << a << "\" vs \"" << b << '"';
}

std::string rankedCharacters(const Collation& c) {
    std::string chars;
    for (int ch = 0; ch < 128; ++ch)
        if (c.plainRanks()[static_cast<size_t>(ch)] != 0)
            chars.push_back(static_cast<char>(ch));
    return chars;
}

TEST(CollationRanks, CoverWhatCodesAndNumbersAreTypedWith) {
    Collation c;
    const std::string chars = rankedCharacters(c);
    for (char ch : std::string(" -/.0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        EXPECT_NE(chars.find(ch), std::string::npos) << "'" << ch << "' not ranked";
    // Small letters tie with capitals at the first level; what ICU cannot order as bytes stays
    // out, and so does everything outside ASCII.
    for (char ch : std::string("az\x7f\t"))
        EXPECT_EQ(chars.find(ch), std::string::npos) << int(ch);
    // Counts the uses of each rank; the old count must be 0, so the second character with the same
    // rank fails.
    std::vector<int> seen(256, 0);
    for (char ch : chars)
        EXPECT_EQ(seen[c.plainRanks()[static_cast<unsigned char>(ch)]]++, 0) << "a rank shared";
}

TEST(CollationRanks, OrderEveryPairOfCharactersAsIcuDoes) {
    Collation c;
    const std::string chars = rankedCharacters(c);
    for (char x : chars)
        for (char y : chars) {
            expectSameOrder(c, std::string(1, x), std::string(1, y));
            // A text against its own beginning, then the same two characters swapped around an
            // "A", where the first difference must decide.
            expectSameOrder(c, std::string{x, y}, std::string(1, x));
            expectSameOrder(c, std::string{x, 'A', y}, std::string{y, 'A', x});
        }
}

TEST(CollationRanks, OrderRandomTextsAsIcuDoes) {
    Collation c;
    const std::string chars = rankedCharacters(c);
    // With an empty alphabet, size() - 1 below would wrap around to a huge index.
    ASSERT_FALSE(chars.empty());
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(20261222);
    // Few characters and short texts make long common prefixes, prefixes and equal texts
    // frequent; numbers padded with blanks and signs are the usual case.
    const std::vector<std::string> alphabets = {chars, " -0123456789", "0-9 /", "PLG0 ", "A B"};
    for (const std::string& alphabet : alphabets) {
        std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
        // Length 0 is included, so empty texts occur as well.
        std::uniform_int_distribution<int> length(0, 14);
        auto text = [&] {
            std::string t(static_cast<size_t>(length(random)), ' ');
            for (char& ch : t)
                ch = alphabet[pick(random)];
            return t;
        };
        for (int i = 0; i < 4000; ++i) {
            const std::string a = text();
            // Every third pair shares a beginning: for "PLG0", b starts with "PL" and goes on with
            // a new text.
            std::string b = i % 3 == 0 ? a.substr(0, a.size() / 2) + text() : text();
            expectSameOrder(c, a, b);
            // A text against itself must come out equal in all three ways.
            expectSameOrder(c, a, a);
        }
    }
}

TEST(CollationRanks, PaddedNumbersAndEdgeCases) {
    Collation c;
    const std::vector<std::string> texts = {
        "",
        " ",
        "  ",
        "0",
        "00",
        "0 ",
        " 0",
        "-",
        "-1",
        "1-",
        "1 2",
        "12",
        "PL-000123",
        "PL 000123",
        "PL000123",
        "PL/000123",
        "P",
        "PL",
        "123456789012",
        "12345678901 ",
        "Z",
        "ZZZZZZZZZZZZ",
        "9",
        "A9",
        "9A",
    };
    // Runs over every ordered pair, so each text also meets itself and each comparison is made
    // from both sides.
    for (const auto& a : texts)
        for (const auto& b : texts)
            expectSameOrder(c, a, b);
}

} // namespace
