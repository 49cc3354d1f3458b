/*
 * Checks how dates, numbers and text are shown, read back, compared and put in Polish order. The
 * date parsers have three outcomes: no value for refused text, an invalid QDate for an empty date,
 * and otherwise a real date. One of them is strict and reads back what formatDate writes, the
 * other is lenient and takes what people type. The formatting and parsing functions are static and
 * get what they need as arguments; only the collation is reached through an Environment object.
 */
#include "platform/table/environment.h"
#include "support/qt_printers.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace table;

namespace {

// parseDate takes only the layout formatDate writes, two digits, two digits and four digits with
// dashes between, so 1-1-2010 and 2010-12-31 fail. The blank form is accepted, which lets an empty
// date survive the round trip.
TEST(Environment, DatesAreDayMonthYearWithDashes) {
    EXPECT_EQ(Environment::formatDate(QDate(2010, 12, 31)), QStringLiteral("31-12-2010"));
    EXPECT_EQ(Environment::formatDate(QDate(2003, 1, 5)), QStringLiteral("05-01-2003"));
    EXPECT_EQ(Environment::formatDate(QDate()), QStringLiteral("  -  -    "));
    EXPECT_EQ(Environment::parseDate(u"31-12-2010"), QDate(2010, 12, 31));
    auto empty = Environment::parseDate(Environment::formatDate(QDate()));
    ASSERT_TRUE(empty.has_value()) << "the blank date text reads back";
    EXPECT_FALSE(empty->isValid()) << "as an empty date";
    ASSERT_TRUE(Environment::parseDate(u"").has_value());
    for (const char* bad : {"31-02-2010", "2010-12-31", "1-1-2010", "ab-cd-efgh", "31/12/2010"})
        EXPECT_FALSE(Environment::parseDate(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Environment, DatesReadAsPeopleTypeThem) {
    struct Case {
        const char* typed;
        QDate date; // invalid: refused
    };
    // Without separators the digits are split by position: 01012024 has a four-digit year, 311299
    // is 31, 12, 99. With separators, day and month may have one digit, but both separators must
    // be the same.
    const Case cases[] = {
        {"01012024", QDate(2024, 1, 1)},
        {"1-1-2024", QDate(2024, 1, 1)},
        {"01.01.2024", QDate(2024, 1, 1)},
        {"1.1.24", QDate(2024, 1, 1)},
        {"1/1/2024", QDate(2024, 1, 1)},
        {"31 12 2010", QDate(2010, 12, 31)},
        {" 29-02-2024 ", QDate(2024, 2, 29)},
        {"311299", QDate(1999, 12, 31)},
        {"05.3.08", QDate(2008, 3, 5)},
        {"31-12-2010", QDate(2010, 12, 31)},
        {"29.02.2023", QDate()}, // no such day
        {"1.13.2024", QDate()},  // no such month
        {"0.1.2024", QDate()},   // no day 0
        {"1-1.2024", QDate()},   // two kinds of separator
        {"1.1.2024.", QDate()},  // a third separator
        {"1..2024", QDate()},    // no month
        {"1.1.202", QDate()},    // a three-digit year
        {"1.1.2", QDate()},      // a one-digit year
        {"123.1.2024", QDate()}, // a three-digit day
        {"1012024", QDate()},    // seven digits are no date
        {"2024-01-01", QDate()}, // the year first is not read as a day
        {"1a.1.2024", QDate()},  // not digits
        {"+1.1.2024", QDate()},  // a sign is no digit
        {"01012024x", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The year is passed in so that two-digit years do not depend on the clock: seen from
        // 2026, 99 is 1999 and 08 is 2008.
        const auto read = Environment::parseTypedDate(QString::fromLatin1(c.typed), 2026);
        if (c.date.isValid()) {
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(*read, c.date);
        } else {
            EXPECT_FALSE(read.has_value());
        }
    }
    for (const char* empty : {"", "   ", "  -  -    "}) {
        const auto read = Environment::parseTypedDate(QString::fromLatin1(empty), 2026);
        ASSERT_TRUE(read.has_value()) << '"' << empty << '"';
        EXPECT_TRUE(read->isNull()) << "an empty box is an empty date";
    }
}

// The window is 100 years wide, so a two-digit year has exactly one reading. For 2026 it runs from
// 1946 to 2045: 45 gives 2045 and 46 falls back to 1946. For 2090 it ends in the next century, so
// 09 is 2109.
TEST(Environment, TwoDigitYearsLieFrom80YearsBackTo19Ahead) {
    struct Case {
        int thisYear;
        const char* typed;
        int year;
    };
    const Case cases[] = {
        {2026, "1.1.45", 2045}, {2026, "1.1.46", 1946}, {2026, "1.1.00", 2000},
        {2026, "1.1.99", 1999}, {2026, "1.1.26", 2026}, {2090, "1.1.09", 2109},
        {2090, "1.1.10", 2010}, {1999, "1.1.18", 2018}, {1999, "1.1.19", 1919},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto read = Environment::parseTypedDate(QString::fromLatin1(c.typed), c.thisYear);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->year(), c.year) << "in " << c.thisYear;
        EXPECT_LE(c.thisYear - Environment::kTwoDigitYearsBack, read->year());
        EXPECT_LE(read->year(), c.thisYear + Environment::kTwoDigitYearsAhead);
    }
    EXPECT_EQ(Environment::parseTypedDate(u"1.1.45"),
              Environment::parseTypedDate(u"1.1.45", QDate::currentDate().year()))
        << "the clock's year serves when none is given";
}

TEST(Environment, NumbersUseTheDecimalComma) {
    // The arguments are value, decimals and a smallest width: 12,50 gets 7 blanks to reach 12,
    // while a 15-character number stays whole at width 6. A number that rounds to zero loses its
    // minus sign.
    EXPECT_EQ(Environment::formatNumber(12.5, 2), QStringLiteral("12,50"));
    EXPECT_EQ(Environment::formatNumber(12.5, 2, 12), QStringLiteral("       12,50"));
    EXPECT_EQ(Environment::formatNumber(1234.56, 0), QStringLiteral("1235"));
    EXPECT_EQ(Environment::formatNumber(-0.001, 2), QStringLiteral("0,00"));
    EXPECT_EQ(Environment::formatNumber(123456789012.0, 2, 6), QStringLiteral("123456789012,00"))
        << "never cut";
    // Reading accepts both comma and point, though writing uses only the comma. Unlike an empty
    // date, empty text is refused.
    EXPECT_EQ(Environment::parseNumber(u" 12,5 "), 12.5);
    EXPECT_EQ(Environment::parseNumber(u"12.5"), 12.5);
    EXPECT_EQ(Environment::parseNumber(u"-3"), -3.0);
    EXPECT_FALSE(Environment::parseNumber(u"12,5,1").has_value());
    EXPECT_FALSE(Environment::parseNumber(u"abc").has_value());
    EXPECT_FALSE(Environment::parseNumber(u"").has_value());
}

TEST(Environment, TextEqualityIsPrefixComparison) {
    // The order of the arguments matters: the left text has to begin with the right one, so an
    // empty right side matches and swapping the two can change the answer.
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
    // Ą is a letter of its own, not an accented A: as a plain A, Ąbc would come before Azor, since
    // b precedes z. Ćwik after Czarny shows the same for Ć. Plain code point order would put these
    // letters after Z.
    std::sort(words.begin(), words.end(),
              [&](const QString& a, const QString& b) { return env.collation().less(a, b); });
    QStringList got(words.begin(), words.end());
    EXPECT_EQ(got.join(' '), QString::fromUtf8("Azor Ąbc Bąk Czarny Ćwik Dąb Lech Łukasz Mazur "
                                               "Sobczak Śmiały Tomasz Zenon Źdźbło Żak"));
}

TEST(Collation, PaddedNamesOrderAsTheirVisibleText) {
    Environment env;
    const auto& c = env.collation();
    // Padding must not upset the order: Kowal filled up to 10 still precedes Kowalski. A leading
    // blank and star do count and come before the letters.
    EXPECT_LT(c.compare(u"Kowal     ", u"Kowalski  "), 0);
    EXPECT_LT(c.compare(u" *wszystkie", u"ABC"), 0) << "the all-row comes first";
    // Sort keys are compared with plain <, without going back to the collation.
    EXPECT_LT(c.sortKey(u"Lis"), c.sortKey(QString::fromUtf8("Łoś")));
    EXPECT_EQ(c.compareIgnoringCase(u"pzu", u"PZU"), 0);
    EXPECT_NE(c.compare(u"pzu", u"PZU"), 0);
}

} // namespace
