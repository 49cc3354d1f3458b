#include "stats/first_records.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// Fills the key of every position from `keys` and returns the earliest position of each key,
// as a walk in order gives it.
std::map<std::string, std::int64_t> fill(stats::FirstRecords& firsts,
                                         const std::vector<std::string>& keys) {
    std::map<std::string, std::int64_t> want;
    for (size_t i = 0; i < keys.size(); ++i) {
        std::uint64_t* words = firsts.key(static_cast<std::int64_t>(i));
        words[firsts.words() - 1] = 0;
        std::memcpy(words, keys[i].data(), keys[i].size());
        want.try_emplace(keys[i], static_cast<std::int64_t>(i));
    }
    return want;
}

// What the table kept: the key of each slot's position, with that position.
std::map<std::string, std::int64_t> kept(const stats::FirstRecords& firsts,
                                         const std::vector<std::string>& keys) {
    std::map<std::string, std::int64_t> got;
    for (std::int64_t s = 0; s < firsts.slotCount(); ++s) {
        const std::int64_t at = firsts.firstAt(s);
        if (at >= 0) {
            EXPECT_TRUE(got.emplace(keys[static_cast<size_t>(at)], at).second)
                << "a key kept twice: " << keys[static_cast<size_t>(at)];
        }
    }
    return got;
}

} // namespace

// Whatever order the threads offer positions in, and however often they meet the same keys at
// once, each key keeps its least position, and keys that differ in one byte anywhere (also in
// the last, padded word, and past four words) stay apart.
TEST(FirstRecords, eachKeyKeepsItsLeastPositionWhateverTheOrderOfOffers) {
    for (const size_t width : {3u, 8u, 19u, 27u, 45u}) {
        SCOPED_TRACE(width);
        std::vector<std::string> keys;
        const int n = 60000;
        for (int i = 0; i < n; ++i) {
            std::string k(width, ' ');
            const int id = (i * 7919) % 9001; // each key met several times, far apart
            k[width - 1] = static_cast<char>('A' + id % 26);
            k[0] = static_cast<char>('a' + (id / 26) % 26);
            if (width > 2)
                k[width / 2] = static_cast<char>('0' + id / 676);
            keys.push_back(k);
        }
        stats::FirstRecords firsts(n, width);
        const auto want = fill(firsts, keys);
        firsts.reserve(n);
        // Threads offering stretches from the end of the rows first, so later positions of a
        // key are often in the table before its first.
        const int threads = 6;
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t)
            running.emplace_back([&, t] {
                for (int piece = 40 - 1 - t; piece >= 0; piece -= threads)
                    firsts.offer(n * piece / 40, n * (piece + 1) / 40);
            });
        for (auto& th : running)
            th.join();
        EXPECT_EQ(kept(firsts, keys), want);
    }
}

TEST(FirstRecords, rowsNotOfferedAreNotKept) {
    const std::vector<std::string> keys = {"AB", "CD", "AB", "EF", "CD"};
    stats::FirstRecords firsts(static_cast<std::int64_t>(keys.size()), 2);
    fill(firsts, keys);
    firsts.reserve(3);
    firsts.offer(2, 5);
    const std::map<std::string, std::int64_t> want = {{"AB", 2}, {"EF", 3}, {"CD", 4}};
    EXPECT_EQ(kept(firsts, keys), want);
}
