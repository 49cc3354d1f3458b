// A date condition on a table is evaluated on the stored bytes of the date: it must keep exactly
// the records whose eight bytes are digits of a date the date reader gives and, compared byte
// by byte, lie within the bounds. Digits of no date ("20240231", "20241399") read as an empty
// date, which no date condition keeps.

#include "platform/table/field_decode.h"
#include "platform/table/predicate.h"
#include "raw_dbf.h"

#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace table;

namespace {

// The stored date within bounds, byte by byte; a bound left empty does not limit.
bool byBytes(const std::string& stored, const char* low, bool lowInclusive, const char* high,
             bool highInclusive) {
    // Bytes above 0x7F are rejected whether char is signed or not: they are either negative or
    // greater than '9'.
    for (char c : stored) {
        if (c < '0' || c > '9')
            return false;
    }
    if (!table::parseStoredDate(stored).isValid())
        return false;
    if (low) {
        // With year, month and day as fixed-width digits, byte order is date order. Exactly eight
        // bytes are compared, so both texts must be at least that long. A result of 0 is the
        // bound's own day, which only an inclusive bound keeps.
        const int c = std::memcmp(stored.data(), low, 8);
        if (c < 0 || (c == 0 && !lowInclusive))
            return false;
    }
    if (high) {
        const int c = std::memcmp(stored.data(), high, 8);
        if (c > 0 || (c == 0 && !highInclusive))
            return false;
    }
    return true;
}

} // namespace

// Runs each date condition over one table in two ways, on the raw record bytes and on the decoded
// value, and holds both to the answer of byBytes.
TEST(RecordPredicate, storedDatesCompareAsTheirBytesDo) {
    // '/' and ':' are the bytes just below '0' and just above '9', so they catch a digit test that
    // is off by one at either end. Each entry must be eight bytes long to fill the date field
    // exactly.
    const std::vector<std::string> stored = {
        "20240101", "20231231", "20241231", "20250101", "20240615", "20240614", "20240616",
        "20240231", "20241399", "00000000", "00000001", "99999999", "        ", "2024-1-1",
        "2024061/", "2024061:", "/0240615", ":0240615", "2024061\xB5",
        "\xF9\x30\x32\x34\x30\x36\x31\x35", "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF",
        std::string(8, '\0'),

        "2024O615", "19991231", "30000101",
        // Each side of where a day is a date in any month.
        "20240228", "20240229", "20230229", "20000229", "21000229", "20240430", "20240431",
        "20240100", "20240001", "20241201", "20241301", "20240932", "00000115", "00010101"};
    std::vector<rawdbf::Record> records;
    for (const auto& s : stored)
        records.push_back({"X" + s});
    // Declared before the reader, so it is destroyed after it and the file is not removed while
    // the reader still exists.
    QTemporaryDir dir;
    const QString path = dir.filePath("d.dbf");
    rawdbf::save(path, rawdbf::build({{"K", 'C', 1}, {"D", 'D', 8}}, records));
    const DbfReader reader(path);
    const Collation collation;

    // A null low or high means no limit on that side, and the inclusive flag beside it is then not
    // looked at.
    struct Case {
        Condition where;
        const char* low;
        bool lowInclusive;
        const char* high;
        bool highInclusive;
    };
    const QDate mid(2024, 6, 15);
    // The bounds restate each condition by hand. Less than 15 June 2024, for example, becomes no
    // low bound and an exclusive high of "20240615": 20240614 is kept, 20240615 and 20240616 are
    // not.
    const Case cases[] = {
        {Condition::dateBetween("d", QDate(2024, 1, 1), QDate(2024, 12, 31)), "20240101", true,
         "20241231", true},
        {Condition::compareDate("d", Compare::Equal, mid), "20240615", true, "20240615", true},
        {Condition::compareDate("d", Compare::Less, mid), nullptr, true, "20240615", false},
        {Condition::compareDate("d", Compare::LessEqual, mid), nullptr, true, "20240615", true},
        {Condition::compareDate("d", Compare::Greater, mid), "20240615", false, nullptr, true},
        {Condition::compareDate("d", Compare::GreaterEqual, mid), "20240615", true, nullptr, true},
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        const RecordPredicate where(cases[c].where, reader, collation);
        // The same condition on the decoded date, as a work table's rows are tested.
        const PredicateNode decoded = resolveCondition(
            cases[c].where, [&](const QString& name) { return reader.requireField(name); });
        // i pairs each scanned record with its text in stored, which holds because the scan goes
        // in file order and no record is marked deleted.
        size_t i = 0, kept = 0;
        reader.scan([&](const RecordRef& rec) {
            SCOPED_TRACE(testing::Message() << "case " << c << " date \"" << stored[i] << "\"");
            const bool want = byBytes(stored[i], cases[c].low, cases[c].lowInclusive, cases[c].high,
                                      cases[c].highInclusive);
            EXPECT_EQ(where(rec.data), want);
            // Field 1 is the date, as field 0 is the one-letter code.
            EXPECT_EQ(matchesValue(decoded, reader.value(rec.data, 1), collation), want);
            kept += want ? 1 : 0;
            ++i;
        });
        // The checks sit inside the callback, so a scan that stopped early would pass unnoticed
        // without this count.
        EXPECT_EQ(i, stored.size());
        // Guards against a case in which nothing is kept, where a predicate that refuses every
        // record would also pass.
        EXPECT_GT(kept, 0u) << "case " << c;
    }
}

TEST(RecordPredicate, aDateRangeTestedFirstKeepsWhatTheWholeConditionKeeps) {
    // Records "K" + date: the date range of a conjunction is tested before its other parts,
    // which must change nothing about which records are kept.
    const std::vector<std::string> stored = {"X20240101", "Y20240101", "X20231231", "Y20241231",
                                             "X20240615", "Y20240614", "X20240231", "Y        ",
                                             "X00000000", "Y20250101", "Z20240301", "X2024O615"};
    // Each text is already a whole record: one code byte followed by eight date bytes.
    std::vector<rawdbf::Record> records;
    for (const auto& s : stored)
        records.push_back({s});
    QTemporaryDir dir;
    const QString path = dir.filePath("d.dbf");
    rawdbf::save(path, rawdbf::build({{"K", 'C', 1}, {"D", 'D', 8}}, records));
    const DbfReader reader(path);
    const Collation collation;

    const QDate mid(2024, 6, 15);
    const Condition year = Condition::dateBetween("d", QDate(2024, 1, 1), QDate(2024, 12, 31));
    auto inYear = [](const std::string& s) {
        // Skips the code byte, leaving the eight bytes byBytes expects.
        return byBytes(s.substr(1), "20240101", true, "20241231", true);
    };
    auto beforeMid = [](const std::string& s) {
        return byBytes(s.substr(1), nullptr, true, "20240615", false);
    };
    // The expected answer is a function of the whole record text here, since the conditions mix
    // the code with the date and two bounds would not express them.
    struct Case {
        const char* name;
        Condition where;
        std::function<bool(const std::string&)> want;
    };
    // The same parts appear in both orders and under all, any and negate, because a date range may
    // decide early only inside a conjunction. In "year or code" the year alone must not reject a
    // record. "not the year" keeps 6 of the 12 records, including the blank date and the digits
    // that form no date, although the plain date range refuses those.
    const Case cases[] = {
        {"code, then year", Condition::all({Condition::startsWith("k", "X"), year}),
         [&](const std::string& s) { return s[0] == 'X' && inYear(s); }},
        {"year, then code", Condition::all({year, Condition::startsWith("k", "Y")}),
         [&](const std::string& s) { return s[0] == 'Y' && inYear(s); }},
        {"year and before the middle",
         Condition::all({year, Condition::compareDate("d", Compare::Less, mid)}),
         [&](const std::string& s) { return inYear(s) && beforeMid(s); }},
        {"after the middle alone",
         Condition::all({Condition::compareDate("d", Compare::Greater, mid)}),
         [&](const std::string& s) {
             // Keeps only Y20241231 and Y20250101: X20240615 lies on the exclusive bound.
             return byBytes(s.substr(1), "20240615", false, nullptr, true);
         }},
        {"codes either, then year",
         Condition::all(
             {Condition::any({Condition::startsWith("k", "X"), Condition::startsWith("k", "Z")}),
              year}),
         [&](const std::string& s) { return (s[0] == 'X' || s[0] == 'Z') && inYear(s); }},
        {"decoded text, then year", Condition::all({Condition::contains("k", "Y"), year}),
         [&](const std::string& s) { return s[0] == 'Y' && inYear(s); }},
        {"year or code", Condition::any({year, Condition::startsWith("k", "Z")}),
         [&](const std::string& s) { return s[0] == 'Z' || inYear(s); }},
        {"not the year", Condition::negate(year), [&](const std::string& s) { return !inYear(s); }},
        {"year, then a code no record has", Condition::all({year, Condition::startsWith("k", "W")}),
         [](const std::string&) { return false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordPredicate where(c.where, reader, collation);
        size_t i = 0, kept = 0;
        reader.scan([&](const RecordRef& rec) {
            SCOPED_TRACE(stored[i]);
            const bool want = c.want(stored[i]);
            EXPECT_EQ(where(rec.data), want);
            kept += want ? 1 : 0;
            ++i;
        });
        EXPECT_EQ(i, stored.size());
        // The case's name carries its expectation: one containing "no record" must keep nothing,
        // and the others must keep at least one. Renaming a case can therefore change what is
        // checked.
        EXPECT_EQ(kept > 0, std::string_view(c.name).find("no record") == std::string_view::npos);
    }
}
