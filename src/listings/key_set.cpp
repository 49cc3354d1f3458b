/*
 * Gives byte strings dense numbers through open-addressed hash tables, and keeps a simpler set for
 * 64-bit numbers. Threads gather keys with their hashes in KeyLists; a KeySet then numbers them in
 * one table, or the numberAll functions split them by hash into shards, number each shard from 0
 * and shift its numbers past those of the shards before. KeySet::numberAll drops its sets once the
 * numbers are given, while KeyShards keeps them for later idOf calls. Slot counts must stay powers
 * of two, and tables at most half full, for the probing to work.
 */
#include "listings/key_set.h"

#include "platform/core/user_error.h"
#include "platform/table/in_stretches.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace listings {

namespace {

// The keys are kept with 32-bit ends: a listing whose keys need more is refused.
[[noreturn]] void keysTooLarge() {
    throw UserError(QStringLiteral("Zestawienie jest za duże: klucze jego wierszy zajęłyby ponad "
                                   "4 GB pamięci. Zawęź kryteria zestawienia.\t"));
}

} // namespace

std::uint64_t KeySet::hashOf(std::string_view key) {
    // FNV-1a over 8-byte words, then a final mix.
    std::uint64_t h = 1469598103934665603ULL ^ key.size();
    // An 11-byte key goes in as one word and three single bytes. The words are read in the
    // machine's byte order, so a hash has meaning only within the running program and must not be
    // stored.
    size_t i = 0;
    for (; i + 8 <= key.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, key.data() + i, 8);
        h = (h ^ w) * 1099511628211ULL;
        h ^= h >> 29;
    }
    for (; i < key.size(); ++i)
        h = (h ^ static_cast<unsigned char>(key[i])) * 1099511628211ULL;
    // Slots are picked by the low bits and shards by bits from 40 up, so the high bits have to
    // reach the low ones and the other way round.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return h;
}

size_t KeySet::find(std::string_view key, std::uint64_t hash) const {
    const size_t mask = slots_.size() - 1;
    // Returns the slot holding the key or else the empty one where it belongs, so callers must
    // look at `used`. The loop ends because at least half the slots are empty, and an empty slot
    // proves the key absent because keys are never removed.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (!s.used)
            return i;
        // Hash and length are compared first, so the key bytes in the arena are read only for a
        // likely match.
        if (s.hash == hash && s.length == key.size() &&
            std::memcmp(arena_.data() + s.offset, key.data(), key.size()) == 0)
            return i;
    }
}

bool KeySet::contains(std::string_view key) const {
    const std::uint64_t h = hashOf(key);
    // A clear bit proves the key absent; a set one may come from another key, so the slots decide.
    return mayHold(h) && slots_[find(key, h)].used;
}

std::int64_t KeySet::idOf(std::string_view key) const {
    return idOf(key, hashOf(key));
}

std::int64_t KeySet::idOf(std::string_view key, std::uint64_t h) const {
    if (!mayHold(h))
        return -1;
    const Slot& s = slots_[find(key, h)];
    return s.used ? static_cast<std::int64_t>(s.id) : -1;
}

bool KeySet::insert(std::string_view key) {
    // add() returns a number for old and new keys alike; only the growth in size tells them apart.
    const size_t before = size_;
    add(key);
    return size_ != before;
}

void KeyList::push(std::string_view key) {
    // Checked before any of the three arrays changes, so they stay in step. Pushing "ab" and "cde"
    // gives the ends 2 and 5, and at(1) is then bytes 2 up to 5.
    if (bytes_.size() + key.size() > UINT32_MAX)
        keysTooLarge();
    bytes_.append(key);
    ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    hashes_.push_back(KeySet::hashOf(key));
}

void KeyList::reserve(size_t keys, size_t bytes) {
    bytes_.reserve(bytes);
    ends_.reserve(keys);
    hashes_.reserve(keys);
}

void KeySet::addAll(const KeyList& keys, std::vector<std::uint32_t>* ids) {
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < keys.size(); ++i) {
        // The slot's address is worked out afresh on each turn, since add() may have grown the
        // table. The fetch is only a hint: if the table grows before the key's turn, the result is
        // the same.
        if (i + kAhead < keys.size())
            __builtin_prefetch(&slots_[keys.hashAt(i + kAhead) & (slots_.size() - 1)]);
        const std::int64_t id = add(keys.at(i), keys.hashAt(i));
        if (ids)
            ids->push_back(static_cast<std::uint32_t>(id));
    }
}

std::int64_t KeySet::add(std::string_view key) {
    return add(key, hashOf(key));
}

std::uint32_t KeySet::numberAll(const std::vector<KeyList>& lists, std::vector<std::uint32_t>& ids,
                                int workers) {
    size_t total = 0;
    for (const KeyList& l : lists)
        total += l.size();
    ids.assign(total, 0);
    // A power of two, so a key's shard is a few of its hash's bits.
    const int shards =
        total < 20000
            ? 1
            : static_cast<int>(std::bit_floor(static_cast<unsigned>(std::clamp(workers, 1, 64))));
    // Equal keys have equal hashes and so meet in the same shard, which lets each shard find its
    // duplicates alone.
    auto shardOf = [shards](std::uint64_t h) { return static_cast<int>(h >> 40) & (shards - 1); };
    // Calls f(k, list, i) for each key of the shard, k its place over all the lists.
    auto eachOf = [&](int shard, auto&& f) {
        // Each shard walks all the lists but touches only its own keys. k also counts the keys
        // passed over, so it names the same place in `ids` for each shard and no two threads write
        // the same element.
        size_t k = 0;
        for (const KeyList& l : lists) {
            for (size_t i = 0; i < l.size(); ++i, ++k) {
                if (shardOf(l.hashAt(i)) == shard)
                    f(k, l, i);
            }
        }
    };
    std::vector<std::uint32_t> sizes(static_cast<size_t>(shards) + 1, 0);
    table::inStretches(shards, shards, [&](int, std::int64_t first, std::int64_t end) {
        for (auto shard = static_cast<int>(first); shard < end; ++shard) {
            KeySet set;
            // An even share of the keys; a shard that gets more distinct keys than this simply
            // grows.
            set.reserve(total / static_cast<size_t>(shards));
            eachOf(shard, [&](size_t k, const KeyList& l, size_t i) {
                ids[k] = static_cast<std::uint32_t>(set.add(l.at(i), l.hashAt(i)));
            });
            sizes[static_cast<size_t>(shard) + 1] = static_cast<std::uint32_t>(set.size());
        }
    });
    // Counts of 3, 5, 0 and 2 are held as 0, 3, 5, 0, 2 and become 0, 3, 8, 8, 10: the starts of
    // the four shards, then the total. The test comes before the sum, which would otherwise wrap
    // round.
    for (size_t s = 1; s < sizes.size(); ++s) {
        if (sizes[s - 1] > UINT32_MAX - sizes[s])
            keysTooLarge();
        sizes[s] += sizes[s - 1]; // where each shard's numbers begin
    }
    if (shards > 1) {
        table::inStretches(shards, shards, [&](int, std::int64_t first, std::int64_t end) {
            for (auto shard = static_cast<int>(first); shard < end; ++shard) {
                const std::uint32_t base = sizes[static_cast<size_t>(shard)];
                eachOf(shard, [&](size_t k, const KeyList&, size_t) { ids[k] += base; });
            }
        });
    }
    return sizes.back();
}

void KeyShards::numberAll(const std::vector<KeyList>& lists,
                          std::vector<std::vector<std::uint32_t>>& ids, int workers) {
    size_t total = 0;
    for (const KeyList& l : lists)
        total += l.size();
    // A power of two, so a key's shard is a few of its hash's bits.
    const size_t shards =
        total < 20000 ? 1 : std::bit_ceil(static_cast<unsigned>(std::clamp(workers, 1, 64)));
    // The shards must stand before the threads start, because shardOf() takes its mask from their
    // number. Each thread then fills just its own sets and the `ids` of the keys in them.
    shards_.assign(shards, KeySet());
    bases_.assign(shards + 1, 0);
    ids.resize(lists.size());
    for (size_t l = 0; l < lists.size(); ++l)
        ids[l].assign(lists[l].size(), 0);
    const auto count = static_cast<std::int64_t>(shards);
    table::inStretches(
        static_cast<int>(shards), count, [&](int, std::int64_t first, std::int64_t end) {
            for (auto s = static_cast<size_t>(first); s < static_cast<size_t>(end); ++s) {
                KeySet& set = shards_[s];
                set.reserve(total / shards);
                for (size_t l = 0; l < lists.size(); ++l) {
                    const KeyList& list = lists[l];
                    for (size_t i = 0; i < list.size(); ++i) {
                        if (static_cast<size_t>(shardOf(list.hashAt(i))) == s)
                            ids[l][i] =
                                static_cast<std::uint32_t>(set.add(list.at(i), list.hashAt(i)));
                    }
                }
            }
        });
    for (size_t s = 0; s < shards; ++s) {
        if (bases_[s] > UINT32_MAX - shards_[s].size())
            keysTooLarge();
        bases_[s + 1] = bases_[s] + static_cast<std::uint32_t>(shards_[s].size());
    }
    // A single shard begins at 0, so its numbers are already final.
    if (shards == 1)
        return;
    table::inStretches(
        static_cast<int>(shards), count, [&](int, std::int64_t first, std::int64_t end) {
            for (auto s = static_cast<size_t>(first); s < static_cast<size_t>(end); ++s) {
                for (size_t l = 0; l < lists.size(); ++l) {
                    const KeyList& list = lists[l];
                    for (size_t i = 0; i < list.size(); ++i) {
                        if (static_cast<size_t>(shardOf(list.hashAt(i))) == s)
                            ids[l][i] += bases_[s];
                    }
                }
            }
        });
}

std::int64_t KeyShards::idOf(std::string_view key) const {
    // Before the first numberAll there is no shard to index.
    if (shards_.empty())
        return -1;
    const std::uint64_t h = KeySet::hashOf(key);
    const auto s = static_cast<size_t>(shardOf(h));
    const std::int64_t id = shards_[s].idOf(key, h);
    return id < 0 ? id : id + bases_[s];
}

std::int64_t KeySet::add(std::string_view key, std::uint64_t h) {
    size_t i = find(key, h);
    if (slots_[i].used)
        return slots_[i].id;
    // The limits are tested before the slot is taken, so a refused key leaves the set as it was.
    // Offsets, lengths and numbers all have to fit 32 bits.
    if (arena_.size() + key.size() > UINT32_MAX || size_ >= UINT32_MAX)
        keysTooLarge();
    const auto id = static_cast<std::uint32_t>(size_);
    slots_[i] = {h, static_cast<std::uint32_t>(arena_.size()),
                 static_cast<std::uint32_t>(key.size()), id, true};
    arena_.append(key);
    markPresent(h);
    // With 1024 slots the 513th key doubles the table. Growing moves the slots, so i is stale
    // afterwards and the number is returned from `id`.
    if (++size_ * 2 > slots_.size())
        grow(slots_.size() * 2);
    return id;
}

void KeySet::reserve(size_t keys) {
    size_t slotCount = slots_.size();
    // For 3000 keys the count goes from 1024 to 8192, as 4096 is still less than twice 3000. The
    // set never shrinks here.
    while (keys * 2 > slotCount)
        slotCount *= 2;
    if (slotCount > slots_.size())
        grow(slotCount);
}

void KeySet::grow(size_t slotCount) {
    std::vector<Slot> old(slotCount);
    old.swap(slots_);
    // A key's bit depends on the size of the filter, so the bits are set anew from the stored
    // hashes.
    present_.assign(slotCount / 8, 0);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (!s.used)
            continue;
        markPresent(s.hash);
        // The keys are known to differ, so the first free slot will do without comparing. Numbers
        // and arena offsets move along unchanged.
        size_t i = s.hash & mask;
        while (slots_[i].used)
            i = (i + 1) & mask;
        slots_[i] = s;
    }
}

namespace {

// Every bit of the number stirred into every bit of the slot's place.
size_t placeOf(std::uint64_t n, size_t mask) {
    // Without this, numbers alike in their low bits, such as multiples of 1024 in a table of 1024
    // slots, would all start at the same slot.
    n ^= n >> 33;
    n *= 0xff51afd7ed558ccdULL;
    n ^= n >> 33;
    n *= 0xc4ceb9fe1a85ec53ULL;
    n ^= n >> 33;
    return static_cast<size_t>(n) & mask;
}

} // namespace

bool NumberSet::insert(std::uint64_t n) {
    // Zero marks an empty slot, so it cannot be stored in one; size_ leaves it out and size() adds
    // it.
    if (n == 0) {
        const bool fresh = !zero_;
        zero_ = true;
        return fresh;
    }
    size_t mask = slots_.size() - 1;
    for (size_t i = placeOf(n, mask);; i = (i + 1) & mask) {
        if (slots_[i] == n)
            return false;
        if (slots_[i] == 0) {
            slots_[i] = n;
            break;
        }
    }
    if (++size_ * 2 <= slots_.size())
        return true;
    // The number is already in its slot, so it moves over with the others.
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    mask = slots_.size() - 1;
    for (std::uint64_t v : old) {
        if (v == 0)
            continue;
        size_t i = placeOf(v, mask);
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = v;
    }
    return true;
}

} // namespace listings
