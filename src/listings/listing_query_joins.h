#pragma once

// The copies joined in memory, included where the query's rows are made.

#include "listings/listing_query_internal.h"
#include "listings/sort_in_stretches.h"
#include "platform/table/in_stretches.h"

#include <atomic>
#include <future>
#include <optional>

namespace listings::querying {

// The copied rows of a table grouped by their join key's number, each group in record order.
class Groups {
public:
    Groups(const MemoryRows& rows, size_t keys) : start_(keys + 1, 0) {
        for (const MemoryRow& r : rows) {
            if (r.join >= 0)
                ++start_[static_cast<size_t>(r.join) + 1];
        }
        for (size_t k = 0; k < keys; ++k)
            start_[k + 1] += start_[k];
        members_.resize(start_[keys]);
        std::vector<std::uint32_t> fill(start_.begin(), start_.end() - 1);
        for (std::uint32_t i : byRecord(rows)) {
            if (rows[i].join >= 0)
                members_[fill[static_cast<size_t>(rows[i].join)]++] = i;
        }
    }
    std::pair<const std::uint32_t*, const std::uint32_t*> of(std::int64_t key) const {
        if (key < 0 || static_cast<size_t>(key) + 1 >= start_.size())
            return {nullptr, nullptr};
        const std::uint32_t* base = members_.data();
        return {base + start_[static_cast<size_t>(key)],
                base + start_[static_cast<size_t>(key) + 1]};
    }

    // The rows' positions in record order (the copies mostly are already).
    static std::vector<std::uint32_t> byRecord(const MemoryRows& rows) {
        std::vector<std::uint32_t> order(rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            order[i] = static_cast<std::uint32_t>(i);
        if (!std::is_sorted(rows.begin(), rows.end(),
                            [](const MemoryRow& a, const MemoryRow& b) { return a.rid < b.rid; }))
            std::sort(order.begin(), order.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return rows[a].rid < rows[b].rid; });
        return order;
    }

private:
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> members_;
};

// The query's joins and order without SQLite: each client with each of its policies, the
// pairs in the policy order (then client and policy record), each pair with every combination
// of its child rows in record order, the first child table varying slowest; clients without a
// policy last in record order. A table joined without keeping unmatched rows drops a pair that
// has no match in it. Exactly the rows and order of sqlText's statement.
template <class Ranked, class Ready, class Emit>
void Query::joinInMemory(const std::vector<TableId>& shown, Ranked&& ranked, Ready&& ready,
                         Emit&& onRow) const {
    const MemoryRows& kl = sources_[Kl].rows;
    const MemoryRows& pol = sources_[Pol].rows;
    std::vector<TableId> children;
    for (TableId t : {Poj, Obiekty, Agen, Rata, Wsp, Znizki}) {
        if (sources_[t].used)
            children.push_back(t);
    }
    // The rows grouped by their keys while the policies' ranking ends (it reads and writes
    // the policies alone), each table's groups on a thread of its own.
    std::vector<std::optional<Groups>> grouped(children.size() + 1);
    {
        std::vector<std::future<void>> grouping;
        for (size_t c = 0; c < children.size(); ++c)
            grouping.push_back(std::async(std::launch::async, [this, &grouped, &children, c] {
                const TableId t = children[c];
                grouped[c + 1].emplace(sources_[t].rows, t == Agen ? agentCount_ : policyCount_);
            }));
        grouped[0].emplace(kl, clientCount_);
        for (auto& g : grouping)
            g.get();
    }
    const Groups clientRows = std::move(*grouped[0]);
    std::vector<Groups> childRows;
    for (size_t c = 0; c < children.size(); ++c)
        childRows.push_back(std::move(*grouped[c + 1]));
    grouped.clear();
    ranked();

    // The policies' ranks (see rankPolicies) in place of their order keys.
    struct Pair {
        std::uint32_t rank, client, policy;
    };
    // Each stretch of the policies counts its pairs, then puts them in their places, side by
    // side: the sort makes their order, whatever it was.
    const int stretches = pol.size() < kStretchedFrom ? 1 : workers();
    std::vector<size_t> pairsBefore(static_cast<size_t>(stretches) + 1, 0);
    const auto policies = static_cast<std::int64_t>(pol.size());
    table::inStretches(stretches, policies, [&](int w, std::int64_t from, std::int64_t to) {
        size_t n = 0;
        for (auto p = static_cast<size_t>(from); p < static_cast<size_t>(to); ++p) {
            auto [first, last] = clientRows.of(pol[p].join);
            n += static_cast<size_t>(last - first);
        }
        pairsBefore[static_cast<size_t>(w) + 1] = n;
    });
    for (size_t w = 1; w < pairsBefore.size(); ++w)
        pairsBefore[w] += pairsBefore[w - 1];
    std::vector<Pair> pairs(pairsBefore.back());
    std::vector<unsigned char> hasPolicy(kl.size(), 0);
    table::inStretches(stretches, policies, [&](int w, std::int64_t from, std::int64_t to) {
        Pair* out = pairs.data() + pairsBefore[static_cast<size_t>(w)];
        for (auto p = static_cast<size_t>(from); p < static_cast<size_t>(to); ++p) {
            auto [first, last] = clientRows.of(pol[p].join);
            for (; first != last; ++first) {
                *out++ = {pol[p].ordAt, *first, static_cast<std::uint32_t>(p)};
                std::atomic_ref<unsigned char>(hasPolicy[*first])
                    .store(1, std::memory_order_relaxed);
            }
        }
    });
    // No two pairs are alike (a client and a policy once each), so the order is one.
    auto pairLess = [&](const Pair& a, const Pair& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (kl[a.client].rid != kl[b.client].rid)
            return kl[a.client].rid < kl[b.client].rid;
        return pol[a.policy].rid < pol[b.policy].rid;
    };
    sortInStretches(pairs, pairLess, pairs.size() < kStretchedFrom ? 1 : workers());
    ready();

    auto position = [&](TableId t) {
        auto it = std::find(shown.begin(), shown.end(), t);
        return it == shown.end() ? -1 : static_cast<int>(it - shown.begin());
    };
    const int klAt = position(Kl), polAt = position(Pol);
    std::vector<int> childAt;
    for (TableId t : children)
        childAt.push_back(position(t));
    std::vector<std::int64_t> kept(shown.size(), -1);
    using Range = std::pair<const std::uint32_t*, const std::uint32_t*>;
    std::vector<Range> lists(children.size());
    std::vector<const std::uint32_t*> at(children.size());

    auto combinations = [&](const MemoryRow& client, const MemoryRow* policy) {
        for (size_t c = 0; c < children.size(); ++c) {
            const TableId t = children[c];
            lists[c] = policy ? childRows[c].of(t == Agen ? policy->agent : policy->policy)
                              : Range{nullptr, nullptr};
            if (lists[c].first == lists[c].second && inner_[t])
                return;
            at[c] = lists[c].first;
        }
        bool pairStart = true;
        if (klAt >= 0)
            kept[static_cast<size_t>(klAt)] = client.kept;
        if (polAt >= 0)
            kept[static_cast<size_t>(polAt)] = policy ? policy->kept : -1;
        for (;;) {
            for (size_t c = 0; c < children.size(); ++c) {
                if (childAt[c] >= 0)
                    kept[static_cast<size_t>(childAt[c])] =
                        at[c] == lists[c].second ? -1 : sources_[children[c]].rows[*at[c]].kept;
            }
            onRow(kept.data(), pairStart);
            pairStart = false;
            // The last child table varies fastest; a table without a match gives one row.
            size_t c = children.size();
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
    auto fetchRecord = [this](TableId t, std::int32_t kept) {
        if (kept < 0)
            return;
        const char* r = sources_[t].records.at(kept);
        const int length = sources_[t].reader->layout().recordLength;
        for (int b = 0; b < length; b += 64)
            __builtin_prefetch(r + b);
    };
    constexpr size_t kRowsAhead = 16, kRecordsAhead = 8;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (i + kRowsAhead < pairs.size()) {
            __builtin_prefetch(&kl[pairs[i + kRowsAhead].client]);
            __builtin_prefetch(&pol[pairs[i + kRowsAhead].policy]);
        }
        if (i + kRecordsAhead < pairs.size()) {
            const Pair& ahead = pairs[i + kRecordsAhead];
            const MemoryRow& policy = pol[ahead.policy];
            if (klAt >= 0)
                fetchRecord(Kl, kl[ahead.client].kept);
            if (polAt >= 0)
                fetchRecord(Pol, policy.kept);
            for (size_t c = 0; c < children.size(); ++c) {
                if (childAt[c] < 0)
                    continue;
                const TableId t = children[c];
                auto [first, last] = childRows[c].of(t == Agen ? policy.agent : policy.policy);
                for (int n = 0; first != last && n < 4; ++first, ++n)
                    fetchRecord(t, sources_[t].rows[*first].kept);
            }
        }
        combinations(kl[pairs[i].client], &pol[pairs[i].policy]);
    }
    if (!inner_[Pol]) {
        for (std::uint32_t k : Groups::byRecord(kl)) {
            if (!hasPolicy[k])
                combinations(kl[k], nullptr);
        }
    }
}

} // namespace listings::querying
