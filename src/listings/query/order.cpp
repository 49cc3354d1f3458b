/*
 * Turns each policy's five order fields into one byte string, and later the strings into numbers.
 * rankedFields samples the table to choose fields for plain ranks; PolicyOrderKeys then builds the
 * strings record by record, from those ranks or from cached collation keys. For the memory join,
 * rankPolicies replaces the strings by dense ranks, and sortPairs orders the client-policy pairs
 * on them.
 */
#include "listings/query/order.h"

#include "listings/sort_in_stretches.h"

#include <algorithm>

namespace listings::querying {

namespace {

// Order fields taken as stored text, which the order keys can be found from without decoding.
bool plainTextFields(const table::DbfReader& reader, const std::array<int, 5>& fields) {
    return std::all_of(fields.begin(), fields.end(), [&](int f) {
        const table::DbfField& field = reader.field(f);
        return field.letter == 'C' && !field.binary && field.nullBit < 0;
    });
}

} // namespace

std::array<bool, 5> rankedFields(const Plan& plan, const CellReader& cells) {
    const table::DbfReader& reader = *plan.table(Pol).reader;
    const std::array<int, 5>& fields = plan.keys.polOrder;
    std::array<bool, 5> ranked{};
    const std::int64_t count = reader.recordCount();
    constexpr std::int64_t kSpots = 16, kPerSpot = 64;
    // Below 1024 records (16 spots of 64) no field is ranked. From there on the spots cannot
    // overlap or run past the end: with 16000 records they start at 0, 1000 and so on to 15000.
    if (!plainTextFields(reader, fields) || count < kSpots * kPerSpot)
        return ranked;
    const auto& ranks = plan.collation->plainRanks();
    Cell cell;
    for (size_t i = 0; i < 5; ++i) {
        std::unordered_map<std::string, int> seen;
        bool plain = true;
        std::int64_t sampled = 0;
        for (std::int64_t k = 0; k < kSpots && plain; ++k) {
            const std::int64_t first = count * k / kSpots;
            reader.scanRange(first, first + kPerSpot, [&](const table::RecordRef& rec) {
                cells.read(fields[i], rec.data, cell);
                for (char ch : cell.text) {
                    const auto byte = static_cast<unsigned char>(ch);
                    plain = plain && byte < 128 && ranks[byte] != 0;
                }
                ++seen[cell.text];
                ++sampled;
            });
        }
        // More than half of the sampled values must differ: of 1024, 513 are enough and 512 are
        // not. An empty sample leaves the field unranked.
        ranked[i] = plain && static_cast<std::int64_t>(seen.size()) * 2 > sampled;
    }
    return ranked;
}

PolicyOrderKeys::PolicyOrderKeys(const Plan& plan, const CellReader& cells,
                                 const std::array<bool, 5>& ranked, std::atomic<unsigned>& refused)
    : collation_(*plan.collation), cells_(cells), reader_(*plan.table(Pol).reader),
      fields_(plan.keys.polOrder), ranked_(ranked), refused_(refused) {
    raw_ = plainTextFields(reader_, fields_);
}

void PolicyOrderKeys::append(const char* record, std::string& to) {
    for (size_t i = 0; i < 5; ++i) {
        // The reference may point at a scratch buffer that a later field overwrites, so its bytes
        // are appended before the next call. The closing zero puts a key before any longer one
        // that begins with it.
        const QByteArray& k = of(i, record);
        to.append(k.constData(), static_cast<size_t>(k.size()));
        to.append(1, '\0');
    }
}

const QByteArray& PolicyOrderKeys::of(size_t part, const char* record) {
    if (ranked_[part])
        return ranksOf(part, record);
    auto& cache = cache_[part];
    std::string_view value;
    if (raw_) {
        value = reader_.raw(record, fields_[part]);
    } else {
        // The text as read, as the order has always taken it (whatever the field holds).
        cells_.read(fields_[part], record, cell_);
        value = cell_.text;
    }
    if (!bypass_[part]) {
        auto it = cache.find(value);
        if (it != cache.end()) {
            ++found_[part];
            return it->second;
        }
        // Misses count only once the cache is full, hits from the start. With no hits the 4097th
        // such miss ends the lookups; with 1000 hits it takes 8097. The field is not looked up
        // again by this object.
        if (cache.size() >= kCached && ++missed_[part] > 4 * found_[part] + kCached)
            bypass_[part] = true;
    }
    // In raw mode decoding waits until the cache has missed. The value still views the record, not
    // cell_, so it remains usable as the cache key below.
    if (raw_)
        cells_.read(fields_[part], record, cell_);
    scratch_ = collation_.sortKey(
        QString::fromUtf8(cell_.text.data(), static_cast<qsizetype>(cell_.text.size())));
    if (!bypass_[part] && cache.size() < kCached)
        return cache.emplace(std::string(value), scratch_).first->second;
    return scratch_;
}

const QByteArray& PolicyOrderKeys::ranksOf(size_t part, const char* record) {
    cells_.read(fields_[part], record, cell_);
    const std::string& text = cell_.text;
    const auto& ranks = collation_.plainRanks();
    rankedScratch_.resize(static_cast<qsizetype>(text.size()));
    char* to = rankedScratch_.data();
    unsigned missing = 0;
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        const std::uint8_t rank = byte < 128 ? ranks[byte] : 0;
        missing |= rank == 0 ? 1u : 0u;
        *to++ = static_cast<char>(rank);
    }
    // Each field has its own bit, so part 2 adds 4, and threads refusing different fields keep
    // each other's marks. Relaxed order is enough because the bit publishes no other data.
    if (missing != 0)
        refused_.fetch_or(1u << part, std::memory_order_relaxed);
    return rankedScratch_;
}

void rankPolicies(Copies& copies) {
    MemoryRows& pol = copies.of(Pol).rows;
    const auto& ords = copies.ords;
    // Each key with its first eight bytes as a number (zeros past its end), which orders the
    // keys wherever they differ there: most comparisons touch no key bytes.
    struct Entry {
        std::uint64_t head;
        std::uint32_t at, length, row;
    };
    std::vector<Entry> order(pol.size());
    for (size_t i = 0; i < pol.size(); ++i) {
        std::uint64_t head = 0;
        const char* k = ords.data() + pol[i].ordAt;
        // The first byte lands highest, so comparing the numbers compares the bytes in order: a
        // two-byte key 41 42 (hex) gives 4142000000000000. The unsigned cast keeps bytes from 128
        // up above the others.
        for (std::uint32_t b = 0; b < 8; ++b)
            head = head << 8 | (b < pol[i].ordLength ? static_cast<unsigned char>(k[b]) : 0u);
        order[i] = {head, pol[i].ordAt, pol[i].ordLength, static_cast<std::uint32_t>(i)};
    }
    auto key = [&](const Entry& e) { return std::string_view(ords.data() + e.at, e.length); };
    // As SQLite compares blobs: bytes, then the shorter first (string_view's own order).
    auto less = [&](const Entry& a, const Entry& b) {
        // Equal heads do not prove equal keys: they may differ after eight bytes, or one may end
        // where the other has zeros. The full comparison settles both.
        return a.head != b.head ? a.head < b.head : key(a) < key(b);
    };
    sortInStretches(order, less, order.size() < kStretchedFrom ? 1 : workers());
    std::uint32_t r = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // After sorting, neighbours are either in rising order or equal, so the rank grows only at
        // a new key: K1, K1, K2 get 0, 0, 1.
        if (i > 0 && less(order[i - 1], order[i]))
            ++r;
        // From here ordAt holds a rank, no longer an offset into the keys. Overwriting it during
        // the loop is harmless to less, which reads the offsets saved in the entries; the key
        // bytes themselves must last until the loop ends.
        pol[order[i].row].ordAt = r;
        pol[order[i].row].ordLength = 0;
    }
    copies.ords = {};
}

void sortPairs(std::vector<Pair>& pairs, const Copies& copies) {
    const MemoryRows& kl = copies.of(Kl).rows;
    const MemoryRows& pol = copies.of(Pol).rows;
    // No two pairs are alike (a client and a policy once each), so the order is one.
    auto pairLess = [&](const Pair& a, const Pair& b) {
        // Policies with equal keys share a rank, so the clients' and then the policies' record
        // numbers break the tie, and the result does not depend on how many threads sort.
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (kl[a.client].rid != kl[b.client].rid)
            return kl[a.client].rid < kl[b.client].rid;
        return pol[a.policy].rid < pol[b.policy].rid;
    };
    sortInStretches(pairs, pairLess, pairs.size() < kStretchedFrom ? 1 : workers());
}

} // namespace listings::querying
