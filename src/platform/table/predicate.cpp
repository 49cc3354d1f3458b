/*
 * Turns a condition into a tree of nodes with field positions and evaluates it on DBF records or
 * work table rows. For records, the constructor marks the leaves that can be tested on stored
 * bytes, then takeGate moves one date range out of the tree, to be tested before the rest; a leaf
 * without a byte test has its value decoded and goes to matchesValue. For rows, evaluateRow walks
 * the same kind of tree and uses matchesValue for every leaf. That function sets the meaning of a
 * leaf, so a change there must be matched in the byte tests.
 */
#include "platform/table/predicate.h"

#include "platform/table/dbf_reader.h"
#include "platform/table/field_decode.h"
#include "platform/table/work_table.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace table {

namespace {

bool compareOrder(int cmp, Compare op) {
    switch (op) {
    case Compare::Equal:
        return cmp == 0;
    case Compare::NotEqual:
        return cmp != 0;
    case Compare::Less:
        return cmp < 0;
    case Compare::LessEqual:
        return cmp <= 0;
    case Compare::Greater:
        return cmp > 0;
    case Compare::GreaterEqual:
        return cmp >= 0;
    }
    return false;
}

// Needs only operator<, so one template serves both numbers and dates.
template <class T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Writes exactly eight bytes and no terminating NUL. The date must be valid: an invalid one
// formats as an empty string, and the copy would read past its end.
void putYmd(char* out, const QDate& d) {
    QByteArray b = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    std::memcpy(out, b.constData(), 8);
}

// Whether evaluating a node reads only stored bytes, so it can neither fail nor read a file:
// such a node may be tested after another one instead of before it.
bool onlyStoredBytes(const PredicateNode& n) {
    using K = Condition::Kind;
    if (n.kind == K::Always)
        return true;
    if (n.kind == K::And || n.kind == K::Or || n.kind == K::Not)
        return std::all_of(n.parts.begin(), n.parts.end(), onlyStoredBytes);
    return n.raw != PredicateNode::Raw::None;
}

} // namespace

// Only leaves get a position; Always, And, Or and Not keep field at -1, which later marks them as
// having no field to read.
PredicateNode resolveCondition(const Condition& c, const FieldResolver& resolve) {
    PredicateNode n;
    n.kind = c.kind();
    n.op = c.op();
    n.text = c.text();
    n.number = c.number();
    n.from = c.date();
    n.to = c.date2();
    switch (c.kind()) {
    case Condition::Kind::Always:
        break;
    case Condition::Kind::And:
    case Condition::Kind::Or:
    case Condition::Kind::Not:
        for (const auto& p : c.parts())
            n.parts.push_back(resolveCondition(p, resolve));
        break;
    default:
        n.field = resolve(c.field());
        break;
    }
    return n;
}

bool matchesValue(const PredicateNode& n, const Value& v, const Collation& collation) {
    using K = Condition::Kind;
    if (n.kind == K::IsNull)
        return v.isNull();
    // A null fails every test but IsNull, NotEqual included. A Not node around Equal does keep it,
    // since the leaf gives false and Not turns that round.
    if (v.isNull())
        return false;
    switch (n.kind) {
    case K::TextStartsWith:
        return v.toText().startsWith(n.text);
    case K::TextContains:
        return v.toText().contains(n.text);
    // Equality on text is a prefix test: a stored AB12 is Equal to AB. NotEqual is its exact
    // opposite, while the ordering operators compare the whole texts by the collation.
    case K::TextCompare: {
        const QString s = v.toText();
        if (n.op == Compare::Equal)
            return s.startsWith(n.text);
        if (n.op == Compare::NotEqual)
            return !s.startsWith(n.text);
        return compareOrder(collation.compare(s, n.text), n.op);
    }
    case K::NumberCompare:
        if (!v.isNumber())
            return false;
        return compareOrder(threeWay(v.toNumber(), n.number), n.op);
    case K::DateCompare: {
        QDate d = v.toDate();
        if (!d.isValid() || !n.from.isValid())
            return false;
        return compareOrder(threeWay(d, n.from), n.op);
    }
    // Both ends belong to the range, and an invalid bound matches nothing instead of leaving that
    // side open.
    case K::DateBetween: {
        QDate d = v.toDate();
        return d.isValid() && n.from.isValid() && n.to.isValid() && n.from <= d && d <= n.to;
    }
    case K::IsTrue:
        return v.toBool();
    default:
        return false;
    }
}

// Keeps pointers to the reader and the collation, so both must outlive the predicate; the
// condition itself is copied into the nodes.
RecordPredicate::RecordPredicate(const Condition& c, const DbfReader& reader,
                                 const Collation& collation)
    : reader_(&reader), collation_(&collation) {
    root_ =
        resolveCondition(c, [&reader](const QString& name) { return reader.requireField(name); });
    // Prepare the byte-level fast paths.
    std::function<void(PredicateNode&)> prepare = [&](PredicateNode& n) {
        for (auto& p : n.parts)
            prepare(p);
        if (n.field < 0)
            return;
        const DbfField& f = reader.field(n.field);
        // Where a field has a null or length bit, its bytes alone do not settle its value, so it
        // is left to the decoding path.
        bool plain = f.nullBit < 0 && f.varLengthBit < 0;
        using K = Condition::Kind;
        // Equal can share the prefix test because matchesValue treats it as one.
        if (plain && f.letter == 'C' && !f.binary &&
            (n.kind == K::TextStartsWith || (n.kind == K::TextCompare && n.op == Compare::Equal))) {
            auto enc = reader.codePage().encode(n.text);
            // Text that the code page cannot encode, or of 6 bytes for a field of 4, is settled
            // here once. The length test also keeps the later memcmp inside the field.
            if (!enc || enc->size() > f.length) {
                n.raw = PredicateNode::Raw::Never; // no stored text can begin with it
            } else {
                n.raw = PredicateNode::Raw::Prefix;
                n.bytes = *enc;
            }
        } else if (plain && f.letter == 'D' && n.kind == K::DateBetween) {
            if (!n.from.isValid() || !n.to.isValid()) {
                n.raw = PredicateNode::Raw::Never;
            } else {
                n.raw = PredicateNode::Raw::Dates;
                putYmd(n.low, n.from);
                putYmd(n.high, n.to);
                n.hasLow = n.hasHigh = true;
            }
        } else if (plain && f.letter == 'D' && n.kind == K::DateCompare &&
                   n.op != Compare::NotEqual) {
            if (!n.from.isValid()) {
                n.raw = PredicateNode::Raw::Never;
            } else {
                n.raw = PredicateNode::Raw::Dates;
                char ymd[8];
                putYmd(ymd, n.from);
                // Each operator becomes a range: Less than 1 March 2024 sets only high, to
                // 20240301, and excludes it, while Equal sets both bounds to the same day.
                switch (n.op) {
                case Compare::Equal:
                    std::memcpy(n.low, ymd, 8);
                    std::memcpy(n.high, ymd, 8);
                    n.hasLow = n.hasHigh = true;
                    break;
                case Compare::Less:
                case Compare::LessEqual:
                    std::memcpy(n.high, ymd, 8);
                    n.hasHigh = true;
                    n.highInclusive = n.op == Compare::LessEqual;
                    break;
                default:
                    std::memcpy(n.low, ymd, 8);
                    n.hasLow = true;
                    n.lowInclusive = n.op == Compare::GreaterEqual;
                    break;
                }
            }
        }
    };
    prepare(root_);
    // Copied after prepare, so that rest_ carries the byte tests too, and before takeGate, which
    // removes a part from it.
    rest_ = root_;
    takeGate();
}

void RecordPredicate::takeGate() {
    using K = Condition::Kind;
    auto isGate = [](const PredicateNode& n) {
        return n.raw == PredicateNode::Raw::Dates &&
               (n.kind == K::DateBetween || n.kind == K::DateCompare);
    };
    auto open = [&](const PredicateNode& n) {
        gate_.offset = reader_->field(n.field).offset;
        // The gate holds included bounds only, so an excluded one moves by 1 in the last byte.
        // Greater than 20240131 starts at 20240132; the result need not be a date or even digits,
        // as it only has to fall between neighbouring digit strings.
        if (n.hasLow)
            gate_.low = orderedBytes(n.low) + (n.lowInclusive ? 0 : 1);
        if (n.hasHigh)
            gate_.high = orderedBytes(n.high) - (n.highInclusive ? 0 : 1);
    };
    // The range is the whole condition: rest_ becomes Always, and a record the gate admits is kept
    // without a call to eval.
    if (isGate(root_)) {
        open(root_);
        rest_ = PredicateNode{};
        return;
    }
    // Under Or or Not a record outside the range may still be kept, so no gate can be taken from
    // there.
    if (root_.kind != K::And)
        return;
    // The first date range of a conjunction; the parts before it must be free to be tested
    // after it instead.
    for (size_t i = 0; i < root_.parts.size(); ++i) {
        if (isGate(root_.parts[i])) {
            open(root_.parts[i]);
            // rest_ is still an unchanged copy of root_, so the same index names the same part.
            // From a prefix, a date range and a number test, the prefix and the number test
            // remain; a second date range would stay here as well.
            rest_.parts.erase(rest_.parts.begin() + static_cast<std::ptrdiff_t>(i));
            if (rest_.parts.empty())
                rest_ = PredicateNode{};
            return;
        }
        // The search ends at the first part that has to be decoded: its errors must still come up
        // for records that the date range would turn away.
        if (!onlyStoredBytes(root_.parts[i]))
            return;
    }
}

// Walks root_ and not rest_, so the answer covers the full condition. A null test on a memo field
// counts as well, since it has no byte test.
bool RecordPredicate::readsMemo() const {
    std::function<bool(const PredicateNode&)> reads = [&](const PredicateNode& n) {
        if (n.field >= 0 && n.raw == PredicateNode::Raw::None &&
            reader_->field(n.field).letter == 'M')
            return true;
        return std::any_of(n.parts.begin(), n.parts.end(), reads);
    };
    return reads(root_);
}

// Parts are tested in order and the walk stops at the first that decides. An And without parts is
// true, an Or without parts false; Not looks at its first part and must have one.
bool RecordPredicate::eval(const PredicateNode& n, const char* record) const {
    using K = Condition::Kind;
    switch (n.kind) {
    case K::Always:
        return true;
    case K::And:
        for (const auto& p : n.parts) {
            if (!eval(p, record))
                return false;
        }
        return true;
    case K::Or:
        for (const auto& p : n.parts) {
            if (eval(p, record))
                return true;
        }
        return false;
    case K::Not:
        return !eval(n.parts.front(), record);
    default:
        break;
    }
    switch (n.raw) {
    case PredicateNode::Raw::Never:
        return false;
    case PredicateNode::Raw::Prefix: {
        const char* p = record + reader_->field(n.field).offset;
        return std::memcmp(p, n.bytes.constData(), static_cast<size_t>(n.bytes.size())) == 0;
    }
    case PredicateNode::Raw::Dates: {
        const std::uint64_t v = orderedBytes(record + reader_->field(n.field).offset);
        // Blank or zero dates fail here, just as a null value fails in matchesValue.
        if (!eightDigits(v))
            return false;
        if (n.hasLow) {
            const std::uint64_t low = orderedBytes(n.low);
            if (v < low || (v == low && !n.lowInclusive))
                return false;
        }
        if (n.hasHigh) {
            const std::uint64_t high = orderedBytes(n.high);
            if (v > high || (v == high && !n.highInclusive))
                return false;
        }
        // Being in range as digits is not enough: 20230229 lies between 20230201 and 20230301 but
        // is no day of the calendar.
        return isStoredDate(v, record + reader_->field(n.field).offset);
    }
    case PredicateNode::Raw::None:
        break;
    }
    return matchesValue(n, reader_->value(record, n.field), *collation_);
}

// Column positions are looked up once, here, and the table is kept by pointer: it must outlive the
// predicate and keep its columns in place.
RowPredicate::RowPredicate(const Condition& c, const WorkTable& table, const Collation& collation)
    : table_(&table), collation_(&collation) {
    root_ =
        resolveCondition(c, [&table](const QString& name) { return table.requireColumn(name); });
}

// Follows the same rules for And, Or and Not as RecordPredicate::eval, but ignores raw, as those
// tests apply to the layout of a DBF record.
bool evaluateRow(const PredicateNode& n, const WorkTable& table, int row,
                 const Collation& collation) {
    using K = Condition::Kind;
    switch (n.kind) {
    case K::Always:
        return true;
    case K::And:
        for (const auto& p : n.parts) {
            if (!evaluateRow(p, table, row, collation))
                return false;
        }
        return true;
    case K::Or:
        for (const auto& p : n.parts) {
            if (evaluateRow(p, table, row, collation))
                return true;
        }
        return false;
    case K::Not:
        return !evaluateRow(n.parts.front(), table, row, collation);
    default:
        return matchesValue(n, table.value(row, n.field), collation);
    }
}

} // namespace table
