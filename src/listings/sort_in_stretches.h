#pragma once

#include "platform/table/in_stretches.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <vector>

namespace listings {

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
        for (size_t k = 0; k + 1 < bounds.size(); k += 2) {
            merged.push_back(bounds[k]);
            const std::int64_t a = bounds[k];
            const std::int64_t b = bounds[k + 1];
            const std::int64_t c = k + 2 < bounds.size() ? bounds[k + 2] : b;
            running.push_back(std::async(std::launch::async, [from, to, a, b, c, &less] {
                std::merge(from->begin() + a, from->begin() + b, from->begin() + b,
                           from->begin() + c, to->begin() + a, less);
            }));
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
