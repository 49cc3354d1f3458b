#pragma once

// The policies' order: by company, series, number, kind and `rek` under Polish collation. Each
// copied policy gets one byte string that compares as its five fields do; joined in memory,
// the strings are replaced by their ranks and the client-policy pairs sorted on them.

#include "listings/cells.h"
#include "listings/query/copy.h"
#include "listings/query/resolve.h"

#include <QByteArray>
#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>

namespace listings::querying {

// The order fields worth ranking without ICU, judged on a sample of records spread over the
// table: stored text whose values seldom repeat (so the keys kept would not serve) and are all
// of ranked characters. A value met later that is not makes the copy go again.
std::array<bool, 5> rankedFields(const Plan& plan, const CellReader& cells);

// The order key of each policy a copy takes, made on the copy's thread. Collation keys are kept
// for the few values that repeat (codes). When every order field is plain text, a field's stored
// bytes find its key without being decoded; a field whose values do not repeat (the policy
// numbers) is no longer looked for once the keys kept are many and almost never found. A field
// marked `ranked` takes the collation's plain ranks instead of ICU's key for every record, or,
// for a value it cannot, marks the field in `refused`: the copy is then made again with ICU's
// keys for it, as the two never compare.
class PolicyOrderKeys {
public:
    PolicyOrderKeys(const Plan& plan, const CellReader& cells, const std::array<bool, 5>& ranked,
                    std::atomic<unsigned>& refused);
    // The five fields' keys, each closed by a zero byte (which no key holds), appended to `to`.
    void append(const char* record, std::string& to);

private:
    const QByteArray& of(size_t part, const char* record);
    const QByteArray& ranksOf(size_t part, const char* record);

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr size_t kCached = 4096;
    const table::Collation& collation_;
    const CellReader& cells_;
    const table::DbfReader& reader_;
    std::array<int, 5> fields_;
    std::array<bool, 5> ranked_;
    std::atomic<unsigned>& refused_;
    bool raw_ = false;
    std::array<std::unordered_map<std::string, QByteArray, Hash, std::equal_to<>>, 5> cache_;
    std::array<std::uint64_t, 5> found_{}, missed_{};
    std::array<bool, 5> bypass_{};
    Cell cell_;
    QByteArray scratch_;
    QByteArray rankedScratch_;
};

// The policies' order keys replaced by their ranks (equal keys, equal ranks), so the keys'
// bytes are given back before the joins and the pairs are sorted on numbers. Writes only the
// policies' order fields and the keys, which the other tables' copies and the distinct rows'
// checks never read: it runs beside them.
void rankPolicies(Copies& copies);

// A client with one of its policies, the policy's rank first.
struct Pair {
    std::uint32_t rank, client, policy;
};

// The pairs in the policies' order, then the client's and the policy's record.
void sortPairs(std::vector<Pair>& pairs, const Copies& copies);

} // namespace listings::querying
