#include "listings/query/distinct.h"

#include "listings/sort_in_stretches.h"
#include "platform/table/field_decode.h"
#include "platform/table/in_stretches.h"

#include <algorithm>
#include <bit>
#include <optional>

namespace listings::querying {

namespace {

// Rows of one group compared one by one before a set is made for them.
constexpr size_t kGroupScan = 32;

// Whether no two of the hashes are equal; sorts them.
bool noneRepeats(std::vector<std::uint64_t>& hashes) {
    sortInStretches(hashes, std::less<>(),
                    hashes.size() < static_cast<size_t>(kStretchedFrom) ? 1 : workers());
    return std::adjacent_find(hashes.begin(), hashes.end()) == hashes.end();
}

// The hash of each copied row's values in the listing's columns of its table, on several
// threads. Memo columns only with `memos`: they are read through the reader's one memo file,
// on one thread. Rows joined to no key are left out with `joinedOnly` (hash 0). Nothing when a
// row that counts was not kept.
std::optional<std::vector<std::uint64_t>> rowHashes(const Plan& plan, const Copies& copies,
                                                    TableId t, bool memos, bool joinedOnly) {
    const PlannedTable& s = plan.table(t);
    const Copy& copy = copies.of(t);
    std::vector<int> fields;
    bool memo = false;
    for (const Resolved& c : plan.columns) {
        if (c.table != t)
            continue;
        const bool isMemo = s.reader->field(c.field).letter == 'M';
        if (isMemo && !memos)
            continue;
        memo = memo || isMemo;
        fields.push_back(c.field);
    }
    std::vector<std::uint64_t> hashes(copy.rows.size(), 0);
    const auto count = static_cast<std::int64_t>(copy.rows.size());
    const int stretches = memo || count < kStretchedFrom ? 1 : workers();
    std::vector<unsigned char> unkept(static_cast<size_t>(stretches), 0);
    table::inStretches(stretches, count, [&](int w, std::int64_t first, std::int64_t end) {
        std::string key;
        for (std::int64_t i = first; i < end; ++i) {
            const MemoryRow& r = copy.rows[static_cast<size_t>(i)];
            if ((joinedOnly && r.join < 0) || fields.empty())
                continue;
            if (r.kept < 0) {
                unkept[static_cast<size_t>(w)] = 1;
                return;
            }
            key.clear();
            const char* record = copy.records.at(r.kept);
            for (int f : fields)
                appendValueKey(*s.reader, f, record, key);
            hashes[static_cast<size_t>(i)] = KeySet::hashOf(key);
        }
    });
    if (std::find(unkept.begin(), unkept.end(), 1) != unkept.end())
        return std::nullopt;
    return hashes;
}

// Whether the listing shows a memo field of the table.
bool showsMemo(const Plan& plan, TableId t) {
    return std::any_of(plan.columns.begin(), plan.columns.end(), [&](const Resolved& c) {
        return c.table == t && plan.table(t).reader->field(c.field).letter == 'M';
    });
}

// Whether no two copied rows of the table show the same values in the listing's columns (nor
// one the values of a missing row, with `withMissing`). Equal hashes count as equal values,
// so a true answer is certain. The columns but the memos are tried first: rows they tell
// apart differ whatever their memos hold.
bool partsDiffer(const Plan& plan, const Copies& copies, TableId t, bool withMissing) {
    if (!plan.table(t).listed)
        return copies.of(t).rows.size() + (withMissing ? 1 : 0) <= 1;
    for (const bool memos : {false, true}) {
        auto hashes = rowHashes(plan, copies, t, memos, false);
        if (!hashes)
            return false;
        if (withMissing) {
            std::string key;
            for (const Resolved& c : plan.columns) {
                if (c.table == t && (memos || plan.table(t).reader->field(c.field).letter != 'M'))
                    key += 'n';
            }
            hashes->push_back(KeySet::hashOf(key));
        }
        if (noneRepeats(*hashes))
            return true;
        if (!showsMemo(plan, t))
            return false;
    }
    return false;
}

// Whether no two copied rows of a table hanging off the policies that join the same key show
// the same values in the listing's columns. Equal hashes count as equal values, and so do
// equal mixes of a key's number with a hash: a true answer is certain.
bool groupsDiffer(const Plan& plan, const Copies& copies, TableId t) {
    const MemoryRows& rows = copies.of(t).rows;
    for (const bool memos : {false, true}) {
        auto hashes = rowHashes(plan, copies, t, memos, true);
        if (!hashes)
            return false;
        // Each joined row's key number stirred into the hash of its values, in place: the
        // largest tables have millions of rows.
        size_t kept = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].join < 0)
                continue;
            const std::uint64_t h = plan.table(t).listed ? (*hashes)[i] : 0;
            (*hashes)[kept++] =
                h ^ KeySet::hashOf(std::string_view(reinterpret_cast<const char*>(&rows[i].join),
                                                    sizeof rows[i].join));
        }
        hashes->resize(kept);
        if (noneRepeats(*hashes))
            return true;
        if (!showsMemo(plan, t))
            return false;
    }
    return false;
}

// Within one client-policy pair the rows are the combinations of its child rows, one of each
// joined table (or none): when the rows of each table that share a key all show different
// values, so do the combinations, and no row of the pair repeats another. The tables where
// they may not.
std::vector<TableId> repeatingChildren(const Plan& plan, const Copies& copies) {
    std::vector<TableId> repeating;
    for (TableId t : kPolicyPartners) {
        if (plan.table(t).used && !groupsDiffer(plan, copies, t))
            repeating.push_back(t);
    }
    return repeating;
}

// Rows of two client-policy pairs differ when the clients show different values, and the
// policies too (a client ordered by its first policy alone has one pair).
bool pairsDiffer(const Plan& plan, const Copies& copies) {
    return partsDiffer(plan, copies, Kl, false) &&
           (plan.orderOnly || partsDiffer(plan, copies, Pol, !plan.table(Pol).inner));
}

// Marks the rows of one group that repeat an earlier row of it: the keys of the group's first
// rows of their values kept, in a set once there are many of them.
class GroupMarks {
public:
    // `keyOf(row, key)` appends the key of a copied row. Whether a row of the group repeats.
    template <class KeyOf>
    bool mark(const std::uint32_t* row, const std::uint32_t* end, const KeyOf& keyOf,
              std::vector<unsigned char>& firsts) {
        distinct_ = 0;
        set_.reset();
        bool repeats = false;
        for (; row != end; ++row) {
            key_.clear();
            keyOf(*row, key_);
            if (!isNew()) {
                firsts[*row] = 0;
                repeats = true;
            }
        }
        return repeats;
    }

private:
    bool isNew() {
        if (set_)
            return set_->insert(key_);
        for (size_t i = 0; i < distinct_; ++i) {
            if (keys_[i] == key_)
                return false;
        }
        if (distinct_ == kGroupScan) {
            set_.emplace();
            for (size_t i = 0; i < distinct_; ++i)
                set_->insert(keys_[i]);
            return set_->insert(key_);
        }
        if (keys_.size() == distinct_)
            keys_.emplace_back();
        keys_[distinct_++].assign(key_);
        return true;
    }

    std::vector<std::string> keys_;
    size_t distinct_ = 0;
    std::optional<KeySet> set_;
    std::string key_;
};

// For each copied row of a table hanging off the policies: 1 when no row before it in its
// group (the rows joining one key, in record order) shows the same values in the listing's
// columns; a table the listing does not show has none but the first of each group. The
// columns but the memos are compared on several threads; the groups where they find a repeat
// are then compared with their memos too, on one thread, as the memo file is read through
// the table's one reader.
std::vector<unsigned char> firstsOfValues(const Plan& plan, const Copies& copies, TableId t,
                                          const Groups& groups) {
    const PlannedTable& s = plan.table(t);
    const MemoryRows& rows = copies.of(t).rows;
    const KeptRecords& records = copies.of(t).records;
    std::vector<int> fields, memos;
    for (const Resolved& c : plan.columns) {
        if (c.table == t && s.listed)
            (s.reader->field(c.field).letter == 'M' ? memos : fields).push_back(c.field);
    }
    auto keysOf = [&](const std::vector<int>& of) {
        return [&rows, &records, &s, &of](std::uint32_t row, std::string& key) {
            const std::int32_t kept = rows[row].kept;
            if (kept < 0) {
                key.append(of.size(), 'n'); // as a row without a record: every value Null
                return;
            }
            const char* record = records.at(kept);
            for (int f : of)
                appendValueKey(*s.reader, f, record, key);
        };
    };
    std::vector<unsigned char> firsts(rows.size(), 1);
    const auto keys = static_cast<std::int64_t>(groups.keys());
    const int stretches = rows.size() < static_cast<size_t>(kStretchedFrom) ? 1 : workers();
    std::vector<std::vector<std::int64_t>> repeating(static_cast<size_t>(stretches));
    table::inStretches(stretches, keys, [&](int w, std::int64_t from, std::int64_t to) {
        GroupMarks marks;
        const auto keyOf = keysOf(fields);
        for (std::int64_t k = from; k < to; ++k) {
            auto [first, last] = groups.of(k);
            if (last - first > 1 && marks.mark(first, last, keyOf, firsts) && !memos.empty())
                repeating[static_cast<size_t>(w)].push_back(k);
        }
    });
    if (memos.empty())
        return firsts;
    std::vector<int> all = fields;
    all.insert(all.end(), memos.begin(), memos.end());
    const auto keyOf = keysOf(all);
    GroupMarks marks;
    for (const std::vector<std::int64_t>& stretch : repeating) {
        for (std::int64_t k : stretch) {
            auto [first, last] = groups.of(k);
            for (const std::uint32_t* row = first; row != last; ++row)
                firsts[*row] = 1;
            marks.mark(first, last, keyOf, firsts);
        }
    }
    return firsts;
}

} // namespace

void appendValueKey(const table::DbfReader& reader, int field, const char* record,
                    std::string& key) {
    const table::DbfField& f = reader.field(field);
    if (table::isNullInRecord(reader.layout(), f, record)) {
        key += 'n';
        return;
    }
    std::string_view raw = reader.raw(record, field);
    auto text = [&](std::string_view t) {
        const auto n = static_cast<std::uint32_t>(t.size());
        key += 't';
        key.append(reinterpret_cast<const char*>(&n), sizeof n);
        key += t;
    };
    auto number = [&](double d) {
        if (d == 0)
            d = 0; // -0 and 0 are one value
        key += 'd';
        key.append(reinterpret_cast<const char*>(&d), sizeof d);
    };
    switch (f.letter) {
    case 'C':
        text(raw);
        return;
    case 'N':
    case 'F':
        number(table::storedAmount(raw, f.decimals).value_or(0.0));
        return;
    case 'D': {
        QDate d = table::parseStoredDate(raw);
        text(d.isValid() ? raw.substr(0, 8) : std::string_view());
        return;
    }
    default:
        break;
    }
    const table::Value v = reader.value(record, field);
    switch (v.kind()) {
    case table::Value::Kind::Null:
        key += 'n';
        return;
    case table::Value::Kind::Number:
        number(v.toNumber());
        return;
    case table::Value::Kind::Logical:
        key += v.toBool() ? 'T' : 'F';
        return;
    default: {
        QByteArray u = v.isDate() ? v.toDate().toString(Qt::ISODate).toUtf8()
                       : v.kind() == table::Value::Kind::DateTime
                           ? v.toDateTime().toString(Qt::ISODateWithMs).toUtf8()
                           : v.toText().toUtf8();
        text(std::string_view(u.constData(), static_cast<size_t>(u.size())));
        return;
    }
    }
}

Distinctness distinctnessOf(const Plan& plan, const Copies& copies) {
    Distinctness d;
    d.byPair = pairsDiffer(plan, copies);
    if (d.byPair)
        d.repeating = repeatingChildren(plan, copies);
    d.allDistinct = d.byPair && d.repeating.empty();
    return d;
}

DistinctRows::ValueClasses DistinctRows::valueClasses(const Plan& plan, const Copies& copies,
                                                      TableId t) {
    const PlannedTable& s = plan.table(t);
    const KeptRecords& records = copies.of(t).records;
    std::vector<int> fields;
    bool memo = false; // read through the reader's one memo file: on one thread
    for (const Resolved& c : plan.columns) {
        if (c.table == t) {
            fields.push_back(c.field);
            memo = memo || s.reader->field(c.field).letter == 'M';
        }
    }
    const std::int64_t count = records.count();
    const int stretches = memo || count < kStretchedFrom ? 1 : workers();
    std::vector<KeyList> keys(static_cast<size_t>(stretches));
    table::inStretches(stretches, count, [&](int w, std::int64_t first, std::int64_t end) {
        std::string key;
        for (std::int64_t i = first; i < end; ++i) {
            key.clear();
            const char* record = records.at(i);
            for (int f : fields)
                appendValueKey(*s.reader, f, record, key);
            keys[static_cast<size_t>(w)].push(key);
        }
    });
    // The key a missing record gives, as the rows' keys are made: 'n' for each column.
    keys.back().push(std::string(fields.size(), 'n'));
    ValueClasses classes;
    classes.count = KeySet::numberAll(keys, classes.ofKept, workers());
    classes.missing = classes.ofKept.back();
    classes.ofKept.pop_back();
    return classes;
}

DistinctRows::DistinctRows(const Plan& plan, const Copies& copies, const Grouped* grouped,
                           Distinctness distinctness)
    : plan_(plan), byPair_(distinctness.byPair && grouped) {
    if (byPair_) {
        const std::vector<TableId>& repeating = distinctness.repeating;
        for (size_t c = 0; c < grouped->partners.size(); ++c) {
            const TableId t = grouped->partners[c];
            firsts_.push_back(std::find(repeating.begin(), repeating.end(), t) == repeating.end()
                                  ? std::vector<unsigned char>()
                                  : firstsOfValues(plan, copies, t, grouped->ofPartners[c]));
        }
        return;
    }
    int bits = 0;
    for (TableId t : plan.shown) {
        classes_.push_back(valueClasses(plan, copies, t));
        shifts_.push_back(bits);
        bits += std::bit_width(classes_.back().count);
    }
    if (bits > 64)
        shifts_.clear();
}

bool DistinctRows::fresh(const std::int64_t* kept, const std::int64_t* children) {
    if (byPair_) {
        // Rows of different pairs differ; a row of a pair repeats an earlier one of it exactly
        // when a child row repeats an earlier one of its group: those earlier rows of the same
        // values make a row equal to it, and one that comes before it, as the rows of each
        // group are combined in their order, the first table varying slowest.
        for (size_t c = 0; c < firsts_.size(); ++c) {
            const std::vector<unsigned char>& firsts = firsts_[c];
            if (!firsts.empty() && children[c] >= 0 && !firsts[static_cast<size_t>(children[c])])
                return false;
        }
        return true;
    }
    const size_t shown = plan_.shown.size();
    if (!shifts_.empty()) {
        std::uint64_t n = 0;
        for (size_t i = 0; i < shown; ++i)
            n |= static_cast<std::uint64_t>(classOf(i, kept[i])) << shifts_[i];
        return seenNumbers_.insert(n);
    }
    key_.clear();
    for (size_t i = 0; i < shown; ++i) {
        const std::uint32_t c = classOf(i, kept[i]);
        key_.append(reinterpret_cast<const char*>(&c), sizeof c);
    }
    return seen_.insert(key_);
}

} // namespace listings::querying
