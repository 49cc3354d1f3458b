// Postcode lookup in kodypocz and what leaving the postcode box of residence does.

#include "data/postcodes.h"
#include "platform/table/table_error.h"

#include <gtest/gtest.h>

namespace {

// Returned by value, so each test has its own rows and its own current row.
table::WorkTable kodypocz() {
    table::WorkTable t(QStringLiteral("kodypocz"),
                       {table::Column::character(QStringLiteral("kod"), 6),
                        table::Column::character(QStringLiteral("miejsc"), 30)});
    // Out of postcode order on purpose; 32-020 serves two localities, the first one wins.
    for (const auto& [kod, miejsc] : {std::pair{"32-020", "Wieliczka"},
                                      {"30-100", "Kraków"},
                                      {"32-020", "Grabówki"},
                                      {"30-1", "Niepełny kod"},
                                      {"43-300", "Bielsko-Biała"}})
        t.appendRow({table::Value::text(QString::fromLatin1(kod)),
                     table::Value::text(QString::fromUtf8(miejsc))});
    return t;
}

TEST(Postcodes, FirstLocalityOfExactlyThatPostcode) {
    auto t = kodypocz();
    // Puts the table on a known row before the lookups, so the last expectation can tell whether
    // one of them moved it.
    t.goTo(4);
    data::PostcodeBook book(t);
    EXPECT_EQ(book.locality(u"32-020"), QStringLiteral("Wieliczka"));
    EXPECT_EQ(book.locality(u"30-100"), QStringLiteral("Kraków"));
    // The field is six wide, so a four-character code matches when the rest is blanks.
    EXPECT_EQ(book.locality(u"30-1  "), QStringLiteral("Niepełny kod"));
    // 30-1 is in the table too and is a prefix of 30-10, so neither a shorter nor a longer stored
    // code may match.
    EXPECT_EQ(book.locality(u"30-10"), std::nullopt) << "a prefix of 30-100 is not it";
    EXPECT_EQ(book.locality(u"99-999"), std::nullopt);
    EXPECT_EQ(book.locality(u""), std::nullopt);
    EXPECT_EQ(t.currentRow(), 4) << "the host's current row stays";
}

TEST(Postcodes, TableWithoutTheFieldsIsRefused) {
    table::WorkTable t(QStringLiteral("kodypocz"),
                       {table::Column::character(QStringLiteral("kod"), 6)});
    // The braces matter: PostcodeBook(t) as a statement would declare a new variable t instead of
    // building a book from the table.
    EXPECT_THROW(data::PostcodeBook{t}, table::TableError);
}

// In msc and newkod2 nothing means that leaving the box changes neither, which differs from an
// empty msc, where the locality is cleared. newkod2 is 0 for a postcode found and 1 for one not
// found.
struct LeaveCase {
    const char* typed;
    const char* jakkp;
    const char* kod;
    std::optional<const char*> msc;
    std::optional<int> newkod2;
    const char* why;
};

TEST(Postcodes, LeavingTheBoxLooksUpAChangedPostcodeOnly) {
    auto t = kodypocz();
    data::PostcodeBook book(t);
    // A mask with only its dash counts as blank, so "-" after "  -   " is no change. Going from
    // 32-020 to blank is a change: the result is an empty kod, an empty msc and newkod2 1.
    const LeaveCase cases[] = {
        {"43-300", "32-020", "43-300", "BIELSKO-BIAŁA", 0, "found: locality in upper case"},
        {"32-020", "", "32-020", "WIELICZKA", 0, "first of two localities"},
        {"99-999", "32-020", "99-999", "", 1, "not found: locality emptied"},
        {"32-020", "32-020", "32-020", std::nullopt, std::nullopt, "unchanged: no lookup"},
        {"  -   ", "", "", std::nullopt, std::nullopt, "blank and blank before"},
        {"-", "  -   ", "", std::nullopt, std::nullopt, "blank as the mask gives it"},
        {"  -   ", "32-020", "", "", 1, "emptied: box and locality blank"},
    };
    for (const auto& c : cases) {
        const auto out =
            data::leavePostcode(QString::fromLatin1(c.typed), QString::fromLatin1(c.jakkp), book);
        EXPECT_EQ(out.kod, QString::fromLatin1(c.kod)) << c.why;
        // The expected text is converted from UTF-8 because the Ł of BIAŁA would be garbled as
        // Latin-1; a missing msc has to stay missing, not become an empty string.
        EXPECT_EQ(out.msc, c.msc ? std::optional(QString::fromUtf8(*c.msc)) : std::nullopt)
            << c.why;
        EXPECT_EQ(out.newkod2, c.newkod2) << c.why;
    }
}

} // namespace
