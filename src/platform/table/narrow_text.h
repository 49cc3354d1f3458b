#pragma once

#include "platform/table/code_page.h"

#include <QString>
#include <array>
#include <string_view>
#include <unordered_map>

namespace table {

// Text kept one byte per character in a single-byte code page. Bytes that stand for the same
// character are kept as one of them, so two stored texts are equal exactly when their bytes
// are, and a stored text can be hashed and compared without being decoded.
class NarrowText {
public:
    explicit NarrowText(const CodePage& page);
    // Windows-1250, the page work tables keep their text in; built once.
    static const NarrowText& standard();

    char16_t character(unsigned char byte) const { return toUnicode_[byte]; }
    void decodeInto(std::string_view bytes, QChar* out) const {
        for (char b : bytes)
            *out++ = QChar(toUnicode_[static_cast<unsigned char>(b)]);
    }
    QString decode(std::string_view bytes) const;
    // Writes text.size() bytes; false (out partly written) when a character has no byte here.
    bool encodeInto(QStringView text, char* out) const;
    // The byte that stands for c, or -1.
    int byteOf(char16_t c) const;
    // For each byte of a source page, the byte kept here for its character, or -1.
    std::array<short, 256> bytesFrom(const CodePage& source) const;

private:
    std::array<char16_t, 256> toUnicode_{};
    std::array<short, 256> low_{}; // bytes of U+0000..U+00FF, -1 for none
    std::unordered_map<char16_t, unsigned char> high_;
};

} // namespace table
