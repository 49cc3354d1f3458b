/*
 * Finds free places for rectangles with a grid of 64-unit cells laid over the bounds, each cell
 * listing the numbers of the reserved rectangles that reach it. A reservation is stored once and
 * entered in every cell it covers. The queries then compare only with rectangles listed in the
 * cells under the one asked about. Testing a place does not reserve it, so a caller must reserve
 * one text before testing the next.
 */
#include "platform/chart/text_placer.h"

#include <algorithm>
#include <cmath>

namespace chart {

TextPlacer::TextPlacer(const QRectF& bounds)
    : bounds_(bounds), columns_(std::max(1, static_cast<int>(std::ceil(bounds.width() / cell)))),
      rows_(std::max(1, static_cast<int>(std::ceil(bounds.height() / cell)))),
      cells_(static_cast<size_t>(columns_ * rows_)) {}

void TextPlacer::cellRange(const QRectF& rect, int& c0, int& c1, int& r0, int& r1) const {
    // Clamping sends whatever lies outside the bounds to the edge cells, so indexes stay valid:
    // with a width of 150 there are 3 columns, and x = 200 past the left edge gives 3, cut to 2.
    auto column = [&](double x) {
        return std::clamp(static_cast<int>((x - bounds_.left()) / cell), 0, columns_ - 1);
    };
    auto row = [&](double y) {
        return std::clamp(static_cast<int>((y - bounds_.top()) / cell), 0, rows_ - 1);
    };
    c0 = column(rect.left());
    c1 = column(rect.right());
    r0 = row(rect.top());
    r1 = row(rect.bottom());
}

namespace {

// Half a pixel of tolerance so that texts may touch.
constexpr double slack = 0.5;

} // namespace

bool TextPlacer::inside(const QRectF& rect) const {
    return !rect.isEmpty() && rect.left() >= bounds_.left() - slack &&
           rect.top() >= bounds_.top() - slack && rect.right() <= bounds_.right() + slack &&
           rect.bottom() <= bounds_.bottom() + slack;
}

std::vector<int> TextPlacer::meeting(const QRectF& rect) const {
    std::vector<int> out;
    int c0, c1, r0, r1;
    cellRange(rect, c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (int i : cells_[static_cast<size_t>(cellIndex(c, r))])
                if (placed_[static_cast<size_t>(i)].intersects(rect))
                    out.push_back(i);
    // A rectangle sharing several cells with this one was found once in each; unique() drops only
    // neighbouring duplicates, hence the sort.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool TextPlacer::fits(const QRectF& rect, int ignore) const {
    if (!inside(rect))
        return false;
    const QRectF inner = rect.adjusted(slack, slack, -slack, -slack);
    int c0, c1, r0, r1;
    cellRange(rect, c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            for (int i : cells_[static_cast<size_t>(cellIndex(c, r))])
                if (i != ignore && placed_[static_cast<size_t>(i)].intersects(inner))
                    return false;
    return true;
}

int TextPlacer::reserve(const QRectF& rect) {
    // The cells hold this index into placed_, so entries must not be removed or reordered.
    const int index = static_cast<int>(placed_.size());
    placed_.push_back(rect);
    int c0, c1, r0, r1;
    cellRange(rect, c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            cells_[static_cast<size_t>(cellIndex(c, r))].push_back(index);
    return index;
}

} // namespace chart
