#pragma once

// The second stage: the records each table's copy takes (its filters passed, a partner the
// listing can use), worked out on several threads, and the copies the joins in memory read.

#include "listings/kept_records.h"
#include "listings/key_set.h"
#include "listings/query/narrow.h"
#include "listings/query/resolve.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace listings::querying {

// A copied row joined in memory: its record, where it was kept (-1: not kept) and the number
// of its join key; a policy also has those of its own number and agent, and its order.
// Numbers of 32 bits, as a table file's record count and a key set's numbers are: millions
// of rows are kept. Left unset when made in a block (see Uninitialized): each is written
// whole once.
struct MemoryRow {
    std::int32_t rid;
    std::int32_t kept;
    std::int32_t join;
    std::int32_t policy;
    std::int32_t agent;
    std::uint32_t ordAt, ordLength; // where its order key is; then its rank

    // The row of a record: nothing kept, joined or ordered yet.
    static constexpr MemoryRow of(std::int32_t rid) { return {rid, -1, -1, -1, -1, 0, 0}; }
};

// Elements made without a value: a block of millions the threads fill side by side is not
// first written through on one thread (its pages are touched where they are filled).
template <class T>
struct Uninitialized : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = Uninitialized<U>;
    };
    Uninitialized() = default;
    template <class U>
    Uninitialized(const Uninitialized<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using MemoryRows = std::vector<MemoryRow, Uninitialized<MemoryRow>>;
static_assert(std::is_trivially_default_constructible_v<MemoryRow>);

// The copy of one table.
struct Copy {
    // The listing shows fields of the table: the copied rows' records, in the order they were
    // copied, read only for the listed rows.
    KeptRecords records;
    MemoryRows rows; // joined in memory: the copied rows
    std::int64_t staged = 0;
};

// The copies of one listing and, joined in memory, the numbers their keys meet on.
struct Copies {
    std::array<Copy, TableCount> tables;
    KeyShards clientNumbers, policyNumbers;
    KeySet agents;                               // agent codes of the copied policies
    std::vector<char, Uninitialized<char>> ords; // the policies' order keys, until ranked
    size_t clientCount = 0, policyCount = 0, agentCount = 0; // keys numbered by the copies

    Copy& of(TableId t) { return tables[static_cast<size_t>(t)]; }
    const Copy& of(TableId t) const { return tables[static_cast<size_t>(t)]; }
};

// The numbers a copy finds its rows' partners by, each engine's own: the clients' for the
// policies, the policies' for the rows hanging off them.
struct PartnerKeys {
    const KeyShards* clientNumbers = nullptr; // joined in memory
    const KeyShards* policyNumbers = nullptr;
    const KeySet* clients = nullptr; // joined in SQLite
    const KeySet* policies = nullptr;

    std::int64_t clientOf(std::string_view key) const {
        return clientNumbers ? clientNumbers->idOf(key) : clients->idOf(key);
    }
    std::int64_t policyOf(std::string_view key) const {
        return policyNumbers ? policyNumbers->idOf(key) : policies->idOf(key);
    }
};

// The records the copy of a table takes (in file order) and, for the policies, the order key
// of each.
struct Taken {
    std::vector<std::int32_t> records;
    std::vector<std::int32_t> joins; // the partner's number (-1: found by the copy)
    std::string ords;
    std::vector<std::uint32_t> ordEnds;
    // Gathered for a copy joined in memory, which then needs nothing more of the file:
    std::vector<char> kept; // the records, when the listing shows the table's fields
    KeyList keys;           // a client's or an agent's own key, a policy's number
    KeyList agents;         // a policy's agent
    std::string_view ord(size_t i) const {
        const std::uint32_t from = i == 0 ? 0 : ordEnds[i - 1];
        return std::string_view(ords).substr(from, ordEnds[i] - from);
    }
};

// One Taken for each stretch of the table, in file order; `gather` fills their last three
// parts.
std::vector<Taken> takenRecords(const Plan& plan, const Narrowing& narrowing,
                                const PartnerKeys& partners, TableId table, bool gather);
Taken merged(std::vector<Taken> parts);

// The clients and the policies copied to be joined in memory. The narrowing and the clients'
// numbers serve only them: given back before the largest tables are copied.
void copyClientsAndPolicies(const Plan& plan, Narrowing narrowing, Copies& copies);
// Then the tables joined to the policies; their numbers and the agents' codes are given back
// once those have found their partners.
void copyPolicyPartners(const Plan& plan, Copies& copies);

} // namespace listings::querying
