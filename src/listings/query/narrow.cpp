/*
 * Builds key sets from the tables joined without unmatched rows, then tests the policies against
 * them. The policy children come first, each pass keeping only policy numbers left by the one
 * before, then the agents. The policies' pass must be last, since policyFits reads both sets; it
 * marks each fitting record and gathers the clients' keys.
 */
#include "listings/query/narrow.h"

namespace listings::querying {

namespace {

// The keys keyOf gives for the table's records, found on several threads and added to the set
// afterwards (the order of a set's additions does not matter to the narrowing).
template <class Key>
void collectKeys(const Plan& plan, TableId table, KeySet& into, Key&& keyOf) {
    const PlannedTable& s = plan.table(table);
    const int stretches = stretchesOf(*s.reader, s.fields);
    // One list for each stretch, so the threads share no container while scanning; the set is
    // filled only after the scans.
    std::vector<KeyList> keys(static_cast<size_t>(stretches));
    table::inStretches(stretches, s.reader->recordCount(),
                       [&](int w, std::int64_t first, std::int64_t end) {
                           RowReader row(plan, table);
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

} // namespace

Narrowing narrow(const Plan& plan) {
    Narrowing n;
    for (TableId t : kByPolicyNumber) {
        if (!plan.table(t).inner)
            continue;
        // Kept apart from n.requiredPolicies, which the scanning threads read during the pass. If
        // the first table gives A and B and the second has B and C, only B remains. A table with
        // no passing row leaves an empty set, which refuses every policy, unlike an absent one,
        // which asks nothing.
        KeySet found;
        collectKeys(plan, t, found,
                    [&](RowReader& row, std::int64_t, const char* record,
                        Cell& cell) -> std::optional<std::string_view> {
                        if (!row.passesFilters(record))
                            return std::nullopt;
                        std::string_view key = joinKey(plan, t, row.cells(), record, cell);
                        if (n.requiredPolicies && !n.requiredPolicies->contains(key))
                            return std::nullopt;
                        return key;
                    });
        n.requiredPolicies = std::move(found);
    }
    if (plan.table(Agen).inner) {
        RowReader row(plan, Agen);
        Cell scratch;
        n.requiredAgents.emplace();
        plan.table(Agen).reader->scan([&](const table::RecordRef& rec) {
            if (row.passesFilters(rec.data))
                n.requiredAgents->insert(joinKey(plan, Agen, row.cells(), rec.data, scratch));
        });
    }
    if (plan.table(Pol).inner) {
        const PlannedTable& s = plan.table(Pol);
        n.policyHolders.emplace();
        // One byte a record, so threads can mark different records without sharing an element, as
        // packed bits would.
        n.policyFit.assign(static_cast<size_t>(s.reader->recordCount()), 0);
        collectKeys(plan, Pol, *n.policyHolders,
                    [&](RowReader& row, std::int64_t index, const char* record,
                        Cell&) -> std::optional<std::string_view> {
                        if (!policyFits(plan, n, row, record))
                            return std::nullopt;
                        n.policyFit[static_cast<size_t>(index)] = 1;
                        return row.cells().key(plan.keys.polClient, record);
                    });
    }
    return n;
}

bool policyFits(const Plan& plan, const Narrowing& n, RowReader& row, const char* record) {
    if (!row.passesFilters(record))
        return false;
    if (n.requiredPolicies &&
        !n.requiredPolicies->contains(row.cells().key(plan.keys.polNumber, record)))
        return false;
    // The agent's code is read with textKey, because agents join on decoded names even when the
    // other keys are compared as stored.
    if (n.requiredAgents &&
        !n.requiredAgents->contains(row.cells().textKey(plan.keys.polAgent, record)))
        return false;
    return true;
}

} // namespace listings::querying
