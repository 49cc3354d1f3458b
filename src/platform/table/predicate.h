#pragma once

#include "platform/table/collation.h"
#include "platform/table/condition.h"
#include "platform/table/field_decode.h"
#include "platform/table/value.h"

#include <QByteArray>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace table {

class DbfReader;
class WorkTable;

// A condition resolved against one table's fields, ready to be evaluated many times.
struct PredicateNode {
    Condition::Kind kind = Condition::Kind::Always;
    int field = -1;
    Compare op = Compare::Equal;
    QString text;
    double number = 0;
    QDate from, to;
    std::vector<PredicateNode> parts;

    // Fast paths over a DBF record's stored bytes.
    enum class Raw { None, Prefix, Never, Dates } raw = Raw::None;
    QByteArray bytes;               // encoded prefix
    char low[8] = {}, high[8] = {}; // YYYYMMDD bounds (Dates)
    bool hasLow = false, hasHigh = false, lowInclusive = true, highInclusive = true;
};

// Resolves field names to positions; throws TableError for a field the table lacks.
using FieldResolver = std::function<int(const QString&)>;
PredicateNode resolveCondition(const Condition& c, const FieldResolver& resolve);

// Evaluates a leaf against one value.
bool matchesValue(const PredicateNode& node, const Value& v, const Collation& collation);

// A condition over the records of a DBF table, evaluated on their stored bytes where it can
// (prefix codes, date ranges), so rows that fail are never decoded.
class RecordPredicate {
public:
    RecordPredicate(const Condition& c, const DbfReader& reader, const Collation& collation);
    bool operator()(const char* record) const {
        if (gate_.offset >= 0) {
            if (!gate_.admits(record))
                return false;
            if (rest_.kind == Condition::Kind::Always)
                return true;
        }
        return eval(rest_, record);
    }
    // Whether evaluating it may read a memo field: such reads share the reader's memo file,
    // so the records are then tested on one thread.
    bool readsMemo() const;

    // Whether eight stored digits (`v` as orderedBytes gives them, eightDigits true) are a date
    // the date reader gives: "20240231" or "20241340" read as an empty date, which no date
    // condition keeps. A month 01-12 with a day 01-28 of a year other than 0000 is a date in
    // every year: most records are answered by these compares, without the calendar.
    static bool isStoredDate(std::uint64_t v, const char* p) {
        const std::uint64_t month = v >> 16 & 0xFFFF, day = v & 0xFFFF;
        if (v >> 32 != 0x30303030 && month >= 0x3031 && month <= 0x3132 && day >= 0x3031 &&
            day <= 0x3238)
            return true;
        return storedMonth(std::string_view(p, 8)) >= 0;
    }
    // Eight stored bytes as one number whose order is theirs, the first the most significant.
    static std::uint64_t orderedBytes(const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        if constexpr (std::endian::native == std::endian::little)
            v = __builtin_bswap64(v);
        return v;
    }
    // Whether the bytes are eight digits, not all zeros: each byte 0x30-0x39, all at once.
    static bool eightDigits(std::uint64_t v) {
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0, kThrees = 0x3030303030303030,
                                kSixes = 0x0606060606060606;
        // With every high half a 3, adding 6 to each byte carries into no other byte, and
        // leaves the high half a 3 only for the digits.
        return (v & kHigh) == kThrees && ((v + kSixes) & kHigh) == kThrees && v != kThrees;
    }

private:
    // A date range every kept record lies in, tested inline first on the stored bytes: in a
    // period's scan it turns most records away in one compare, without walking the condition.
    struct DateGate {
        int offset = -1;
        std::uint64_t low = 0, high = ~std::uint64_t{0}; // both included
        bool admits(const char* record) const {
            const std::uint64_t v = orderedBytes(record + offset);
            return eightDigits(v) && v >= low && v <= high && isStoredDate(v, record + offset);
        }
    };

    bool eval(const PredicateNode& n, const char* record) const;
    void takeGate();
    PredicateNode root_;
    DateGate gate_;
    PredicateNode rest_; // what is left to test after the gate (all of root_ without one)
    const DbfReader* reader_;
    const Collation* collation_;
};

// A resolved condition evaluated on one row of a work table.
bool evaluateRow(const PredicateNode& node, const WorkTable& table, int row,
                 const Collation& collation);

// A condition over the rows of a work table.
class RowPredicate {
public:
    RowPredicate(const Condition& c, const WorkTable& table, const Collation& collation);
    bool operator()(int row) const { return evaluateRow(root_, *table_, row, *collation_); }

private:
    PredicateNode root_;
    const WorkTable* table_;
    const Collation* collation_;
};

} // namespace table
