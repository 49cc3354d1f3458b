#pragma once

// What the quick report's files share: its measures and the spreading of work over cores.

#include "platform/report/cell_text.h"
#include "platform/report/quick_report.h"

#include <QMarginsF>
#include <QRawFont>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace report::quick {

constexpr double kCellPaddingPt = 5.0; // between columns
constexpr double kMinColumnChars = 3.0;
constexpr double kSmallestPoints = 8.0;
inline const QMarginsF kMarginsMm(12, 12, 12, 12);
constexpr int kPdfResolution = 300;
constexpr int kRowsPerThread = 2000;
constexpr int kPagesPerThread = 2;
constexpr int kLongestTried = 32; // texts of a column measured to tell it is too wide
constexpr int kMostWorkers = 16;

// The threads a pass over `count` items takes, `least` items a thread at the least: one a
// core, at most 16.
inline int workers(int count, int least) {
    return std::clamp(std::min({static_cast<int>(std::thread::hardware_concurrency()),
                                count / std::max(least, 1), kMostWorkers}),
                      1, kMostWorkers);
}

// make(i, worker) for each i of [0, count) on `workers` threads of their own (worker counting
// them from 0), at most a few a worker ahead of the calling thread, which passes them to
// take(i, made) in order. A fault in either stops the rest and is passed on.
template <class T, class Make, class Take>
void madeInOrder(int count, int workers, const Make& make, const Take& take) {
    std::mutex mutex;
    std::condition_variable ready, room;
    std::vector<std::optional<T>> done(static_cast<size_t>(std::max(count, 0)));
    const int ahead = std::max(workers, 1) * 4;
    int next = 0, taken = 0;
    bool stop = false;
    std::exception_ptr fault;
    auto failed = [&] {
        {
            std::lock_guard lock(mutex);
            if (!fault)
                fault = std::current_exception();
            stop = true;
        }
        ready.notify_all();
        room.notify_all();
    };
    auto work = [&](int worker) {
        for (;;) {
            int i = 0;
            {
                std::unique_lock lock(mutex);
                room.wait(lock, [&] { return stop || next >= count || next < taken + ahead; });
                if (stop || next >= count)
                    return;
                i = next++;
            }
            try {
                T item = make(i, worker);
                {
                    std::lock_guard lock(mutex);
                    done[static_cast<size_t>(i)] = std::move(item);
                }
                ready.notify_one(); // only the calling thread waits for what is made
            } catch (...) {
                failed();
                return;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int w = 0; w < std::max(workers, 1); ++w)
        threads.emplace_back(work, w);
    try {
        for (int i = 0; i < count; ++i) {
            std::optional<T> item;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return stop || done[static_cast<size_t>(i)].has_value(); });
                if (!done[static_cast<size_t>(i)])
                    break;
                item = std::move(done[static_cast<size_t>(i)]);
                done[static_cast<size_t>(i)].reset();
                taken = i + 1;
            }
            room.notify_one(); // room for one more
            take(i, std::move(*item));
        }
    } catch (...) {
        failed();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
    }
    room.notify_all();
    for (auto& t : threads)
        t.join();
    if (fault)
        std::rethrow_exception(fault);
}

} // namespace report::quick

namespace report {

// What every page of one painting draws the same way.
struct QuickReport::PaintKit {
    QRawFont body;                                   // the cells' font on the measuring device
    std::vector<std::unique_ptr<CellText>> headings; // laid out once, drawn on every page
};

} // namespace report
