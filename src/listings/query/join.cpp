/*
 * Joins copied client, policy and child rows in memory by key numbers, with no lookup by value.
 * Rows are first bucketed by key into index lists, then each policy is paired with the clients of
 * its key, and finally each pair is expanded into every combination of its child rows and handed
 * to a callback. Grouping and pairing spread over threads that write to separate slots; the
 * expansion runs on the calling thread, because the order of its rows matters. The pairs leave the
 * pairing unordered and must be sorted before the expansion.
 */
#include "listings/query/join.h"

#include "platform/table/in_stretches.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>

namespace listings::querying {

// A counting sort: sizes are tallied one slot to the right, summed into start offsets, and the row
// positions dropped into place. With 2 keys and joins 1, 0, 1 in record order, start_ goes from
// {0, 1, 2} to {0, 1, 3} and members_ becomes {1, 0, 2}. Rows with a negative join belong to no
// group; any other join must be below `keys`, as nothing here checks it.
Groups::Groups(const MemoryRows& rows, size_t keys) : start_(keys + 1, 0) {
    for (const MemoryRow& r : rows) {
        if (r.join >= 0)
            ++start_[static_cast<size_t>(r.join) + 1];
    }
    for (size_t k = 0; k < keys; ++k)
        start_[k + 1] += start_[k];
    members_.resize(start_[keys]);
    // A moving write position per key, kept apart because start_ must stay intact for of().
    // Filling in record order is what leaves each group in record order.
    std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
    for (std::uint32_t i : byRecord(rows)) {
        if (rows[i].join >= 0)
            members_[fill[static_cast<size_t>(rows[i].join)]++] = i;
    }
}

std::vector<std::uint32_t> Groups::byRecord(const MemoryRows& rows) {
    std::vector<std::uint32_t> order(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        order[i] = static_cast<std::uint32_t>(i);
    // Sorting is skipped when the rows already ascend by rid, as the identity order is then the
    // answer.
    if (!std::is_sorted(rows.begin(), rows.end(),
                        [](const MemoryRow& a, const MemoryRow& b) { return a.rid < b.rid; }))
        std::sort(order.begin(), order.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return rows[a].rid < rows[b].rid; });
    return order;
}

Grouped groupRows(const Plan& plan, const Copies& copies) {
    std::vector<TableId> partners;
    for (TableId t : kPolicyPartners) {
        if (plan.table(t).used)
            partners.push_back(t);
    }
    // Sized up front so that each thread fills its own element and nothing reallocates under the
    // others.
    std::vector<std::optional<Groups>> grouped(partners.size());
    std::optional<Groups> clients;
    {
        std::vector<std::future<void>> grouping;
        for (size_t c = 0; c < partners.size(); ++c)
            grouping.push_back(std::async(std::launch::async, [&copies, &grouped, &partners, c] {
                const TableId t = partners[c];
                // The key count must match the number the table is joined by: agents by the
                // policy's agent, the others by the policy itself. joinRows makes the same choice
                // when it looks a group up.
                grouped[c].emplace(copies.of(t).rows,
                                   t == Agen ? copies.agentCount : copies.policyCount);
            }));
        clients.emplace(copies.of(Kl).rows, copies.clientCount);
        for (auto& g : grouping)
            g.get();
    }
    // The threads read `partners` by reference, so it can be moved from only once all of them have
    // been waited for.
    Grouped out{std::move(*clients), std::move(partners), {}};
    for (auto& g : grouped)
        out.ofPartners.push_back(std::move(*g));
    return out;
}

// Works in two passes over the same stretches: the first counts, the second writes without locks
// into ranges that cannot overlap. Both passes need the same split, since the offsets come from
// the first. A policy whose join matches no client gets an empty range and makes no pair.
Pairs pairClients(const Copies& copies, const Grouped& grouped) {
    const MemoryRows& kl = copies.of(Kl).rows;
    const MemoryRows& pol = copies.of(Pol).rows;
    // Each stretch of the policies counts its pairs, then puts them in their places, side by
    // side: the sort makes their order, whatever it was.
    const int stretches = pol.size() < kStretchedFrom ? 1 : workers();
    std::vector<size_t> pairsBefore(static_cast<size_t>(stretches) + 1, 0);
    const auto policies = static_cast<std::int64_t>(pol.size());
    table::inStretches(stretches, policies, [&](int w, std::int64_t from, std::int64_t to) {
        size_t n = 0;
        for (auto p = static_cast<size_t>(from); p < static_cast<size_t>(to); ++p) {
            auto [first, last] = grouped.clients.of(pol[p].join);
            n += static_cast<size_t>(last - first);
        }
        pairsBefore[static_cast<size_t>(w) + 1] = n;
    });
    // Counts become offsets: stretches making 2, 0 and 3 pairs turn {0, 2, 0, 3} into {0, 2, 2,
    // 5}, so the third starts at 2 and the total is 5.
    for (size_t w = 1; w < pairsBefore.size(); ++w)
        pairsBefore[w] += pairsBefore[w - 1];
    Pairs out;
    out.pairs.resize(pairsBefore.back());
    out.hasPolicy.assign(kl.size(), 0);
    table::inStretches(stretches, policies, [&](int w, std::int64_t from, std::int64_t to) {
        Pair* slot = out.pairs.data() + pairsBefore[static_cast<size_t>(w)];
        for (auto p = static_cast<size_t>(from); p < static_cast<size_t>(to); ++p) {
            auto [first, last] = grouped.clients.of(pol[p].join);
            for (; first != last; ++first) {
                *slot++ = {pol[p].ordAt, *first, static_cast<std::uint32_t>(p)};
                // Policies of one client may fall in different stretches, so two threads can set
                // the same flag. Relaxed order is enough, as each stores the same 1 and nothing is
                // read until later.
                std::atomic_ref<unsigned char>(out.hasPolicy[*first])
                    .store(1, std::memory_order_relaxed);
            }
        }
    });
    return out;
}

// `kept` and `childRows` are reused for every row, so onRow must copy whatever it needs after it
// returns.
void joinRows(const Plan& plan, const Copies& copies, const Grouped& grouped, const Pairs& pairs,
              const JoinedRow& onRow) {
    const MemoryRows& kl = copies.of(Kl).rows;
    const MemoryRows& pol = copies.of(Pol).rows;
    const std::vector<TableId>& shown = plan.shown;
    const std::vector<TableId>& children = grouped.partners;
    // A table that is not shown gets -1: it still multiplies or drops rows but has no place in
    // `kept`.
    auto position = [&](TableId t) {
        auto it = std::find(shown.begin(), shown.end(), t);
        return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
    };
    const int klAt = position(Kl), polAt = position(Pol);
    std::vector<int> childAt;
    for (TableId t : children)
        childAt.push_back(position(t));
    std::vector<std::int64_t> kept(shown.size(), -1);
    std::vector<std::int64_t> childRows(children.size(), -1);
    using Range = std::pair<const std::uint32_t*, const std::uint32_t*>;
    std::vector<Range> lists(children.size());
    std::vector<const std::uint32_t*> at(children.size());

    auto combinations = [&](const MemoryRow& client, const MemoryRow* policy) {
        for (size_t c = 0; c < children.size(); ++c) {
            const TableId t = children[c];
            lists[c] = policy ? grouped.ofPartners[c].of(t == Agen ? policy->agent : policy->policy)
                              : Range{nullptr, nullptr};
            // An inner table without a match drops the pair before any row is given out. With no
            // policy every list is empty, so a single inner child table drops all clients without
            // one.
            if (lists[c].first == lists[c].second && plan.table(t).inner)
                return;
            at[c] = lists[c].first;
        }
        if (klAt >= 0)
            kept[static_cast<size_t>(klAt)] = client.kept;
        if (polAt >= 0)
            kept[static_cast<size_t>(polAt)] = policy ? policy->kept : -1;
        for (;;) {
            for (size_t c = 0; c < children.size(); ++c) {
                const bool none = at[c] == lists[c].second;
                childRows[c] = none ? -1 : static_cast<std::int64_t>(*at[c]);
                if (childAt[c] >= 0)
                    kept[static_cast<size_t>(childAt[c])] =
                        none ? -1 : copies.of(children[c]).rows[*at[c]].kept;
            }
            onRow(kept.data(), childRows.data());
            // The last child table varies fastest; a table without a match gives one row.
            size_t c = children.size();
            // Counts like an odometer: lists of 2 and 3 rows give (0,0), (0,1), (0,2), (1,0) and
            // so on, 6 rows in all. A list that runs out is rewound and the one before it
            // advances; when the first runs out, the pair is done. An empty list is never
            // advanced, only passed over.
            while (c > 0) {
                --c;
                if (at[c] != lists[c].second && ++at[c] != lists[c].second)
                    break;
                at[c] = lists[c].first;
                if (c == 0)
                    return;
            }
            if (children.empty())
                return;
        }
    };
    // The pairs come in the policies' order, not the tables', so the rows and records of each
    // lie elsewhere in memory: those of the pairs a little ahead are fetched meanwhile.
    auto fetchRecord = [&](TableId t, std::int32_t kept) {
        if (kept < 0)
            return;
        const char* r = copies.of(t).records.at(kept);
        const int length = plan.table(t).reader->layout().recordLength;
        for (int b = 0; b < length; b += 64)
            __builtin_prefetch(r + b);
    };
    // Rows are fetched further ahead than records because finding a record means reading its row
    // first, which should have arrived by then.
    constexpr size_t kRowsAhead = 16, kRecordsAhead = 8;
    const std::vector<Pair>& ordered = pairs.pairs;
    for (size_t i = 0; i < ordered.size(); ++i) {
        if (i + kRowsAhead < ordered.size()) {
            __builtin_prefetch(&kl[ordered[i + kRowsAhead].client]);
            __builtin_prefetch(&pol[ordered[i + kRowsAhead].policy]);
        }
        if (i + kRecordsAhead < ordered.size()) {
            const Pair& ahead = ordered[i + kRecordsAhead];
            const MemoryRow& policy = pol[ahead.policy];
            if (klAt >= 0)
                fetchRecord(Kl, kl[ahead.client].kept);
            if (polAt >= 0)
                fetchRecord(Pol, policy.kept);
            for (size_t c = 0; c < children.size(); ++c) {
                if (childAt[c] < 0)
                    continue;
                const TableId t = children[c];
                auto [first, last] =
                    grouped.ofPartners[c].of(t == Agen ? policy.agent : policy.policy);
                // Only the first four child records are fetched ahead; this is a hint, and the
                // rows given out do not depend on it.
                for (int n = 0; first != last && n < 4; ++first, ++n)
                    fetchRecord(t, copies.of(t).rows[*first].kept);
            }
        }
        combinations(kl[ordered[i].client], &pol[ordered[i].policy]);
    }
    if (!plan.table(Pol).inner) {
        for (std::uint32_t k : Groups::byRecord(kl)) {
            // The flag was set when the pair was made, so a client whose pairs were all dropped by
            // an inner child table does not come back here as one without a policy.
            if (!pairs.hasPolicy[k])
                combinations(kl[k], nullptr);
        }
    }
}

} // namespace listings::querying
