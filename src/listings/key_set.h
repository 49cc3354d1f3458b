#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace listings {

// A set of byte strings for the joins and the distinct rows of a listing: open addressing over
// one arena of key bytes, so a million keys cost a million slots, not a million allocations.
class KeySet {
public:
    KeySet() { slots_.assign(1024, Slot{}); }

    // True when the key was not there before.
    bool insert(std::string_view key);
    bool contains(std::string_view key) const;
    // Each key's number: 0, 1, 2 ... in the order the keys first came. Equal keys, equal
    // numbers, so the staged tables join on integers instead of comparing texts.
    std::int64_t add(std::string_view key);
    std::int64_t idOf(std::string_view key) const; // -1 when not there
    size_t size() const { return size_; }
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
    void grow();

    std::vector<Slot> slots_;
    std::string arena_;
    size_t size_ = 0;
};

} // namespace listings
