#pragma once

#include <algorithm>
#include <cstdint>
#include <future>
#include <vector>

namespace table {

// Runs f(worker, first, end) for `workers` stretches of [0, count) side by side, the first on
// the calling thread; returns when all are done, passing on the first fault.
template <class F>
void inStretches(int workers, std::int64_t count, F&& f) {
    const std::int64_t step = (count + workers - 1) / std::max(workers, 1);
    std::vector<std::future<void>> running;
    for (int w = 1; w < workers; ++w)
        running.push_back(std::async(std::launch::async, [&f, w, step, count] {
            f(w, std::min(count, w * step), std::min(count, (w + 1) * step));
        }));
    f(0, 0, std::min(count, step));
    for (auto& r : running)
        r.get();
}

} // namespace table
