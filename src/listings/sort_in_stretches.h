#pragma once

#include "platform/table/in_stretches.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <vector>

namespace listings {

// How many of the first `d` elements of the merge of sorted [a, b) and [b, c) come from
// [a, b), the first range's element going first between equals, as std::merge takes them.
template <class It, class Less>
std::int64_t takenFromFirst(It a, It b, It c, std::int64_t d, Less& less) {
    const std::int64_t first = b - a, second = c - b;
    std::int64_t lo = std::max<std::int64_t>(0, d - second), hi = std::min(d, first);
    while (lo < hi) {
        const std::int64_t i = lo + (hi - lo) / 2;
        // Too few from the first range while its next element is not after the second
        // range's last one taken.
        if (!less(*(b + (d - i - 1)), *(a + i)))
            lo = i + 1;
        else
            hi = i;
    }
    return lo;
}

// Sorts `v` by `less` on `workers` threads: stretches sorted side by side, then merged two by
// two, the merges of one round side by side. Not stable: use it where equal elements are
// interchangeable (or the order breaks every tie).
template <class T, class Less>
void sortInStretches(std::vector<T>& v, Less less, int workers) {
    const auto count = static_cast<std::int64_t>(v.size());
    workers =
        static_cast<int>(std::clamp<std::int64_t>(workers, 1, std::max<std::int64_t>(count, 1)));
    if (workers == 1) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    std::vector<std::int64_t> bounds; // stretch k is [bounds[k], bounds[k + 1])
    table::inStretches(workers, count, [&](int, std::int64_t first, std::int64_t end) {
        std::sort(v.begin() + first, v.begin() + end, less);
    });
    const std::int64_t step = (count + workers - 1) / workers;
    for (int k = 0; k <= workers; ++k)
        bounds.push_back(std::min(count, k * step));
    bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());
    std::vector<T> other(v.size());
    std::vector<T>* from = &v;
    std::vector<T>* to = &other;
    while (bounds.size() > 2) {
        std::vector<std::int64_t> merged;
        std::vector<std::future<void>> running;
        // Each merge cut into as many parts as there are workers for it, so the last rounds,
        // with few merges, still use every worker.
        const auto merges = static_cast<int>(bounds.size() / 2);
        const int parts = std::max(1, workers / std::max(1, merges));
        for (size_t k = 0; k + 1 < bounds.size(); k += 2) {
            merged.push_back(bounds[k]);
            const std::int64_t a = bounds[k];
            const std::int64_t b = bounds[k + 1];
            const std::int64_t c = k + 2 < bounds.size() ? bounds[k + 2] : b;
            for (int p = 0; p < parts; ++p) {
                running.push_back(std::async(std::launch::async, [=, &less] {
                    auto at = [from](std::int64_t i) { return from->begin() + i; };
                    const std::int64_t d0 = (c - a) * p / parts, d1 = (c - a) * (p + 1) / parts;
                    const std::int64_t i0 = takenFromFirst(at(a), at(b), at(c), d0, less);
                    const std::int64_t i1 = takenFromFirst(at(a), at(b), at(c), d1, less);
                    std::merge(at(a + i0), at(a + i1), at(b + (d0 - i0)), at(b + (d1 - i1)),
                               to->begin() + a + d0, less);
                }));
            }
        }
        merged.push_back(count);
        for (auto& r : running)
            r.get();
        bounds = std::move(merged);
        std::swap(from, to);
    }
    if (from != &v)
        v.swap(*from);
}

} // namespace listings
