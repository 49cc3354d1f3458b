/*
 * Maps between the bytes of one code page and their characters, with a single byte chosen for each
 * character. The constructor builds the reverse tables low_ and high_; byteOf looks a character up
 * in them, and encodeInto and bytesFrom rest on it.
 */
#include "platform/table/narrow_text.h"

namespace table {

NarrowText::NarrowText(const CodePage& page) : toUnicode_(page.toUnicode()) {
    low_.fill(-1);
    for (int b = 0; b < 256; ++b) {
        const char16_t c = toUnicode_[static_cast<size_t>(b)];
        if (c < 0x100) {
            // The first byte wins, as in high_: if 0x41 and 0xC1 both stood for A, byteOf would
            // give 0x41 for it.
            if (low_[c] < 0)
                low_[c] = static_cast<short>(b);
        } else {
            high_.emplace(c, static_cast<unsigned char>(b)); // keeps the first byte
        }
    }
}

const NarrowText& NarrowText::standard() {
    static const NarrowText text(CodePage::windows1250());
    return text;
}

int NarrowText::byteOf(char16_t c) const {
    if (c < 0x100)
        return low_[c];
    auto it = high_.find(c);
    return it == high_.end() ? -1 : it->second;
}

std::array<short, 256> NarrowText::bytesFrom(const CodePage& source) const {
    std::array<short, 256> out{};
    for (size_t b = 0; b < 256; ++b)
        out[b] = static_cast<short>(byteOf(source.toUnicode()[b]));
    return out;
}

QString NarrowText::decode(std::string_view bytes) const {
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    decodeInto(bytes, out.data());
    return out;
}

bool NarrowText::encodeInto(QStringView text, char* out) const {
    for (QChar c : text) {
        const int b = byteOf(c.unicode());
        if (b < 0)
            return false;
        *out++ = static_cast<char>(b);
    }
    return true;
}

} // namespace table
