#include "listings/csv_text.h"

#include "platform/table/narrow_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace listings::csv {

namespace {

bool needsQuotes(char c) {
    return c == ';' || c == '"' || c == '\n' || c == '\r';
}

// A valid date as dd-mm-yyyy at p, by hand rather than through the general formatter: a listing
// has a date in every row. Years outside four digits go as snprintf's ten characters. Returns
// the end of the text.
char* writeDate(char* p, QDate d) {
    const int y = d.year();
    if (y < 0 || y > 9999) {
        std::snprintf(p, 11, "%02d-%02d-%04d", d.day(), d.month(), y);
        return p + 10;
    }
    const int parts[3] = {d.day(), d.month(), y};
    for (int i = 0; i < 3; ++i) {
        int v = parts[i];
        const int digits = i == 2 ? 4 : 2;
        for (int k = digits - 1; k >= 0; --k, v /= 10)
            p[k] = static_cast<char>('0' + v % 10);
        p += digits;
        if (i < 2)
            *p++ = '-';
    }
    return p;
}

} // namespace

NarrowBytes narrowBytes(const table::NarrowText& page) {
    NarrowBytes bytes{};
    for (int b = 0; b < 256; ++b) {
        const QChar c(page.character(static_cast<unsigned char>(b)));
        const QByteArray u = QString(c).toUtf8();
        NarrowByte& n = bytes[static_cast<size_t>(b)];
        n.length = static_cast<std::uint8_t>(std::min<qsizetype>(u.size(), 3));
        std::memcpy(n.utf8, u.constData(), n.length);
        n.space = c.isSpace();
        n.special = u.size() == 1 && needsQuotes(u[0]);
    }
    markBytesWrittenAsThemselves(bytes);
    return bytes;
}

void markBytesWrittenAsThemselves(NarrowBytes& bytes) {
    for (size_t b = 0; b < bytes.size(); ++b) {
        NarrowByte& n = bytes[b];
        n.itself = n.length == 1 && static_cast<unsigned char>(n.utf8[0]) == b && !n.special;
    }
}

const NarrowBytes& standardBytes() {
    static const NarrowBytes bytes = narrowBytes(table::NarrowText::standard());
    return bytes;
}

void putNarrowText(Sink& sink, std::string_view stored, const NarrowBytes& map) {
    size_t n = stored.size();
    // A stored text's padding is mostly blanks: eight at a time.
    if (map[static_cast<unsigned char>(' ')].space) {
        constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
        std::uint64_t word = 0;
        while (n >= 8 && (std::memcpy(&word, stored.data() + n - 8, 8), word == kBlanks))
            n -= 8;
    }
    while (n > 0 && map[static_cast<unsigned char>(stored[n - 1])].space)
        --n;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    size_t plainTo = 0;
    while (plainTo < n && map[bytes[plainTo]].itself)
        ++plainTo;
    char* p = sink.room(static_cast<qsizetype>(n) * 3 + 2);
    if (plainTo == n) { // most texts: copied whole
        std::memcpy(p, stored.data(), n);
        sink.advance(p + n);
        return;
    }
    bool quoted = false;
    for (size_t i = plainTo; i < n; ++i)
        quoted = quoted || map[bytes[i]].special;
    if (quoted)
        *p++ = '"';
    for (size_t i = 0; i < n; ++i) {
        const NarrowByte& c = map[bytes[i]];
        if (quoted && c.length == 1 && c.utf8[0] == '"')
            *p++ = '"';
        std::memcpy(p, c.utf8, 3); // the slack of 3 a byte allows the whole copy
        p += c.length;
    }
    if (quoted)
        *p++ = '"';
    sink.advance(p);
}

// Both write the exact decimal value rounded at the last digit asked for.
void putNumber(Sink& sink, double v, int decimals) {
    if (!std::isfinite(v)) {
        const QByteArray text = QString::number(v, 'f', decimals).toUtf8();
        sink.put(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        return;
    }
    constexpr qsizetype kRoom = 400; // 309 digits before the point, the sign, the decimals
    char* p = sink.room(kRoom + decimals);
    const auto r = std::to_chars(p, p + kRoom + decimals, v, std::chars_format::fixed, decimals);
    sink.advance(r.ptr);
}

void putDate(Sink& sink, QDate d) {
    if (!d.isValid())
        return;
    char* p = sink.room(11);
    sink.advance(writeDate(p, d));
}

void putText(Sink& sink, const QString& text) {
    const QByteArray u = text.toUtf8();
    const bool plain = std::none_of(u.begin(), u.end(), needsQuotes); // one pass, not four
    if (plain) {
        sink.put(std::string_view(u.constData(), static_cast<size_t>(u.size())));
        return;
    }
    char* p = sink.room(u.size() * 2 + 2);
    *p++ = '"';
    for (char c : u) {
        if (c == '"')
            *p++ = '"';
        *p++ = c;
    }
    *p++ = '"';
    sink.advance(p);
}

} // namespace listings::csv
