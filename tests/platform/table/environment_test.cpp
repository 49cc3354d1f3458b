/*
 * Pins the text forms of dates and numbers, the prefix rule for text equality and the Polish sort
 * order. The formatting, parsing and equality checks call static functions of Environment, while
 * the sorting checks build an Environment and go through its collation. The test cases share no
 * state, so they can run in any order.
 */
#include "platform/table/environment.h"
#include "qt_printers.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace table;

namespace {

TEST(Environment, DatesAreDayMonthYearWithDashes) {
    EXPECT_EQ(Environment::formatDate(QDate(2010, 12, 31)), QStringLiteral("31-12-2010"));
    EXPECT_EQ(Environment::formatDate(QDate(2003, 1, 5)), QStringLiteral("05-01-2003"));
    EXPECT_EQ(Environment::formatDate(QDate()), QStringLiteral("  -  -    "));
    EXPECT_EQ(Environment::parseDate(u"31-12-2010"), QDate(2010, 12, 31));
    // Blank text and bad text are told apart: blank gives a value that holds an invalid QDate, bad
    // text gives no value at all.
    auto empty = Environment::parseDate(Environment::formatDate(QDate()));
    ASSERT_TRUE(empty.has_value()) << "the blank date text reads back";
    EXPECT_FALSE(empty->isValid()) << "as an empty date";
    ASSERT_TRUE(Environment::parseDate(u"").has_value());
    // In turn: a day February lacks, the year first, no zero padding, letters, and slashes for
    // dashes.
    for (const char* bad : {"31-02-2010", "2010-12-31", "1-1-2010", "ab-cd-efgh", "31/12/2010"})
        EXPECT_FALSE(Environment::parseDate(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Environment, NumbersUseTheDecimalComma) {
    EXPECT_EQ(Environment::formatNumber(12.5, 2), QStringLiteral("12,50"));
    // The third argument is a total width: "12,50" has 5 characters, so 7 blanks go in front to
    // make 12.
    EXPECT_EQ(Environment::formatNumber(12.5, 2, 12), QStringLiteral("       12,50"));
    EXPECT_EQ(Environment::formatNumber(1234.56, 0), QStringLiteral("1235"));
    // Rounding to two places leaves zero, and the minus sign must go with it.
    EXPECT_EQ(Environment::formatNumber(-0.001, 2), QStringLiteral("0,00"));
    EXPECT_EQ(Environment::formatNumber(123456789012.0, 2, 6), QStringLiteral("123456789012,00"))
        << "never cut";
    EXPECT_EQ(Environment::parseNumber(u" 12,5 "), 12.5);
    EXPECT_EQ(Environment::parseNumber(u"12.5"), 12.5);
    EXPECT_EQ(Environment::parseNumber(u"-3"), -3.0);
    EXPECT_FALSE(Environment::parseNumber(u"12,5,1").has_value());
    EXPECT_FALSE(Environment::parseNumber(u"abc").has_value());
    EXPECT_FALSE(Environment::parseNumber(u"").has_value());
}

TEST(Environment, TextEqualityIsPrefixComparison) {
    // The right side must be a prefix of the left, so swapping the arguments changes the answer.
    EXPECT_TRUE(Environment::textEquals(u"ABC Towarzystwo", u"ABC"));
    EXPECT_TRUE(Environment::textEquals(u"ABC", u""));
    EXPECT_FALSE(Environment::textEquals(u"AB", u"ABC"));
    EXPECT_FALSE(Environment::textEquals(u"abc", u"ABC"));
}

TEST(Collation, PolishLettersFollowTheirBaseLetters) {
    Environment env;
    std::vector<QString> words = {
        QString::fromUtf8("Żak"),    QString::fromUtf8("Zenon"),   QString::fromUtf8("Źdźbło"),
        QString::fromUtf8("Łukasz"), QString::fromUtf8("Lech"),    QString::fromUtf8("Mazur"),
        QString::fromUtf8("Śmiały"), QString::fromUtf8("Sobczak"), QString::fromUtf8("Tomasz"),
        QString::fromUtf8("Ćwik"),   QString::fromUtf8("Czarny"),  QString::fromUtf8("Dąb"),
        QString::fromUtf8("Ąbc"),    QString::fromUtf8("Azor"),    QString::fromUtf8("Bąk"),
    };
    std::sort(words.begin(), words.end(),
              [&](const QString& a, const QString& b) { return env.collation().less(a, b); });
    QStringList got(words.begin(), words.end());
    // By code point, all the accented capitals here would land after Z. Azor before Ąbc also shows
    // that Ą is a letter of its own after A: as a mere variant of A it would put Ąbc first, since
    // b precedes z.
    EXPECT_EQ(got.join(' '), QString::fromUtf8("Azor Ąbc Bąk Czarny Ćwik Dąb Lech Łukasz Mazur "
                                               "Sobczak Śmiały Tomasz Zenon Źdźbło Żak"));
}

TEST(Collation, PaddedNamesOrderAsTheirVisibleText) {
    Environment env;
    const auto& c = env.collation();
    // The names part at the sixth character, where a padding blank must sort before the s.
    EXPECT_LT(c.compare(u"Kowal     ", u"Kowalski  "), 0);
    EXPECT_LT(c.compare(u" *wszystkie", u"ABC"), 0) << "the all-row comes first";
    // Sort keys compared with plain < must give the collation's order too, here L before Ł.
    EXPECT_LT(c.sortKey(u"Lis"), c.sortKey(QString::fromUtf8("Łoś")));
    EXPECT_EQ(c.compareIgnoringCase(u"pzu", u"PZU"), 0);
    EXPECT_NE(c.compare(u"pzu", u"PZU"), 0);
}

} // namespace
