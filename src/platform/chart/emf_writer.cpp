#include "platform/chart/emf_writer.h"

#include <cstdint>

namespace chart {

namespace {

constexpr std::uint32_t emrHeader = 1;
constexpr std::uint32_t emrEof = 14;
constexpr std::uint32_t emrStretchDiBits = 81;
constexpr std::uint32_t srcCopy = 0x00CC0020;
constexpr std::uint32_t headerSize = 108; // with both header extensions
constexpr std::uint32_t stretchSize = 80;
constexpr std::uint32_t bitmapInfoSize = 40;
constexpr std::uint32_t eofSize = 20;

void put32(QByteArray& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xff));
}
void put32s(QByteArray& out, std::int32_t v) {
    put32(out, static_cast<std::uint32_t>(v));
}
void put16(QByteArray& out, std::uint16_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8));
}
void rect(QByteArray& out, std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    put32s(out, l);
    put32s(out, t);
    put32s(out, r);
    put32s(out, b);
}

} // namespace

QByteArray encodeEmf(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB888);
    const auto w = static_cast<std::int32_t>(img.width());
    const auto h = static_cast<std::int32_t>(img.height());
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t bitsSize = stride * static_cast<std::uint32_t>(h);
    const std::uint32_t total = headerSize + stretchSize + bitmapInfoSize + bitsSize + eofSize;
    // Reference device of 96 pixels an inch; frames are in hundredths of a millimetre.
    const std::int32_t deviceW = 1920, deviceH = 1080;
    const std::int32_t mmW = deviceW * 254 / 960, mmH = deviceH * 254 / 960;
    auto hundredths = [](std::int32_t pixels) { return pixels * 2540 / 96; };

    QByteArray out;
    out.reserve(static_cast<qsizetype>(total));
    // Header.
    put32(out, emrHeader);
    put32(out, headerSize);
    rect(out, 0, 0, w - 1, h - 1);                         // bounds, inclusive
    rect(out, 0, 0, hundredths(w) - 1, hundredths(h) - 1); // frame, inclusive
    put32(out, 0x464D4520);                                // " EMF"
    put32(out, 0x00010000);                                // version
    put32(out, total);
    put32(out, 3); // records
    put16(out, 1); // handles: the reserved one
    put16(out, 0);
    put32(out, 0); // no description
    put32(out, 0);
    put32(out, 0); // no palette
    put32s(out, deviceW);
    put32s(out, deviceH);
    put32s(out, mmW);
    put32s(out, mmH);
    put32(out, 0); // no pixel format
    put32(out, 0);
    put32(out, 0);           // not OpenGL
    put32s(out, mmW * 1000); // micrometres
    put32s(out, mmH * 1000);

    // The bitmap, drawn over the whole picture.
    const std::uint32_t recordSize = stretchSize + bitmapInfoSize + bitsSize;
    put32(out, emrStretchDiBits);
    put32(out, recordSize);
    rect(out, 0, 0, w - 1, h - 1);
    put32s(out, 0); // destination x, y
    put32s(out, 0);
    put32s(out, 0); // source x, y
    put32s(out, 0);
    put32s(out, w); // source size
    put32s(out, h);
    put32(out, stretchSize);    // bitmap info offset
    put32(out, bitmapInfoSize); // bitmap info size
    put32(out, stretchSize + bitmapInfoSize);
    put32(out, bitsSize);
    put32(out, 0); // colours are RGB values
    put32(out, srcCopy);
    put32s(out, w); // destination size
    put32s(out, h);
    // BITMAPINFOHEADER: bottom-up rows of blue, green, red.
    put32(out, bitmapInfoSize);
    put32s(out, w);
    put32s(out, h);
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, bitsSize);
    put32s(out, 3780); // 96 pixels an inch, in pixels a metre
    put32s(out, 3780);
    put32(out, 0);
    put32(out, 0);
    QByteArray row(static_cast<qsizetype>(stride), '\0');
    for (int y = h - 1; y >= 0; --y) {
        const uchar* line = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<char>(line[3 * x + 2]);
            row[3 * x + 1] = static_cast<char>(line[3 * x + 1]);
            row[3 * x + 2] = static_cast<char>(line[3 * x]);
        }
        out.append(row);
    }

    put32(out, emrEof);
    put32(out, eofSize);
    put32(out, 0);  // no palette entries
    put32(out, 16); // where they would start
    put32(out, eofSize);
    return out;
}

} // namespace chart
