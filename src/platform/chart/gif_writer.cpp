/*
 * Writes a picture as a single-image GIF. The image is first reduced to at most 256 colours, then
 * the header, colour table and image descriptor go out, followed by the compressed pixels and the
 * trailer. The compressor looks up growing runs of pixels in a hashed string table and hands the
 * resulting codes to a bit packer, which cuts them into length-prefixed blocks. The table and the
 * code width must be reset together whenever a clear code is sent, or a reader would lose step.
 */
#include "platform/chart/gif_writer.h"

#include "platform/chart/color_quantizer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace chart {

namespace {

// Low byte first, as GIF stores its numbers: 300 is written as 0x2C, 0x01.
void put16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>((v >> 8) & 0xff));
}

// Packs variable-width codes, least significant bit first, into 255-byte sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(QByteArray& out) : out_(out) {}

    // At most 7 bits are left over from the call before and a code has at most 12, so 32 bits are
    // ample.
    void write(int code, int width) {
        bits_ |= static_cast<std::uint32_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            byte(static_cast<std::uint8_t>(bits_ & 0xff));
            bits_ >>= 8;
            count_ -= 8;
        }
    }

    // Pads the last partial byte with zero bits and sends the partly filled block. It must come
    // after the end code, and just once, since the terminator closes the image data.
    void finish() {
        if (count_ > 0)
            byte(static_cast<std::uint8_t>(bits_ & 0xff));
        bits_ = 0;
        count_ = 0;
        flushBlock();
        out_.append('\0'); // block terminator
    }

private:
    void byte(std::uint8_t b) {
        block_[static_cast<size_t>(used_++)] = b;
        // A block's length is stored in one byte, so 255 is the most it can hold.
        if (used_ == 255)
            flushBlock();
    }
    void flushBlock() {
        if (used_ == 0)
            return;
        out_.append(static_cast<char>(used_));
        out_.append(reinterpret_cast<const char*>(block_.data()), used_);
        used_ = 0;
    }

    QByteArray& out_;
    std::uint32_t bits_ = 0;
    int count_ = 0;
    std::array<std::uint8_t, 255> block_{};
    int used_ = 0;
};

// The string table: (prefix code, next byte) -> code, in an open-addressed hash.
class Dictionary {
public:
    Dictionary() : keys_(size, -1), codes_(size, 0) {}

    // The old codes may stay, as they are read only where a key matches.
    void clear() { std::fill(keys_.begin(), keys_.end(), -1); }

    int find(int prefix, int byte) const {
        const int key = (prefix << 8) | byte;
        for (size_t i = slot(key);; i = (i + 1) & (size - 1)) {
            if (keys_[i] == key)
                return codes_[i];
            if (keys_[i] < 0)
                return -1;
        }
    }

    void add(int prefix, int byte, int code) {
        const int key = (prefix << 8) | byte;
        size_t i = slot(key);
        while (keys_[i] >= 0)
            i = (i + 1) & (size - 1);
        keys_[i] = key;
        codes_[i] = code;
    }

private:
    static constexpr size_t size = 16384; // four times the 4096 codes
    static size_t slot(int key) { return (static_cast<size_t>(key) * 2654435761u) & (size - 1); }

    std::vector<int> keys_;
    std::vector<int> codes_;
};

// Pixels 5, 5, 5 show the path: the clear code 256 goes out, then 5, while the pair (5, 5) becomes
// code 258; the last pixel extends the run to 258, which is written at the end, followed by 257.
void encodeLzw(QByteArray& out, const std::vector<std::uint8_t>& pixels) {
    constexpr int minCodeSize = 8;
    constexpr int clearCode = 1 << minCodeSize;
    constexpr int endCode = clearCode + 1;
    constexpr int maxCode = 4095;
    out.append(static_cast<char>(minCodeSize));
    CodeWriter writer(out);
    Dictionary dict;
    int width = minCodeSize + 1;
    int next = endCode + 1;
    writer.write(clearCode, width);
    if (pixels.empty()) {
        writer.write(endCode, width);
        writer.finish();
        return;
    }
    int prefix = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const int byte = pixels[i];
        const int code = dict.find(prefix, byte);
        if (code >= 0) {
            prefix = code;
            continue;
        }
        writer.write(prefix, width);
        // Code 511 still fits in 9 bits; adding 512 moves the width to 10, 1024 to 11 and 2048 to
        // 12, where it stays until the table is full.
        if (next <= maxCode) {
            dict.add(prefix, byte, next);
            // The decoder widens its codes one code later than the encoder adds them.
            if (next == (1 << width) && width < 12)
                ++width;
            ++next;
        } else {
            // The clear code goes out at the old width, because the reader returns to 9 bits only
            // after reading it.
            writer.write(clearCode, width);
            dict.clear();
            width = minCodeSize + 1;
            next = endCode + 1;
        }
        prefix = byte;
    }
    // The last run is still held in the prefix when the pixels end.
    writer.write(prefix, width);
    writer.write(endCode, width);
    writer.finish();
}

} // namespace

QByteArray encodeGif(const QImage& image) {
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF)
        return {}; // beyond what the format can say
    const IndexedPicture picture = quantize(image);
    QByteArray out;
    out.append("GIF89a", 6);
    put16(out, picture.width);
    put16(out, picture.height);
    out.append(static_cast<char>(0xF7)); // global colour table of 256 entries, 8 bits a colour
    out.append('\0');                    // background colour index
    out.append('\0');                    // no aspect ratio
    // The header promises 256 entries, so a shorter palette is filled up with black.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < static_cast<int>(picture.palette.size())
                           ? picture.palette[static_cast<size_t>(i)]
                           : 0;
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    put16(out, 0);
    put16(out, 0);
    put16(out, picture.width);
    put16(out, picture.height);
    out.append('\0'); // no local colour table, not interlaced
    encodeLzw(out, picture.pixels);
    out.append(';');
    return out;
}

} // namespace chart
