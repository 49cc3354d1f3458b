#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <vector>

namespace chart {

// A picture turned into at most 256 colours: a palette and one index per pixel, row by row.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;
    std::vector<std::uint8_t> pixels;
};

// Keeps the exact colours when there are 256 or fewer; otherwise a median cut chooses them.
IndexedPicture quantize(const QImage& image);

} // namespace chart
