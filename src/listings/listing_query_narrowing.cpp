// Which records the copies take: the tables joined without unmatched rows narrow the others
// first, then each record is judged by its filters and its partner.

#include "listings/listing_query_internal.h"

namespace listings::querying {

namespace {

// The first n characters of UTF-8 text.
std::string_view leftChars(std::string_view utf8, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < utf8.size(); ++k) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            ++i;
    }
    return utf8.substr(0, i);
}

std::string_view trimEnd(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string_view Query::joinKey(TableId id, const CellReader& cells, const char* record,
                                Cell& scratch) const {
    switch (id) {
    case Kl:
        return cells.key(klKey_, record);
    case Pol:
        return cells.key(polClient_, record);
    case Agen:
        cells.read(agenName_, record, scratch);
        return trimEnd(leftChars(scratch.text, 2));
    default:
        return cells.key(childKey_[static_cast<size_t>(id)], record);
    }
}

// The keys keyOf gives for the table's records, found on several threads and added to the set
// afterwards (the order of a set's additions does not matter to the narrowing).
template <class Key>
void Query::collectKeys(const Source& s, KeySet& into, Key&& keyOf) const {
    const int stretches = stretchesOf(s);
    std::vector<KeyList> keys(static_cast<size_t>(stretches));
    inStretches(s.reader->recordCount(), stretches,
                [&](int w, std::int64_t first, std::int64_t end) {
                    RowReader row(s, criteria_, storedKeys_);
                    Cell scratch;
                    KeyList& out = keys[static_cast<size_t>(w)];
                    s.reader->scanRange(first, end, [&](const table::RecordRef& rec) {
                        if (auto key = keyOf(row, rec.index, rec.data, scratch))
                            out.push(*key);
                    });
                });
    for (KeyList& k : keys) {
        into.addAll(k);
        k = KeyList();
    }
}

// Tables joined without keeping unmatched rows narrow the others before anything is copied:
// a policy is listed only with a match in each such child table and such an agent, and a
// client only with such a policy. Each narrowing pass reads the table's own filters only.
void Query::narrow() {
    Cell scratch;
    auto passes = [&](const Source& s) {
        return [this, &s](const CondNode& n, const std::vector<Cell>& cells) {
            return this->passes(n, cells, s);
        };
    };
    for (TableId t : {Poj, Obiekty, Rata, Wsp, Znizki}) {
        if (!inner_[t])
            continue;
        const Source& s = src(t);
        KeySet found;
        collectKeys(s, found,
                    [&](RowReader& row, std::int64_t, const char* record,
                        Cell& cell) -> std::optional<std::string_view> {
                        if (!row.passesFilters(record, passes(s)))
                            return std::nullopt;
                        std::string_view key = joinKey(t, row.cells(), record, cell);
                        if (requiredPolicies_ && !requiredPolicies_->contains(key))
                            return std::nullopt;
                        return key;
                    });
        requiredPolicies_ = std::move(found);
    }
    if (inner_[Agen]) {
        const Source& s = src(Agen);
        RowReader row(s, criteria_, storedKeys_);
        requiredAgents_.emplace();
        s.reader->scan([&](const table::RecordRef& rec) {
            if (row.passesFilters(rec.data, passes(s)))
                requiredAgents_->insert(joinKey(Agen, row.cells(), rec.data, scratch));
        });
    }
    if (inner_[Pol]) {
        const Source& s = src(Pol);
        policyHolders_.emplace();
        policyFit_.assign(static_cast<size_t>(s.reader->recordCount()), 0);
        collectKeys(s, *policyHolders_,
                    [&](RowReader& row, std::int64_t index, const char* record,
                        Cell&) -> std::optional<std::string_view> {
                        if (!policyFits(row, record))
                            return std::nullopt;
                        policyFit_[static_cast<size_t>(index)] = 1;
                        return row.cells().key(polClient_, record);
                    });
    }
}

bool Query::policyFits(RowReader& row, const char* record) const {
    const Source& s = sources_[Pol];
    if (!row.passesFilters(record, [this, &s](const CondNode& n, const std::vector<Cell>& c) {
            return passes(n, c, s);
        }))
        return false;
    if (requiredPolicies_ && !requiredPolicies_->contains(row.cells().key(polNumber_, record)))
        return false;
    if (requiredAgents_ && !requiredAgents_->contains(row.cells().textKey(polAgent_, record)))
        return false;
    return true;
}

// Whether the copy takes the record: it passes the table's filters and has a partner the
// listing can use (a fitting policy for a client, a listed client for a policy, a listed
// policy for a row hanging off one).
// Gives the number of the partner's key (-1 for a client or an agent) when it does.
std::optional<std::int64_t> Query::takes(const Source& s, RowReader& row, std::int64_t index,
                                         const char* record, Cell& scratch) const {
    const TableId id = s.id;
    if (id == Pol) {
        // The narrowing has judged every policy already.
        if (!policyFit_.empty() ? policyFit_[static_cast<size_t>(index)] == 0
                                : !policyFits(row, record))
            return std::nullopt;
    } else if (!row.passesFilters(record,
                                  [this, &s](const CondNode& n, const std::vector<Cell>& cells) {
                                      return passes(n, cells, s);
                                  })) {
        return std::nullopt;
    }
    const std::string_view key = joinKey(id, row.cells(), record, scratch);
    std::int64_t partner = -1;
    if (id == Kl) {
        if (policyHolders_ && !policyHolders_->contains(key))
            return std::nullopt;
        return partner;
    }
    if (id == Pol)
        partner = inMemory_ ? clientNumbers_.idOf(key) : clients_.idOf(key);
    else if (isPolicyChild(id))
        partner = inMemory_ ? policyNumbers_.idOf(key) : policies_.idOf(key);
    else
        return partner;
    if (partner < 0)
        return std::nullopt;
    return partner;
}

} // namespace listings::querying
