#pragma once

#include <QFont>
#include <QHash>
#include <QPaintDevice>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace report {

// A paint device that only answers the resolution of another: fonts and layouts made on it in
// a worker thread measure exactly as on that device, without touching it.
class MeasureDevice : public QPaintDevice {
public:
    explicit MeasureDevice(const QPaintDevice& like);
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    int dpiX_, dpiY_, physicalX_, physicalY_, width_, height_;
};

// The same font built afresh: a font keeps the engines it resolved, and those belong to the
// thread that resolved them, so a font used on another thread must share nothing.
QFont unsharedFont(const QFont& font);

// What shaping the cells of a report needs, read from several threads and never changed.
struct CellShaping {
    std::vector<double> widths; // the text's width in each column
    std::vector<bool> right;    // per column
    QFont font;
    // Per column, the texts met more than once: shaped once per thread and kept.
    std::vector<std::unordered_set<QString>> repeated;
};

// The glyphs of the cells of one page as their layouts place them, relative to each cell's
// corner. A cell drawn in another font than the report's (a character the font lacks) is left
// to its layout.
struct PageGlyphs {
    struct Run {
        quint32 first = 0, count = 0; // into glyphs and positions; one line of one font
    };
    struct Cell {
        quint32 firstRun = 0, runs = 0;
        bool byLayout = false;
    };
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    std::vector<Run> runs;
    std::vector<Cell> cells; // row by row, every column of a row
    QByteArray content;      // what a pipeline's finishing step made of the page
    bool byLayout = false;   // some cell is drawn by its layout
};

// Shapes pages on the calling thread, with fonts of its own.
class PageShaper {
public:
    PageShaper(const CellShaping& job, const std::vector<QStringList>& rows,
               const QPaintDevice& like);
    ~PageShaper();
    PageShaper(const PageShaper&) = delete;
    PageShaper& operator=(const PageShaper&) = delete;
    std::unique_ptr<PageGlyphs> shape(std::pair<int, int> rows);
    // Appends a cell of any text (a page number) after those of the rows.
    void addText(const QString& text, double width, bool right, PageGlyphs& out);

private:
    struct Shaped;
    void append(const Shaped& s, PageGlyphs& out) const;
    Shaped shapeText(const QString& text, double width, bool right);

    const CellShaping& job_;
    const std::vector<QStringList>& rows_;
    MeasureDevice device_;
    // Made for the device's resolution, so that every layout of this thread shares the font
    // and its resolved engine instead of resolving it again through the font database, which
    // all threads lock.
    QFont font_;
    QRawFont own_; // the report's font as this thread resolved it
    std::vector<QHash<QString, std::shared_ptr<const Shaped>>> kept_; // per column
};

// Pages shaped ahead of the painter on worker threads, each worker with its fonts, taken in
// order by the one thread that paints. At most a few pages per worker wait to be painted.
class PagePipeline {
public:
    // `finish`, when given, runs on the worker after a page is shaped (pages[i] of the list).
    using Finish = std::function<void(PageShaper&, int i, PageGlyphs&)>;
    PagePipeline(const CellShaping& job, const std::vector<QStringList>& rows,
                 std::vector<std::pair<int, int>> pages, const QPaintDevice& like, int threads,
                 Finish finish = {});
    ~PagePipeline();
    PagePipeline(const PagePipeline&) = delete;
    PagePipeline& operator=(const PagePipeline&) = delete;
    // The glyphs of pages[i], waiting for them; i counts up from 0 by one.
    std::unique_ptr<PageGlyphs> take(int i);

private:
    void work();

    const CellShaping& job_;
    const std::vector<QStringList>& rows_;
    const std::vector<std::pair<int, int>> pages_;
    const MeasureDevice like_;
    const Finish finish_;
    const int ahead_;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    int next_ = 0, taken_ = 0;
    bool stop_ = false;
    std::vector<std::unique_ptr<PageGlyphs>> done_;
    std::vector<std::thread> workers_;
};

} // namespace report
