#pragma once

#include "platform/table/dbf_reader.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace stats {

// The period rows' policy keys (tu + rodz + ser + pol + rek) as the instalment table stores
// them, each row's in one flat block of fixed width, and the groups of rows that share one,
// each named by its first row. Keys are hashed and compared as 8-byte words of their stored
// bytes: no string is made per row or per instalment.
class PolicyKeys {
public:
    // The instalment table's key fields and the bytes a key takes in all.
    struct Layout {
        std::array<int, 5> fields{};
        size_t width = 0;
        bool contiguous = false; // stored side by side in the record, in the key's order
    };
    static Layout layoutOf(const table::DbfReader& rata);
    static const std::array<QString, 5>& fieldNames();

    // keys: `width` bytes a row; keyed[r] == 0: row r has a key no instalment can have. Both
    // stay the caller's and must outlive the groups.
    PolicyKeys(const table::DbfReader& rata, const char* keys, const unsigned char* keyed,
               int rows);

    bool any() const { return any_; }
    int rowCount() const { return static_cast<int>(groupOf_.size()); }
    int groupOf(int row) const { return groupOf_[static_cast<size_t>(row)]; }
    // The group of an instalment record, or -1; scratch is room of the caller's.
    int find(const char* record, std::string& scratch) const;

private:
    const char* keyAt(int row) const { return keys_ + static_cast<size_t>(row) * width_; }
    bool same(const char* a, const char* b) const;
    std::uint64_t hashOf(const char* key) const;
    // The share by the hash's high bits; its slot by the low ones. A slot holds its group's
    // row + 1 (0: free) under the hash's upper half, which tells most other keys apart
    // without a look at the row.
    int shareOf(std::uint64_t h) const { return static_cast<int>((h >> 40) % shares_.size()); }
    static std::uint64_t tagOf(std::uint64_t h) { return h >> 32; }
    static std::uint64_t place(std::uint64_t h, int row) {
        return tagOf(h) << 32 | static_cast<std::uint32_t>(row + 1);
    }
    static int groupAt(std::uint64_t place) { return static_cast<int>(place & 0xFFFFFFFF) - 1; }
    size_t filterBit(std::uint64_t h) const;

    const table::DbfReader& rata_;
    Layout layout_;
    size_t width_ = 0;
    const char* keys_;
    std::vector<int> groupOf_; // each row's group (its key's first row), or -1
    std::vector<std::vector<std::uint64_t>> shares_; // open addressing over the groups
    std::vector<std::uint64_t> filter_;              // a bit per group's hash
    bool any_ = false;
};

} // namespace stats
