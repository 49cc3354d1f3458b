#pragma once

#include <QRectF>
#include <vector>

namespace chart {

// Keeps the rectangles of the texts already placed so that no text is drawn over another; it
// serves as well for any other rectangles a text must keep clear of.
class TextPlacer {
public:
    explicit TextPlacer(const QRectF& bounds);

    // Whether a text in this rectangle stays inside the picture and clear of placed texts
    // (but for the one reserved as `ignore`).
    bool fits(const QRectF& rect, int ignore = -1) const;
    // Returns the rectangle's number, counted from 0 in the order reserved.
    int reserve(const QRectF& rect);
    // The numbers of the reserved rectangles that meet this one, each once.
    std::vector<int> meeting(const QRectF& rect) const;
    // Whether the rectangle lies inside the bounds (with the same half pixel of tolerance).
    bool inside(const QRectF& rect) const;

private:
    static constexpr double cell = 64.0;
    int cellIndex(int column, int row) const { return row * columns_ + column; }
    void cellRange(const QRectF& rect, int& c0, int& c1, int& r0, int& r1) const;

    QRectF bounds_;
    int columns_ = 1;
    int rows_ = 1;
    std::vector<QRectF> placed_;
    std::vector<std::vector<int>> cells_;
};

} // namespace chart
