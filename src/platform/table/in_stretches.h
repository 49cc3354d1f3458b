#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

namespace table {

// The threads a pass over `count` items takes: one below `from` (threads cost more than they
// save there), else one a core, at most 16.
inline int workersFor(std::int64_t count, std::int64_t from) {
    return count < from ? 1
                        : std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 16);
}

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

// Runs f(worker, piece, first, end) for `pieces` stretches of [0, count) on `workers` threads
// (worker 0 the calling one), each taking the next piece left as it finishes one: where the
// work lies in a few stretches of a table (its rows in date order, a period's rows together),
// the threads still share it evenly. Returns when all are done, passing on the first fault.
template <class F>
void inPiecesOnWorkers(int workers, int pieces, std::int64_t count, F&& f) {
    pieces = std::max(pieces, 1);
    const std::int64_t step = (count + pieces - 1) / pieces;
    std::atomic<int> next{0};
    auto work = [&](int worker) {
        for (int p; (p = next.fetch_add(1)) < pieces;)
            f(worker, p, std::min(count, p * step), std::min(count, (p + 1) * step));
    };
    std::vector<std::future<void>> running;
    for (int w = 1; w < std::min(workers, pieces); ++w)
        running.push_back(std::async(std::launch::async, work, w));
    work(0);
    for (auto& r : running)
        r.get();
}

// The same as f(piece, first, end), whichever thread takes the piece.
template <class F>
void inPieces(int workers, int pieces, std::int64_t count, F&& f) {
    inPiecesOnWorkers(workers, pieces, count,
                      [&f](int, int p, std::int64_t first, std::int64_t end) { f(p, first, end); });
}

} // namespace table
