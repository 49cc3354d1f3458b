#pragma once

#include "platform/chart/data.h"
#include "platform/chart/hit.h"
#include "platform/chart/render.h"
#include "platform/chart/settings.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace chart {

// The charting component without a window: settings, the copy of the data taken at each
// full redraw, the colours used and the picture with its shapes.
class Chart {
public:
    explicit Chart(std::uint32_t seed = std::random_device{}());

    const Settings& settings() const { return settings_; }
    // Random colours are drawn anew at the next redraw after the colour mode becomes random
    // and after each change of the chart kind or of the brush.
    void setSettings(const Settings& settings);
    template <typename Change>
    void change(Change&& edit) {
        Settings s = settings_;
        edit(s);
        setSettings(s);
    }

    void setRowSource(RowSource source) { source_ = std::move(source); }
    void setSize(QSize size) { size_ = size; }
    QSize size() const { return size_; }

    // Takes a fresh copy of the rows (from the source, or the ones given) and draws it.
    void redraw();
    void redraw(std::vector<Row> rows);
    // Draws the current copy again, at the current size and settings.
    void refresh();

    const Data& data() const { return data_; }
    // One colour per series, or one per row for the single-series kinds.
    const std::vector<QColor>& usedColors() const { return used_; }
    const QImage& picture() const { return picture_.image; }
    const std::vector<Shape>& shapes() const { return picture_.shapes; }
    const std::vector<TextItem>& texts() const { return picture_.texts; }
    std::optional<Hit> hitTest(QPointF point) const { return chart::hitTest(shapes(), point); }

    // The chart as it is now (data, colours, slices out) drawn with a painter over `target`:
    // laid out as a picture of target's size divided by `scale`, painted at the device's
    // resolution (see paintChart). Returns the shapes and texts in layout units.
    Picture paint(QPainter& painter, const QRectF& target, double scale) const {
        return paintChart(painter, target, scale, settings_, data_, used_, out_);
    }

    // Moves a pie's slice (row 0-based) out, or back in, over the set animation steps; only
    // the chart's copy of the data changes. False when there is no such slice.
    bool toggleSlice(int row);
    bool animating() const;
    // One step of the slice animation, and a new picture.
    void advanceAnimation();
    double sliceOut(int row) const;

private:
    Settings settings_;
    RowSource source_;
    QSize size_{800, 600};
    Data data_;
    std::vector<double> out_; // how far each row's slice is out, 0..1
    std::mt19937 generator_;
    std::vector<QColor> random_;
    bool randomStale_ = true;
    std::vector<QColor> used_;
    Picture picture_;
};

} // namespace chart
