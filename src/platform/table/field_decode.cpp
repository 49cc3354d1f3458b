#include "platform/table/field_decode.h"

#include <charconv>
#include <cstring>

namespace table {

std::int32_t readLe32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<std::int32_t>(v); // little-endian hosts; DBF is little-endian
}

std::int64_t readLe64(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return static_cast<std::int64_t>(v);
}

std::optional<double> parseStoredNumber(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\0'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\0'))
        --e;
    if (b == e)
        return std::nullopt;
    const char* first = s.data() + b;
    const char* last = s.data() + e;
    if (*first == '+')
        ++first;
    // A comma written by some programs in place of the point.
    char buf[64];
    if (last - first < static_cast<std::ptrdiff_t>(sizeof buf)) {
        std::memcpy(buf, first, static_cast<size_t>(last - first));
        for (char* q = buf; q < buf + (last - first); ++q) {
            if (*q == ',')
                *q = '.';
        }
        double value = 0;
        auto [ptr, ec] = std::from_chars(buf, buf + (last - first), value);
        if (ec != std::errc() || ptr != buf + (last - first))
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

QDate parseStoredDate(std::string_view s) {
    if (s.size() < 8)
        return {};
    int parts[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    int pos = 0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < widths[i]; ++k, ++pos) {
            char c = s[static_cast<size_t>(pos)];
            if (c < '0' || c > '9')
                return {};
            parts[i] = parts[i] * 10 + (c - '0');
        }
    }
    QDate d(parts[0], parts[1], parts[2]);
    return d.isValid() ? d : QDate();
}

QDateTime parseStoredDateTime(std::string_view s) {
    if (s.size() < 8)
        return {};
    std::int32_t jd = readLe32(s.data());
    std::int32_t ms = readLe32(s.data() + 4);
    if (jd <= 0)
        return {};
    QDate d = QDate::fromJulianDay(jd);
    if (!d.isValid() || ms < 0 || ms >= 86'400'000)
        return {};
    return QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms));
}

bool isNullInRecord(const DbfLayout& layout, const DbfField& field, const char* record) {
    if (field.nullBit < 0 || layout.nullFlagsOffset < 0)
        return false;
    auto byte = static_cast<unsigned char>(record[layout.nullFlagsOffset + field.nullBit / 8]);
    return (byte >> (field.nullBit % 8)) & 1;
}

std::optional<std::uint32_t> memoBlock(const DbfField& field, const char* record) {
    const char* p = record + field.offset;
    if (field.length == 4)
        return static_cast<std::uint32_t>(readLe32(p));
    const std::string_view text(p, static_cast<size_t>(field.length));
    if (text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos)
        return 0u; // blank: no memo
    auto n = parseStoredNumber(text);
    if (!n || *n < 0 || *n > 4294967295.0 ||
        *n != static_cast<double>(static_cast<std::int64_t>(*n)))
        return std::nullopt;
    return static_cast<std::uint32_t>(*n);
}

Value decodeField(const DbfLayout& layout, const DbfField& f, const char* record,
                  const CodePage& page) {
    if (isNullInRecord(layout, f, record))
        return {};
    std::string_view raw(record + f.offset, static_cast<size_t>(f.length));
    switch (f.letter) {
    case 'C':
        if (f.binary)
            return Value::text(QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())));
        return Value::text(page.decode(raw));
    case 'V': {
        size_t len = raw.size();
        if (f.varLengthBit >= 0 && layout.nullFlagsOffset >= 0) {
            auto byte =
                static_cast<unsigned char>(record[layout.nullFlagsOffset + f.varLengthBit / 8]);
            if ((byte >> (f.varLengthBit % 8)) & 1)
                len = std::min(len, static_cast<size_t>(static_cast<unsigned char>(raw.back())));
        }
        return Value::text(page.decode(raw.substr(0, len)));
    }
    case 'N':
    case 'F': {
        auto n = parseStoredNumber(raw);
        return n ? Value::number(*n) : Value();
    }
    case 'D':
        return Value::date(parseStoredDate(raw));
    case 'L':
        switch (raw[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return Value::logical(true);
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return Value::logical(false);
        default:
            return {};
        }
    case 'I':
        if (raw.size() < 4)
            return {};
        return Value::number(readLe32(raw.data()));
    case 'Y':
        if (raw.size() < 8)
            return {};
        return Value::number(static_cast<double>(readLe64(raw.data())) / 10000.0);
    case 'B':
        if (raw.size() == 8 && layout.isVisualFoxPro()) {
            double d;
            std::memcpy(&d, raw.data(), 8);
            return Value::number(d);
        }
        return {};
    case 'T':
        if (raw.size() < 8)
            return {};
        return Value::dateTime(parseStoredDateTime(raw));
    default:
        return {};
    }
}

} // namespace table
