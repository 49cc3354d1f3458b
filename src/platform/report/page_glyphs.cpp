/*
 * Turns table rows into glyph runs, page by page, on worker threads that run ahead of the caller.
 * PagePipeline gives out page indexes in order; each worker shapes with a PageShaper of its own,
 * so the cache of shaped texts needs no lock, and leaves the page in done_ for take(). The mutex
 * guards the counters, done_ and stop_. Pages must be taken once each and in ascending order,
 * because taken_ moves the window that lets workers go on.
 */
#include "platform/report/page_glyphs.h"

#include "platform/report/cell_text.h"

#include <QGlyphRun>
#include <QRawFont>
#include <algorithm>

namespace report {

MeasureDevice::MeasureDevice(const QPaintDevice& like)
    : dpiX_(like.logicalDpiX()), dpiY_(like.logicalDpiY()), physicalX_(like.physicalDpiX()),
      physicalY_(like.physicalDpiY()), width_(like.width()), height_(like.height()) {}

int MeasureDevice::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmDpiX:
        return dpiX_;
    case PdmDpiY:
        return dpiY_;
    case PdmPhysicalDpiX:
        return physicalX_;
    case PdmPhysicalDpiY:
        return physicalY_;
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    default:
        return QPaintDevice::metric(m);
    }
}

// QFont copies share their data, so a new font is built from the properties. Only those set here
// carry over, and the size must be in points, since a font sized in pixels reports -1.
QFont unsharedFont(const QFont& font) {
    QFont f;
    f.setFamilies(font.families());
    if (!font.family().isEmpty() && font.families().isEmpty())
        f.setFamily(font.family());
    f.setPointSizeF(font.pointSizeF());
    f.setWeight(font.weight());
    f.setItalic(font.italic());
    f.setStyleHint(font.styleHint(), font.styleStrategy());
    return f;
}

struct PageShaper::Shaped {
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    std::vector<PageGlyphs::Run> runs; // first relative to this text's glyphs
    bool byLayout = false;
};

PageShaper::PageShaper(const CellShaping& job, const std::vector<QStringList>& rows,
                       const QPaintDevice& like)
    : job_(job), rows_(rows), device_(like), font_(unsharedFont(job.font), &device_),
      own_(QRawFont::fromFont(font_)), kept_(job.widths.size()) {}

PageShaper::~PageShaper() = default;

PageShaper::Shaped PageShaper::shapeText(const QString& text, double width, bool right) {
    const CellText cell(text, font_, &device_, width, right);
    Shaped s;
    for (const QGlyphRun& run : cell.layout().glyphRuns()) {
        // Glyph indexes have meaning only within their own font. One run in a fallback font marks
        // the whole cell byLayout, and the runs gathered so far are dropped.
        if (run.rawFont() != own_) {
            s.byLayout = true;
            break;
        }
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        s.runs.push_back(
            {static_cast<quint32>(s.glyphs.size()), static_cast<quint32>(glyphs.size())});
        s.glyphs.insert(s.glyphs.end(), glyphs.begin(), glyphs.end());
        s.positions.insert(s.positions.end(), positions.begin(), positions.end());
    }
    if (s.byLayout) {
        s.glyphs.clear();
        s.positions.clear();
        s.runs.clear();
    }
    return s;
}

void PageShaper::append(const Shaped& s, PageGlyphs& out) const {
    PageGlyphs::Cell cell;
    cell.byLayout = s.byLayout;
    cell.firstRun = static_cast<quint32>(out.runs.size());
    cell.runs = static_cast<quint32>(s.runs.size());
    // Taken before the glyphs go in: with 100 already on the page, runs {0, 5} and {5, 3} become
    // {100, 5} and {105, 3}.
    const auto base = static_cast<quint32>(out.glyphs.size());
    for (const auto& run : s.runs)
        out.runs.push_back({base + run.first, run.count});
    out.glyphs.insert(out.glyphs.end(), s.glyphs.begin(), s.glyphs.end());
    out.positions.insert(out.positions.end(), s.positions.begin(), s.positions.end());
    out.cells.push_back(cell);
    out.byLayout = out.byLayout || s.byLayout;
}

void PageShaper::addText(const QString& text, double width, bool right, PageGlyphs& out) {
    append(shapeText(text, width, right), out);
}

std::unique_ptr<PageGlyphs> PageShaper::shape(std::pair<int, int> rows) {
    auto page = std::make_unique<PageGlyphs>();
    const int n = static_cast<int>(job_.widths.size());
    for (int r = rows.first; r < rows.second; ++r) {
        const QStringList& row = rows_[static_cast<size_t>(r)];
        for (int c = 0; c < n; ++c) {
            const QString text = c < row.size() ? row[c] : QString();
            if (text.isEmpty()) {
                // Empty and missing cells get an entry too, so a cell's index is its row on the
                // page times n plus its column: with n = 5, row 2 and column 1 give 11.
                page->cells.push_back({});
                continue;
            }
            const auto col = static_cast<size_t>(c);
            // Only texts listed as repeated are cached, which bounds the memory. The cache is per
            // column because width and alignment belong to the column.
            if (!job_.repeated[col].contains(text)) {
                append(shapeText(text, job_.widths[col], job_.right[col]), *page);
                continue;
            }
            auto& kept = kept_[col][text];
            if (!kept)
                kept = std::make_shared<const Shaped>(
                    shapeText(text, job_.widths[col], job_.right[col]));
            append(*kept, *page);
        }
    }
    return page;
}

PagePipeline::PagePipeline(const CellShaping& job, const std::vector<QStringList>& rows,
                           std::vector<std::pair<int, int>> pages, const QPaintDevice& like,
                           int threads, Finish finish)
    : job_(job), rows_(rows), pages_(std::move(pages)), like_(like), finish_(std::move(finish)),
      ahead_(std::max(1, threads) * 4), done_(pages_.size()) {
    for (int i = 0; i < std::max(1, threads); ++i)
        workers_.emplace_back([this] { work(); });
}

PagePipeline::~PagePipeline() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a worker between its check and its wait cannot miss it. A
        // page already begun is still finished before the join.
        stop_ = true;
    }
    room_.notify_all();
    for (auto& w : workers_)
        w.join();
}

void PagePipeline::work() {
    PageShaper shaper(job_, rows_, like_);
    const int count = static_cast<int>(pages_.size());
    for (;;) {
        int i = 0;
        {
            std::unique_lock lock(mutex_);
            // With 4 threads ahead_ is 16, so pages 0 to 15 may start before the first take() and
            // page 16 only after it.
            room_.wait(lock, [&] { return stop_ || next_ >= count || next_ < taken_ + ahead_; });
            if (stop_ || next_ >= count)
                return;
            i = next_++;
        }
        auto page = shaper.shape(pages_[static_cast<size_t>(i)]);
        // Runs on the worker's thread without the lock, before the page is published; calls for
        // different pages can overlap.
        if (finish_)
            finish_(shaper, i, *page);
        {
            std::lock_guard lock(mutex_);
            done_[static_cast<size_t>(i)] = std::move(page);
        }
        ready_.notify_all();
    }
}

std::unique_ptr<PageGlyphs> PagePipeline::take(int i) {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [&] { return done_[static_cast<size_t>(i)] != nullptr; });
    taken_ = i + 1;
    // Moves the page out, leaving null, so a second take() of the same index would wait without
    // end.
    auto page = std::move(done_[static_cast<size_t>(i)]);
    lock.unlock();
    room_.notify_all();
    return page;
}

} // namespace report
