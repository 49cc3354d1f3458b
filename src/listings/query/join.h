#pragma once

// The third stage joined in memory: each client with each of its policies, the pairs in the
// policies' order (then client and policy record), each pair with every combination of its
// child rows in record order, the first child table varying slowest; clients without a policy
// last in record order. A table joined without keeping unmatched rows drops a pair that has no
// match in it. Exactly the rows and the order of the SQLite statement (see sqlite_join.h).

#include "listings/query/copy.h"
#include "listings/query/order.h"
#include "listings/query/resolve.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace listings::querying {

// The copied rows of a table grouped by their join key's number, each group in record order.
class Groups {
public:
    Groups(const MemoryRows& rows, size_t keys);
    size_t keys() const { return start_.empty() ? 0 : start_.size() - 1; }
    std::pair<const std::uint32_t*, const std::uint32_t*> of(std::int64_t key) const {
        if (key < 0 || static_cast<size_t>(key) + 1 >= start_.size())
            return {nullptr, nullptr};
        const std::uint32_t* base = members_.data();
        return {base + start_[static_cast<size_t>(key)],
                base + start_[static_cast<size_t>(key) + 1]};
    }

    // The rows' positions in record order (the copies mostly are already).
    static std::vector<std::uint32_t> byRecord(const MemoryRows& rows);

private:
    std::vector<std::uint32_t> start_;
    std::vector<std::uint32_t> members_;
};

// The clients grouped by their number and each table joined to the policies by its key.
struct Grouped {
    Groups clients;
    std::vector<TableId> partners; // the copied ones, in join order
    std::vector<Groups> ofPartners;
};

// Each table's rows grouped on a thread of its own. Reads neither the policies' rows nor
// their order, so it runs while the policies are ranked.
Grouped groupRows(const Plan& plan, const Copies& copies);

// The clients and their policies paired, once the policies are ranked (in no order yet).
struct Pairs {
    std::vector<Pair> pairs;
    std::vector<unsigned char> hasPolicy; // by client row
};
Pairs pairClients(const Copies& copies, const Grouped& grouped);

// One joined row: where each shown table's record was kept (-1: none), in the order of
// Plan::shown, and the copied row of each table joined to the policies (-1: none), in the
// order of Grouped::partners.
using JoinedRow = std::function<void(const std::int64_t* kept, const std::int64_t* children)>;

// Every joined row of the pairs, sorted (see sortPairs), then of the clients without a policy.
void joinRows(const Plan& plan, const Copies& copies, const Grouped& grouped, const Pairs& pairs,
              const JoinedRow& onRow);

} // namespace listings::querying
