// Sorting in stretches side by side must give what one sort gives, whatever the number of
// stretches (odd counts leave one stretch out of a round of merges) and however many ties.

#include "listings/sort_in_stretches.h"

#include <gtest/gtest.h>
#include <random>

using listings::sortInStretches;

TEST(SortInStretches, GivesTheOrderOfOneSortForEveryNumberOfWorkers) {
    struct Case {
        size_t size;
        std::uint32_t distinct; // values drawn from [0, distinct): few give many ties
    };
    const Case cases[] = {{0, 1},     {1, 1},    {2, 2},       {5, 3},
                          {17, 1000}, {1000, 4}, {100003, 50}, {250000, 1u << 30}};
    const int workerCounts[] = {1, 2, 3, 4, 7, 15, 16, 40};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        std::vector<std::uint32_t> values(c.size);
        for (auto& v : values)
            v = random() % c.distinct;
        std::vector<std::uint32_t> want = values;
        std::sort(want.begin(), want.end());
        for (int workers : workerCounts) {
            std::vector<std::uint32_t> got = values;
            sortInStretches(got, std::less<>(), workers);
            EXPECT_EQ(got, want) << c.size << " values, " << workers << " workers";
        }
    }
}

// Elements that compare equal but differ otherwise all stay, each once.
TEST(SortInStretches, KeepsEveryElementOfATie) {
    std::vector<std::pair<int, int>> items;
    for (int i = 0; i < 5000; ++i)
        items.emplace_back(i % 3, i);
    sortInStretches(
        items, [](const auto& a, const auto& b) { return a.first < b.first; }, 6);
    std::vector<int> seen(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            EXPECT_LE(items[i - 1].first, items[i].first) << "at " << i;
        }
        ++seen[static_cast<size_t>(items[i].second)];
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(seen.size()));
}
