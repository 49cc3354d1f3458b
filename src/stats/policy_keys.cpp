#include "stats/policy_keys.h"

#include "platform/table/in_stretches.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

namespace stats {

namespace {} // namespace

const std::array<QString, 5>& PolicyKeys::fieldNames() {
    static const std::array<QString, 5> names = {QStringLiteral("tu"), QStringLiteral("rodz"),
                                                 QStringLiteral("ser"), QStringLiteral("pol"),
                                                 QStringLiteral("rek")};
    return names;
}

PolicyKeys::Layout PolicyKeys::layoutOf(const table::DbfReader& rata) {
    Layout out;
    out.contiguous = true;
    for (size_t i = 0; i < 5; ++i) {
        out.fields[i] = rata.requireField(fieldNames()[i]);
        const table::DbfField& f = rata.field(out.fields[i]);
        if (i > 0) {
            const table::DbfField& before = rata.field(out.fields[i - 1]);
            out.contiguous = out.contiguous && f.offset == before.offset + before.length;
        }
        out.width += static_cast<size_t>(f.length);
    }
    return out;
}

PolicyKeys::PolicyKeys(const table::DbfReader& rata, const char* keys, const unsigned char* keyed,
                       int rows)
    : rata_(rata), layout_(layoutOf(rata)), width_(layout_.width), keys_(keys) {
    // The keys hashed, stretches of rows side by side; then the groups, in one table per
    // share of the hashes, each filled by a worker of its own walking the rows in order:
    // a key's first row is its group's whatever the number of workers. Every row's cells
    // are written by the worker of its stretch, none zeroed first on one thread.
    groupOf_.resize(static_cast<size_t>(rows));
    const int workers = table::workersFor(rows, 20000);
    shares_.resize(static_cast<size_t>(workers));
    // rowsOf[stretch][share]: the stretch's keyed rows of the share, in order, each with its
    // key's hash: read again one after another, not looked up row by row.
    struct Hashed {
        std::uint64_t hash;
        int row;
    };
    std::vector<std::vector<std::vector<Hashed>>> rowsOf(
        static_cast<size_t>(workers), std::vector<std::vector<Hashed>>(shares_.size()));
    std::vector<char> anyIn(static_cast<size_t>(workers), 0);
    table::inStretches(workers, rows, [&](int w, std::int64_t first, std::int64_t end) {
        auto& mine = rowsOf[static_cast<size_t>(w)];
        // Room for a fair share of the stretch's rows and some more, made once.
        const auto expected = static_cast<size_t>(end - first) / shares_.size();
        for (auto& share : mine)
            share.reserve(expected + expected / 8 + 16);
        for (auto r = static_cast<int>(first); r < end; ++r) {
            if (!keyed[r]) { // no instalment can have it
                groupOf_[static_cast<size_t>(r)] = -1;
                continue;
            }
            const std::uint64_t h = hashOf(keyAt(r));
            groupOf_[static_cast<size_t>(r)] = r;
            mine[static_cast<size_t>(shareOf(h))].push_back({h, r});
            anyIn[static_cast<size_t>(w)] = 1;
        }
    });
    any_ = std::find(anyIn.begin(), anyIn.end(), 1) != anyIn.end();
    // One bit per group's hash in a map small enough to stay in the cache: most
    // instalments belong to no period row, and the bit tells so without a look into the
    // tables, which on a large table is a miss of the cache each. Each share's worker sets
    // its groups' bits.
    filter_.assign(std::bit_ceil(std::max<size_t>(static_cast<size_t>(rows), 4) * 16) / 64, 0);
    table::inStretches(workers, workers, [&](int w, std::int64_t, std::int64_t) {
        size_t mine = 0;
        for (const auto& stretch : rowsOf)
            mine += stretch[static_cast<size_t>(w)].size();
        std::vector<std::uint64_t>& places = shares_[static_cast<size_t>(w)];
        places.assign(std::bit_ceil(std::max<size_t>(mine, 1) * 2), 0);
        const size_t mask = places.size() - 1;
        for (const auto& stretch : rowsOf) {
            for (const auto [h, r] : stretch[static_cast<size_t>(w)]) {
                size_t i = h & mask;
                for (; places[i] != 0; i = (i + 1) & mask) {
                    if (tagOf(places[i]) == tagOf(h) && same(keyAt(groupAt(places[i])), keyAt(r)))
                        break;
                }
                if (places[i] == 0) {
                    places[i] = place(h, r);
                    const size_t bit = filterBit(h);
                    std::atomic_ref<std::uint64_t>(filter_[bit / 64])
                        .fetch_or(std::uint64_t(1) << (bit % 64), std::memory_order_relaxed);
                } else {
                    groupOf_[static_cast<size_t>(r)] = groupAt(places[i]);
                }
            }
        }
    });
}

std::uint64_t PolicyKeys::shortHash(const char* key) const {
    return mixWord(kWordHashSeed, loadWord(key, width_)) * kWordHashFinish;
}

const char* PolicyKeys::keyOf(const char* record, std::string& scratch) const {
    // Where the key fields lie side by side in the record, its bytes are the key as they are.
    if (layout_.contiguous)
        return record + rata_.field(layout_.fields[0]).offset;
    scratch.resize(width_);
    char* p = scratch.data();
    for (int f : layout_.fields) {
        const table::DbfField& fd = rata_.field(f);
        std::memcpy(p, record + fd.offset, static_cast<size_t>(fd.length));
        p += fd.length;
    }
    return scratch.data();
}

} // namespace stats
