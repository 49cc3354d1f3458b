/*
 * Reduces a picture to a palette of at most 256 colours and one index byte per pixel. quantize
 * first numbers the distinct colours, and if they fit, exact writes them out unchanged. Otherwise
 * pixels are counted on a coarse colour grid and the occupied cells are split into boxes. Each box
 * gives one palette entry, the average of its pixels, and a table from cell to box then translates
 * every pixel.
 */
#include "platform/chart/color_quantizer.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace chart {

namespace {

// Colours on a 5-bit grid per channel: 32768 cells.
constexpr int bits = 5;
constexpr int cells = 1 << (3 * bits);

// Keeps the top five bits of each channel, red highest: (255, 128, 8) becomes 31, 16, 1 and so
// cell 31 * 1024 + 16 * 32 + 1 = 32257.
int cellOf(QRgb c) {
    return ((qRed(c) >> (8 - bits)) << (2 * bits)) | ((qGreen(c) >> (8 - bits)) << bits) |
           (qBlue(c) >> (8 - bits));
}

// The sums hold the full 8-bit values, so a palette colour is not rounded to the grid.
struct Cell {
    std::uint32_t count = 0;
    std::uint64_t r = 0, g = 0, b = 0;
};

// The weight is the number of pixels in the member cells and has to be recomputed whenever the
// members change.
struct Box {
    std::vector<int> members; // cell numbers
    std::uint64_t weight = 0;
};

// Undoes cellOf for one channel, 0 being red and 2 blue: cell 32257 with channel 1 gives 16.
int channel(int cell, int c) {
    return (cell >> (bits * (2 - c))) & ((1 << bits) - 1);
}

// The channel along which a box is widest, and that width.
std::pair<int, int> widest(const Box& box) {
    std::array<int, 3> lo{31, 31, 31};
    std::array<int, 3> hi{0, 0, 0};
    for (int m : box.members)
        for (int c = 0; c < 3; ++c) {
            lo[static_cast<size_t>(c)] = std::min(lo[static_cast<size_t>(c)], channel(m, c));
            hi[static_cast<size_t>(c)] = std::max(hi[static_cast<size_t>(c)], channel(m, c));
        }
    // Only a strictly greater width replaces the choice, so ties go to red, then green.
    int best = 0;
    for (int c = 1; c < 3; ++c)
        if (hi[static_cast<size_t>(c)] - lo[static_cast<size_t>(c)] >
            hi[static_cast<size_t>(best)] - lo[static_cast<size_t>(best)])
            best = c;
    return {best, hi[static_cast<size_t>(best)] - lo[static_cast<size_t>(best)]};
}

// Relies on the indices running from 0 without gaps, as quantize assigns them, so that each
// palette entry is filled.
IndexedPicture exact(const QImage& img, const std::unordered_map<QRgb, int>& colours) {
    IndexedPicture out;
    out.width = img.width();
    out.height = img.height();
    out.palette.resize(colours.size());
    for (const auto& [rgb, index] : colours)
        out.palette[static_cast<size_t>(index)] = rgb;
    out.pixels.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            out.pixels.push_back(static_cast<std::uint8_t>(colours.at(line[x] | 0xff000000u)));
    }
    return out;
}

} // namespace

IndexedPicture quantize(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    std::unordered_map<QRgb, int> colours;
    bool few = true;
    for (int y = 0; y < img.height() && few; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Sets the unused top byte so that equal colours are equal keys; exact must build its
            // keys in the same way.
            const QRgb c = line[x] | 0xff000000u;
            // A new colour gets the map's size before insertion as its index, so the first is 0.
            // The 257th distinct colour ends the scan of the line and, through the flag, of the
            // picture.
            if (colours.try_emplace(c, static_cast<int>(colours.size())).second &&
                colours.size() > 256) {
                few = false;
                break;
            }
        }
    }
    if (few)
        return exact(img, colours);

    std::vector<Cell> histogram(cells);
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            Cell& c = histogram[static_cast<size_t>(cellOf(line[x]))];
            ++c.count;
            c.r += static_cast<std::uint64_t>(qRed(line[x]));
            c.g += static_cast<std::uint64_t>(qGreen(line[x]));
            c.b += static_cast<std::uint64_t>(qBlue(line[x]));
        }
    }
    std::vector<Box> boxes(1);
    for (int i = 0; i < cells; ++i)
        if (histogram[static_cast<size_t>(i)].count) {
            boxes[0].members.push_back(i);
            boxes[0].weight += histogram[static_cast<size_t>(i)].count;
        }
    // Split the heaviest box that can still be split, at its weighted median.
    while (boxes.size() < 256) {
        // A box of one cell cannot be split. When only such boxes remain the loop ends early, and
        // the palette has fewer than 256 entries.
        int chosen = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].members.size() > 1 &&
                (chosen < 0 || boxes[i].weight > boxes[static_cast<size_t>(chosen)].weight))
                chosen = static_cast<int>(i);
        if (chosen < 0)
            break;
        Box& box = boxes[static_cast<size_t>(chosen)];
        const int c = widest(box).first;
        std::sort(box.members.begin(), box.members.end(),
                  [c](int a, int b) { return channel(a, c) < channel(b, c); });
        std::uint64_t half = 0;
        size_t cut = 0;
        // Counts of 10, 30, 20 and 40 weigh 100 together: the running sum goes 10, 40, 60 and the
        // cut falls after the third cell. Stopping before the last member leaves at least one cell
        // on each side.
        while (cut < box.members.size() - 1 && half * 2 < box.weight) {
            half += histogram[static_cast<size_t>(box.members[cut])].count;
            ++cut;
        }
        cut = std::clamp<size_t>(cut, 1, box.members.size() - 1);
        Box other;
        other.members.assign(box.members.begin() + static_cast<std::ptrdiff_t>(cut),
                             box.members.end());
        box.members.resize(cut);
        box.weight = 0;
        for (int m : box.members)
            box.weight += histogram[static_cast<size_t>(m)].count;
        for (int m : other.members)
            other.weight += histogram[static_cast<size_t>(m)].count;
        // Growing the vector may move the boxes and invalidate the reference box, so this has to
        // stay its last use.
        boxes.push_back(std::move(other));
    }
    IndexedPicture out;
    out.width = img.width();
    out.height = img.height();
    std::vector<std::uint8_t> lookup(cells, 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
        std::uint64_t n = 0, r = 0, g = 0, b = 0;
        for (int m : boxes[i].members) {
            const Cell& c = histogram[static_cast<size_t>(m)];
            n += c.count;
            r += c.r;
            g += c.g;
            b += c.b;
            // There are at most 256 boxes, so the index fits a byte. Members are occupied cells
            // only, so n is not zero in the division below.
            lookup[static_cast<size_t>(m)] = static_cast<std::uint8_t>(i);
        }
        out.palette.push_back(
            qRgb(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)));
    }
    out.pixels.reserve(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            out.pixels.push_back(lookup[static_cast<size_t>(cellOf(line[x]))]);
    }
    return out;
}

} // namespace chart
