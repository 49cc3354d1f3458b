// Distinct rows: whether rows can repeat, and the numbers that tell the listed values apart.

#include "listings/listing_query_internal.h"
#include "listings/sort_in_stretches.h"
#include "platform/table/field_decode.h"
#include "platform/table/in_stretches.h"

namespace listings::querying {

namespace {

// Whether no two of the hashes are equal; sorts them.
bool noneRepeats(std::vector<std::uint64_t>& hashes) {
    sortInStretches(hashes, std::less<>(),
                    hashes.size() < static_cast<size_t>(kStretchedFrom) ? 1 : workers());
    return std::adjacent_find(hashes.begin(), hashes.end()) == hashes.end();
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

// The hash of each copied row's values in the listing's columns of its table, on several
// threads. Memo columns only with `memos`: they are read through the reader's one memo file,
// on one thread. Rows joined to no key are left out with `joinedOnly` (hash 0). Nothing when a
// row that counts was not kept.
std::optional<std::vector<std::uint64_t>> Query::rowHashes(TableId t, bool memos,
                                                           bool joinedOnly) const {
    const Source& s = sources_[t];
    std::vector<int> fields;
    bool memo = false;
    for (const Resolved& c : columns_) {
        if (c.table != t)
            continue;
        const bool isMemo = s.reader->field(c.field).letter == 'M';
        if (isMemo && !memos)
            continue;
        memo = memo || isMemo;
        fields.push_back(c.field);
    }
    std::vector<std::uint64_t> hashes(s.rows.size(), 0);
    const auto count = static_cast<std::int64_t>(s.rows.size());
    const int stretches = memo || count < kStretchedFrom ? 1 : workers();
    std::vector<unsigned char> unkept(static_cast<size_t>(stretches), 0);
    table::inStretches(stretches, count, [&](int w, std::int64_t first, std::int64_t end) {
        std::string key;
        for (std::int64_t i = first; i < end; ++i) {
            const MemoryRow& r = s.rows[static_cast<size_t>(i)];
            if ((joinedOnly && r.join < 0) || fields.empty())
                continue;
            if (r.kept < 0) {
                unkept[static_cast<size_t>(w)] = 1;
                return;
            }
            key.clear();
            const char* record = s.records.at(r.kept);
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
bool Query::showsMemo(TableId t) const {
    return std::any_of(columns_.begin(), columns_.end(), [&](const Resolved& c) {
        return c.table == t && sources_[t].reader->field(c.field).letter == 'M';
    });
}

// Whether no two copied rows of the table show the same values in the listing's columns (nor
// one the values of a missing row, with `withMissing`). Equal hashes count as equal values,
// so a true answer is certain. The columns but the memos are tried first: rows they tell
// apart differ whatever their memos hold.
bool Query::partsDiffer(TableId t, bool withMissing) const {
    const Source& s = sources_[t];
    if (!s.keepsRecords)
        return s.rows.size() + (withMissing ? 1 : 0) <= 1;
    for (const bool memos : {false, true}) {
        auto hashes = rowHashes(t, memos, false);
        if (!hashes)
            return false;
        if (withMissing) {
            std::string key;
            for (const Resolved& c : columns_) {
                if (c.table == t && (memos || sources_[t].reader->field(c.field).letter != 'M'))
                    key += 'n';
            }
            hashes->push_back(KeySet::hashOf(key));
        }
        if (noneRepeats(*hashes))
            return true;
        if (!showsMemo(t))
            return false;
    }
    return false;
}

// Whether no two copied rows of a table hanging off the policies that join the same key show
// the same values in the listing's columns. Equal hashes count as equal values, and so do
// equal mixes of a key's number with a hash: a true answer is certain.
bool Query::groupsDiffer(TableId t) const {
    const Source& s = sources_[t];
    for (const bool memos : {false, true}) {
        auto hashes = rowHashes(t, memos, true);
        if (!hashes)
            return false;
        // Each joined row's key number stirred into the hash of its values, in place: the
        // largest tables have millions of rows.
        size_t kept = 0;
        for (size_t i = 0; i < s.rows.size(); ++i) {
            if (s.rows[i].join < 0)
                continue;
            const std::uint64_t h = s.keepsRecords ? (*hashes)[i] : 0;
            (*hashes)[kept++] =
                h ^ KeySet::hashOf(std::string_view(reinterpret_cast<const char*>(&s.rows[i].join),
                                                    sizeof s.rows[i].join));
        }
        hashes->resize(kept);
        if (noneRepeats(*hashes))
            return true;
        if (!showsMemo(t))
            return false;
    }
    return false;
}

// Within one client-policy pair the rows are the combinations of its child rows, one of each
// joined table (or none): when the rows of each table that share a key all show different
// values, so do the combinations, and no row of the pair repeats another.
bool Query::childRowsDiffer() const {
    for (TableId t : {Poj, Obiekty, Agen, Rata, Wsp, Znizki}) {
        if (sources_[t].used && !groupsDiffer(t))
            return false;
    }
    return true;
}

Query::ValueClasses Query::valueClasses(TableId t) const {
    const Source& s = sources_[t];
    std::vector<int> fields;
    bool memo = false; // read through the reader's one memo file: on one thread
    for (const Resolved& c : columns_) {
        if (c.table == t) {
            fields.push_back(c.field);
            memo = memo || s.reader->field(c.field).letter == 'M';
        }
    }
    const std::int64_t count = s.records.count();
    const int stretches = memo || count < kStretchedFrom ? 1 : workers();
    std::vector<KeyList> keys(static_cast<size_t>(stretches));
    table::inStretches(stretches, count, [&](int w, std::int64_t first, std::int64_t end) {
        std::string key;
        for (std::int64_t i = first; i < end; ++i) {
            key.clear();
            const char* record = s.records.at(i);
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

// Rows of two client-policy pairs differ when the clients show different values, and the
// policies too (a client ordered by its first policy alone has one pair).
bool Query::pairsDiffer() const {
    return partsDiffer(Kl, false) && (orderOnly_ || partsDiffer(Pol, !inner_[Pol]));
}

} // namespace listings::querying
