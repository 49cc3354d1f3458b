#pragma once

// The fourth stage: distinct rows, the first of each combination of listed values in the
// query's order kept. Rows are told apart by numbers standing for each record's listed values,
// worked out once per record, or, where the copies show that rows of different client-policy
// pairs cannot be equal, by the rows hanging off the policies alone: within a pair a row
// repeats an earlier one exactly when one of its child rows repeats an earlier row of its
// group, which is worked out once per child row on several threads.

#include "listings/key_set.h"
#include "listings/query/copy.h"
#include "listings/query/join.h"
#include "listings/query/resolve.h"

#include <cstdint>
#include <string>
#include <vector>

namespace listings::querying {

// What the copies joined in memory tell of the joined rows.
struct Distinctness {
    // Rows of different client-policy pairs never show the same values.
    bool byPair = false;
    // Nor do two rows of one pair: no row repeats another.
    bool allDistinct = false;
    // With byPair: the tables hanging off the policies in which two rows of one group (joining
    // one key) may show the same values.
    std::vector<TableId> repeating;
};

// Reads the copies only, so it runs while the policies are ranked and the pairs sorted.
Distinctness distinctnessOf(const Plan& plan, const Copies& copies);

class DistinctRows {
public:
    // `grouped`: the groups of the rows joined in memory, which a distinctness by pair needs.
    // Reads the memo files before any row is written, on the calling thread.
    DistinctRows(const Plan& plan, const Copies& copies, const Grouped* grouped,
                 Distinctness distinctness);

    // Whether a joined row (its shown tables' kept records in the order of Plan::shown; joined
    // in memory, the copied row of each table hanging off the policies in the order of
    // Grouped::partners, -1 for none) shows values no row before it showed.
    bool fresh(const std::int64_t* kept, const std::int64_t* children);

private:
    // The listed values of each kept record of a shown table as a number: equal numbers
    // exactly when the record's values in the listing's columns are all equal.
    struct ValueClasses {
        std::vector<std::uint32_t> ofKept;
        std::uint32_t missing = 0; // a row without a record: every value Null
        std::uint32_t count = 0;   // numbers given: 0 to count - 1
    };
    static ValueClasses valueClasses(const Plan& plan, const Copies& copies, TableId t);
    std::uint32_t classOf(size_t shown, std::int64_t kept) const {
        return kept < 0 ? classes_[shown].missing
                        : classes_[shown].ofKept[static_cast<size_t>(kept)];
    }

    const Plan& plan_;
    bool byPair_ = false;
    // Compared by pair: for each table of Grouped::partners, 1 for each copied row whose
    // values no row before it in its group shows (nothing when none repeats).
    std::vector<std::vector<unsigned char>> firsts_;
    // A set of every listed row: each row's key made of its tables' value numbers.
    std::vector<ValueClasses> classes_;
    // The numbers side by side in one 64-bit number where their widths fit in it.
    std::vector<int> shifts_;
    NumberSet seenNumbers_;
    KeySet seen_;
    std::string key_;
};

// A field's value in a form whose bytes are equal exactly when the values are: text as stored
// (one code page per table), numbers and dates as read.
void appendValueKey(const table::DbfReader& reader, int field, const char* record,
                    std::string& key);

} // namespace listings::querying
