#pragma once

#include "platform/table/dbf_reader.h"
#include "stats/unset_cells.h"
#include "stats/word_hash.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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
    // The group of an instalment record, or -1; scratch is room of the caller's. Met once per
    // instalment dated outside the period, so it is kept inline.
    int find(const char* record, std::string& scratch) const {
        const char* key = keyOf(record, scratch);
        const std::uint64_t h = hashOf(key);
        const size_t bit = filterBit(h);
        if (!(filter_[bit / 64] >> (bit % 64) & 1))
            return -1;
        const std::vector<std::uint64_t>& places = shares_[static_cast<size_t>(shareOf(h))];
        const size_t mask = places.size() - 1;
        for (size_t i = h & mask; places[i] != 0; i = (i + 1) & mask) {
            if (tagOf(places[i]) == tagOf(h) && same(keyAt(groupAt(places[i])), key))
                return groupAt(places[i]);
        }
        return -1;
    }

private:
    const char* keyAt(int row) const { return keys_ + static_cast<size_t>(row) * width_; }
    const char* keyOf(const char* record, std::string& scratch) const;
    static std::uint64_t word(const char* p) { return loadWord(p); }
    // A key of 8 bytes or more is read as 8-byte words, the last one ending where the key
    // does (overlapping the one before): fixed-size loads, no call per key.
    std::uint64_t hashOf(const char* key) const {
        if (width_ < 8)
            return shortHash(key);
        std::uint64_t h = kWordHashSeed;
        for (size_t at = 0; at + 8 < width_; at += 8)
            h = mixWord(h, word(key + at));
        h = mixWord(h, word(key + width_ - 8));
        return finishWordHash(h);
    }
    bool same(const char* a, const char* b) const {
        if (width_ < 8)
            return std::memcmp(a, b, width_) == 0;
        for (size_t at = 0; at + 8 < width_; at += 8) {
            if (word(a + at) != word(b + at))
                return false;
        }
        return word(a + width_ - 8) == word(b + width_ - 8);
    }
    std::uint64_t shortHash(const char* key) const;
    // The share by the hash's high bits; its slot by the low ones. A slot holds its group's
    // row + 1 (0: free) under the hash's upper half, which tells most other keys apart
    // without a look at the row.
    int shareOf(std::uint64_t h) const { return static_cast<int>((h >> 40) % shares_.size()); }
    static std::uint64_t tagOf(std::uint64_t h) { return h >> 32; }
    static std::uint64_t place(std::uint64_t h, int row) {
        return tagOf(h) << 32 | static_cast<std::uint32_t>(row + 1);
    }
    static int groupAt(std::uint64_t place) { return static_cast<int>(place & 0xFFFFFFFF) - 1; }
    size_t filterBit(std::uint64_t h) const { return std::rotr(h, 17) & (filter_.size() * 64 - 1); }

    const table::DbfReader& rata_;
    Layout layout_;
    size_t width_ = 0;
    const char* keys_;
    Cells<int> groupOf_; // each row's group (its key's first row), or -1
    std::vector<std::vector<std::uint64_t>> shares_; // open addressing over the groups
    std::vector<std::uint64_t> filter_;              // a bit per group's hash
    bool any_ = false;
};

} // namespace stats
