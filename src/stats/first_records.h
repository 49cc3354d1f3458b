#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace stats {

// The earliest position of each key among rows kept at positions of their own, positions
// growing in file order. Each row's key is written as whole 8-byte words (padded with zeros)
// into the room of its position; then one open-addressing table, shared by every thread, keeps
// for each key the least position offered. Where each stretch kept a table of its own and the
// stretches were sorted out afterwards, every key is now hashed and compared once, as words.
class FirstRecords {
public:
    // Room for the keys of `positions` rows of `keyBytes` bytes: pages of it left unwritten are
    // never given memory, so an upper bound (every record of a table) costs nothing.
    FirstRecords(std::int64_t positions, std::size_t keyBytes);

    int words() const { return words_; }
    // The words of a position's key, to be filled in before it is offered.
    std::uint64_t* key(std::int64_t position) {
        return keys_.get() + static_cast<std::size_t>(position) * static_cast<std::size_t>(words_);
    }

    // Makes the table for up to `rows` distinct keys, cleared by `workers` threads side by
    // side, each in a stretch of its own; before any offer.
    void reserve(std::int64_t rows, int workers = 1);
    // Offers the positions [first, end): each key keeps the least position it is offered
    // with. Several threads may offer at once.
    void offer(std::int64_t first, std::int64_t end);

    std::int64_t slotCount() const { return static_cast<std::int64_t>(mask_ + 1); }
    // The first position of the key held in a slot, or -1 for a free slot; once every offer
    // is done.
    std::int64_t firstAt(std::int64_t slot) const {
        const std::uint64_t s = slots_[static_cast<std::size_t>(slot)];
        return s == 0 ? -1 : static_cast<std::int64_t>(s >> 32) - 1;
    }

private:
    template <int Words>
    void offerWords(std::int64_t first, std::int64_t end);

    int words_;
    std::unique_ptr<std::uint64_t[]> keys_;
    // Each slot: (position + 1) << 32 | 32 bits of its key's hash, 0 when free, reached through
    // std::atomic_ref while offers run. Rows of one key share the low bits, so the least slot
    // value is the earliest position.
    std::unique_ptr<std::uint64_t[]> slots_;
    std::size_t mask_ = 0;
};

} // namespace stats
