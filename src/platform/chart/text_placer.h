#pragma once

#include <QRectF>
#include <vector>

namespace chart {

// Keeps the rectangles of the texts already placed so that no text is drawn over another.
class TextPlacer {
public:
    explicit TextPlacer(const QRectF& bounds);

    // Whether a text in this rectangle stays inside the picture and clear of placed texts.
    bool fits(const QRectF& rect) const;
    void reserve(const QRectF& rect);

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
