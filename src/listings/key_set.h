#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace listings {

// Keys one after another with their hashes: what a thread gathers for a set, so that the set
// is filled afterwards without hashing them again.
class KeyList {
public:
    void push(std::string_view key);
    // Room for `keys` keys of `bytes` in all, so that a list that fills to there never moves.
    void reserve(size_t keys, size_t bytes);
    size_t size() const { return hashes_.size(); }
    std::string_view at(size_t i) const {
        const std::uint32_t from = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(bytes_).substr(from, ends_[i] - from);
    }
    std::uint64_t hashAt(size_t i) const { return hashes_[i]; }

private:
    std::string bytes_;
    std::vector<std::uint32_t> ends_;
    std::vector<std::uint64_t> hashes_;
};

// A set of byte strings for the joins and the distinct rows of a listing: open addressing over
// one arena of key bytes, so a million keys cost a million slots, not a million allocations.
class KeySet {
public:
    KeySet() : slots_(1024), present_(1024 / 8) {}

    // True when the key was not there before.
    bool insert(std::string_view key);
    bool contains(std::string_view key) const;
    // Each key's number: 0, 1, 2 ... in the order the keys first came. Equal keys, equal
    // numbers, so the staged tables join on integers instead of comparing texts.
    std::int64_t add(std::string_view key);
    std::int64_t idOf(std::string_view key) const; // -1 when not there
    std::int64_t idOf(std::string_view key, std::uint64_t hash) const;
    // Every key of the list added in turn, each one's number appended to `ids` when given.
    // The slots of the keys to come are fetched ahead: a set of millions of keys is not
    // waited for key by key.
    void addAll(const KeyList& keys, std::vector<std::uint32_t>* ids = nullptr);
    size_t size() const { return size_; }
    // Numbers the keys of the lists on up to `workers` threads, each thread adding to a set of
    // its own the keys whose hashes fall to it. `ids` gets a number for each key of the lists
    // in turn, equal exactly for equal keys, from 0 to the count returned less one (not in the
    // order the keys came).
    static std::uint32_t numberAll(const std::vector<KeyList>& lists,
                                   std::vector<std::uint32_t>& ids, int workers);
    // Room for `keys` keys in all, so that adding that many never grows the set.
    void reserve(size_t keys);
    static std::uint64_t hashOf(std::string_view key);

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t id = 0;
        bool used = false;
    };
    size_t find(std::string_view key, std::uint64_t hash) const;
    // A bit per eight slots' worth of keys, set for each key's hash: a key most lookups do
    // not find is turned away there, in a few bits that stay in the caches, without reaching
    // the slots.
    bool mayHold(std::uint64_t hash) const {
        const size_t bit = (hash >> 24) & (present_.size() * 64 - 1);
        return (present_[bit / 64] >> (bit % 64) & 1) != 0;
    }
    void markPresent(std::uint64_t hash) {
        const size_t bit = (hash >> 24) & (present_.size() * 64 - 1);
        present_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
    std::int64_t add(std::string_view key, std::uint64_t hash);
    friend class KeyShards;
    void grow(size_t slots);

    std::vector<Slot> slots_;
    std::vector<std::uint64_t> present_; // eight bits for each slot
    std::string arena_;
    size_t size_ = 0;
};

// Keys numbered on several threads at once: each key falls by its hash to one of a few shards,
// each a set of its own filled by one thread, and a shard's numbers follow those of the shards
// before it. For the copies' join keys, millions of which are numbered before the next table
// can look them up.
class KeyShards {
public:
    // Numbers the keys of the lists on up to `workers` threads: `ids[l][i]` the number of
    // key i of list l, equal exactly for equal keys, from 0 to size() less one (not in the
    // order the keys came). Replaces what was numbered before.
    void numberAll(const std::vector<KeyList>& lists, std::vector<std::vector<std::uint32_t>>& ids,
                   int workers);
    std::int64_t idOf(std::string_view key) const; // -1 when not there
    size_t size() const { return bases_.empty() ? 0 : bases_.back(); }

private:
    int shardOf(std::uint64_t hash) const {
        return static_cast<int>(hash >> 40) & (static_cast<int>(shards_.size()) - 1);
    }
    std::vector<KeySet> shards_;
    std::vector<std::uint32_t> bases_; // where each shard's numbers begin, then the count
};

// A set of 64-bit numbers: open addressing over the numbers alone, a third of a KeySet's slot
// each, so a large set stays in the caches.
class NumberSet {
public:
    NumberSet() { slots_.assign(1024, 0); }
    // True when the number was not there before.
    bool insert(std::uint64_t n);
    size_t size() const { return size_ + (zero_ ? 1 : 0); }

private:
    std::vector<std::uint64_t> slots_; // 0: empty (zero itself is kept aside)
    size_t size_ = 0;
    bool zero_ = false;
};

} // namespace listings
