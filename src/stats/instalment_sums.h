#pragma once

#include "platform/table/collation.h"
#include "platform/table/condition.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/predicate.h"
#include "platform/table/record_cells.h"
#include "platform/table/work_table.h"

#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stats {

// The instalments a period counts as collection rows (`rata2`), summed while the instalment
// table is read instead of kept row by row: one row per combination of the copied fields'
// stored bytes, a date standing for its month, in the order the combinations first occur. Each
// number field (kwzap, and przyp where the table has one) holds the exact sum of the amounts
// its instalments would have as cells of their own. The figures only ever add these rows up,
// and add amounts exactly in their smallest unit, so they come out the same as over one row
// per instalment, without a million rows held. An amount of a type that keeps more decimals than
// its column says (B, Y) leaves each instalment a row of its own, as read.
class InstalmentSums {
public:
    // columns: fields of `rata` to copy; where: which instalments count.
    InstalmentSums(const table::DbfReader& rata, const QStringList& columns,
                   const table::Condition& where,
                   std::shared_ptr<const table::Collation> collation);

    // Whether the condition reads memo texts, which one reader reads on one thread only.
    bool readsMemo() const { return where_.readsMemo(); }
    // Room for records added from this many stretches of the table side by side.
    void prepare(int stretches);
    // Adds a record read by stretch `stretch` when it satisfies the condition. Stretches may
    // add at once, each its own.
    void add(int stretch, const char* record);
    // The rows, the stretches joined in their order (the table's order when stretch i holds
    // records before those of stretch i + 1).
    table::WorkTable take(const QString& name);

private:
    // Combinations in the order first met: each one's key, its first instalment as stored and
    // its amounts, in flat blocks, found by open addressing over the keys' hashes.
    class Combinations {
    public:
        Combinations(size_t keyLength, size_t recordLength, size_t amounts);
        size_t size() const { return hashes_.size(); }
        // The combination of a key, added with `record` as its first when it is new.
        size_t at(std::string_view key, size_t hash, const char* record);
        std::string_view key(size_t i) const { return {&keys_[i * keyLength_], keyLength_}; }
        size_t hash(size_t i) const { return hashes_[i]; }
        const char* record(size_t i) const { return &records_[i * recordLength_]; }
        std::int64_t* amounts(size_t i) { return &amounts_[i * amountCount_]; }

    private:
        void grow();
        size_t keyLength_, recordLength_, amountCount_;
        std::vector<char> keys_, records_;
        std::vector<std::int64_t> amounts_;
        std::vector<size_t> hashes_;
        std::vector<std::uint32_t> slots_; // combination + 1, 0 when free
    };
    struct Stretch {
        Combinations combinations;
        std::string key; // scratch
    };
    Combinations none() const;
    void keyOf(const char* record, std::string& key) const;

    const table::DbfReader& rata_;
    table::RecordCells cells_;
    std::shared_ptr<const table::Collation> collation_;
    table::RecordPredicate where_;
    std::vector<int> fields_;
    std::vector<table::Column> columns_;
    std::vector<int> keyed_;        // fields telling combinations apart
    size_t keyLength_ = 0;          // bytes of their key
    std::vector<int> amounts_;      // positions in fields_ of the number fields
    std::vector<double> scale_;     // per number field: 10^decimals, at most 10^6
    std::vector<char> unitsDirect_; // per number field: read through RecordCells::units
    bool merges_ = true;            // false: every instalment a row of its own
    std::vector<Stretch> stretches_;
};

} // namespace stats
