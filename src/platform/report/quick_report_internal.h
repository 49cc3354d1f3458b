#pragma once

// What the quick report's files share: its measures and the spreading of work over cores.

#include "platform/report/cell_text.h"
#include "platform/report/quick_report.h"

#include <QMarginsF>
#include <QRawFont>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace report::quick {

constexpr double kCellPaddingPt = 5.0; // between columns
constexpr double kMinColumnChars = 3.0;
constexpr double kSmallestPoints = 8.0;
inline const QMarginsF kMarginsMm(12, 12, 12, 12);
constexpr int kPdfResolution = 300;
constexpr size_t kMaxKept = 20000; // repeated texts kept shaped, per column
constexpr int kRowsPerThread = 2000;

// Runs f(begin, end) over stretches of [0, count), side by side on up to 16 cores when there
// are at least `least` items a stretch.
template <class F>
void inStretches(int count, int least, const F& f) {
    const int threads = std::clamp(
        std::min(static_cast<int>(std::thread::hardware_concurrency()), count / least), 1, 16);
    if (threads == 1) {
        f(0, count);
        return;
    }
    std::vector<std::thread> others;
    for (int i = 1; i < threads; ++i)
        others.emplace_back([&, i] { f(count * i / threads, count * (i + 1) / threads); });
    f(0, count / threads);
    for (auto& t : others)
        t.join();
}

// Threads that shape the pages of a painting ahead of it.
inline int shapingThreads(int pages) {
    return std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()), pages / 2), 1,
                      16);
}

} // namespace report::quick

namespace report {

// What every page of one painting draws the same way.
struct QuickReport::PaintKit {
    QRawFont body;                                   // the cells' font on the measuring device
    std::vector<std::unique_ptr<CellText>> headings; // laid out once, drawn on every page
};

} // namespace report
