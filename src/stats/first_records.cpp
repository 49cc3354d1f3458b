#include "stats/first_records.h"

#include "platform/core/user_error.h"
#include "platform/table/in_stretches.h"
#include "stats/word_hash.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace stats {

namespace {

template <int Words>
std::uint64_t hashOf(const std::uint64_t* key, int words) {
    std::uint64_t h = kWordHashSeed;
    const int n = Words > 0 ? Words : words;
    for (int i = 0; i < n; ++i)
        h = mixWord(h, key[i]);
    return finishWordHash(h);
}

template <int Words>
bool sameKey(const std::uint64_t* a, const std::uint64_t* b, int words) {
    const int n = Words > 0 ? Words : words;
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace

FirstRecords::FirstRecords(std::int64_t positions, std::size_t keyBytes)
    : words_(static_cast<int>((std::max<std::size_t>(keyBytes, 1) + 7) / 8)) {
    // A slot keeps a position in 32 bits; a DBF table never holds more records.
    if (positions < 0 || positions >= 0xFFFFFFFFll)
        throw UserError(QStringLiteral("Za dużo wierszy do zliczenia: najwyżej %1 w jednej "
                                       "tabeli.\t")
                            .arg(0xFFFFFFFEll));
    keys_ = std::make_unique_for_overwrite<std::uint64_t[]>(static_cast<std::size_t>(positions) *
                                                            static_cast<std::size_t>(words_));
}

void FirstRecords::reserve(std::int64_t rows, int workers) {
    const std::size_t capacity = std::bit_ceil(static_cast<std::size_t>(rows) * 2 + 2);
    slots_ = std::make_unique_for_overwrite<std::uint64_t[]>(capacity);
    mask_ = capacity - 1;
    // Cleared in stretches side by side: the threads that then offer at random all over the
    // table would otherwise meet its new pages first, faulting each in twice (read, then
    // written) while queueing for the same page-table locks.
    const auto count = static_cast<std::int64_t>(capacity);
    table::inStretches(count < (1 << 16) ? 1 : std::max(workers, 1), count,
                       [&](int, std::int64_t first, std::int64_t end) {
                           std::memset(slots_.get() + first, 0,
                                       static_cast<std::size_t>(end - first) *
                                           sizeof(std::uint64_t));
                       });
}

void FirstRecords::offer(std::int64_t first, std::int64_t end) {
    // The usual key widths as constants, so the hashing and comparing loops unroll.
    switch (words_) {
    case 1:
        return offerWords<1>(first, end);
    case 2:
        return offerWords<2>(first, end);
    case 3:
        return offerWords<3>(first, end);
    case 4:
        return offerWords<4>(first, end);
    default:
        return offerWords<0>(first, end);
    }
}

template <int Words>
void FirstRecords::offerWords(std::int64_t first, std::int64_t end) {
    const int words = words_;
    for (std::int64_t position = first; position < end; ++position) {
        const std::uint64_t* mine = key(position);
        const std::uint64_t h = hashOf<Words>(mine, words);
        const std::uint64_t offered = static_cast<std::uint64_t>(position + 1) << 32 | (h >> 32);
        for (std::size_t at = h & mask_;; at = (at + 1) & mask_) {
            std::atomic_ref<std::uint64_t> slot(slots_[at]);
            std::uint64_t seen = slot.load(std::memory_order_relaxed);
            if (seen == 0) {
                if (slot.compare_exchange_strong(seen, offered, std::memory_order_relaxed))
                    break;
                // Taken meanwhile: `seen` now holds who took it.
            }
            if ((seen & 0xFFFFFFFFu) != (offered & 0xFFFFFFFFu) ||
                !sameKey<Words>(key(static_cast<std::int64_t>(seen >> 32) - 1), mine, words))
                continue;
            // A slot never changes its key, only to an earlier position of it.
            while (offered < seen &&
                   !slot.compare_exchange_weak(seen, offered, std::memory_order_relaxed)) {
            }
            break;
        }
    }
}

} // namespace stats
