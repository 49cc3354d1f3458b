/*
 * Turns the raw bytes of a DBF record into values. decodeField checks the null flag, cuts out the
 * field's bytes by offset and length, and picks a reader by type letter. Number texts pass through
 * parseStoredNumber and then realAmount, which drops amounts too large for the field's decimals.
 * Numbers and dates that cannot be read come back empty or as a null date, not as an error. Memo
 * fields get an empty value from decodeField; memoBlock reads their block number. The functions
 * keep no state and rely on the caller passing a record as long as its layout says.
 */
#include "platform/table/field_decode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace table {

// Copies the bytes instead of casting the pointer, since a field may start at an unaligned offset
// in the record. The caller makes sure that four bytes are there.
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

namespace {

// A plain decimal, [-]digits[.digits] with at most 15 digits, read without the general parser:
// its digits as an integer and the powers of ten up to 1e22 are exact doubles, so one division
// rounds once, to the nearest double, which is what the general parser gives. Anything else
// (more digits, exponents, a lone point) is left to it.
std::optional<double> plainDecimal(const char* p, const char* last) {
    static constexpr double kTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = p < last && *p == '-';
    if (negative)
        ++p;
    std::int64_t digits = 0;
    int count = 0, decimals = -1;
    for (; p < last; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            if (++count > 15)
                return std::nullopt;
            digits = digits * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if ((c == '.' || c == ',') && decimals < 0 && count > 0) {
            decimals = 0;
        } else {
            return std::nullopt;
        }
    }
    if (count == 0 || decimals == 0)
        return std::nullopt;
    // The text -12,50 arrives here as digits 1250 and decimals 2, giving 12.5 and then -12.5. A
    // digit must come before the point, so decimals is at most 14 and stays inside kTen.
    const double v = static_cast<double>(digits) / kTen[std::max(decimals, 0)];
    return negative ? -v : v;
}

} // namespace

// Strips blanks and NULs from both ends, tries plainDecimal, then falls back to from_chars. Blank
// text gives nothing, as does text of 64 characters or more after the stripping.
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
    // Neither plainDecimal nor from_chars accepts a leading plus.
    if (*first == '+')
        ++first;
    if (const std::optional<double> plain = plainDecimal(first, last))
        return plain;
    // A comma written by some programs in place of the point.
    char buf[64];
    if (last - first < static_cast<std::ptrdiff_t>(sizeof buf)) {
        std::memcpy(buf, first, static_cast<size_t>(last - first));
        for (char* q = buf; q < buf + (last - first); ++q) {
            if (*q == ',')
                *q = '.';
        }
        double value = 0;
        // The parser must reach the end of the text: 12.5x stops at the x, and 1.2.3 at its second
        // point, so both are refused.
        auto [ptr, ec] = std::from_chars(buf, buf + (last - first), value);
        // "inf" and "nan" are texts the parser reads, never numbers a table stores.
        if (ec != std::errc() || ptr != buf + (last - first) || !std::isfinite(value))
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

// Counts the amount in units of its last decimal, 12.34 with two decimals being 1234, and accepts
// it below kExactUnits. Infinity and NaN fail first.
bool realAmount(double value, int decimals) {
    return std::isfinite(value) &&
           std::fabs(value) * std::pow(10.0, std::clamp(decimals, 0, 18)) < kExactUnits;
}

std::optional<double> storedAmount(std::string_view bytes, int decimals) {
    const std::optional<double> n = parseStoredNumber(bytes);
    if (n && !realAmount(*n, decimals))
        return std::nullopt;
    return n;
}

// Reads yyyymmdd, so 20240305 is 5 March 2024. Blanks, other non-digits and impossible days such
// as 20240230 give a null QDate.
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

// The first four bytes are a Julian day number, the next four the milliseconds since midnight,
// which must stay below the 86,400,000 of a full day. A day of zero gives a null QDateTime
// whatever the time bytes hold.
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
    // Bits are counted from the low end of each byte: nullBit 10 is bit 2 of the second flag byte.
    auto byte = static_cast<unsigned char>(record[layout.nullFlagsOffset + field.nullBit / 8]);
    return (byte >> (field.nullBit % 8)) & 1;
}

// Gives 0 for a blank field and nothing for text that cannot be a block number, so a caller can
// tell a missing memo from a damaged pointer.
std::optional<std::uint32_t> memoBlock(const DbfField& field, const char* record) {
    const char* p = record + field.offset;
    if (field.length == 4)
        return static_cast<std::uint32_t>(readLe32(p));
    const std::string_view text(p, static_cast<size_t>(field.length));
    // The explicit length 2 keeps the NUL in the set; built from the literal alone, the view would
    // end before it.
    if (text.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos)
        return 0u; // blank: no memo
    auto n = parseStoredNumber(text);
    // The range is tested before the cast, which would be undefined for a double too large for the
    // integer. The last test refuses fractions such as 12.5.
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
        // Latin-1 maps each byte to the character of the same number, so binary content is not
        // altered by the code page.
        if (f.binary)
            return Value::text(QString::fromLatin1(raw.data(), static_cast<qsizetype>(raw.size())));
        return Value::text(page.decode(raw));
    case 'V': {
        size_t len = raw.size();
        if (f.varLengthBit >= 0 && layout.nullFlagsOffset >= 0) {
            auto byte =
                static_cast<unsigned char>(record[layout.nullFlagsOffset + f.varLengthBit / 8]);
            // A set bit means the last byte holds the text's length: in a field of 10 bytes ending
            // in 3, the first three are the text. The min keeps a wrong length inside the field.
            if ((byte >> (f.varLengthBit % 8)) & 1)
                len = std::min(len, static_cast<size_t>(static_cast<unsigned char>(raw.back())));
        }
        return Value::text(page.decode(raw.substr(0, len)));
    }
    case 'N':
    case 'F': {
        auto n = storedAmount(raw, f.decimals);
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
    case 'Y': {
        if (raw.size() < 8)
            return {};
        // The integer counts ten-thousandths: 123450 is 12.345.
        const double v = static_cast<double>(readLe64(raw.data())) / 10000.0;
        return realAmount(v, 4) ? Value::number(v) : Value();
    }
    case 'B':
        // Eight bytes under this letter are read as a double just in a Visual FoxPro table;
        // otherwise the field reads as empty.
        if (raw.size() == 8 && layout.isVisualFoxPro()) {
            double d;
            std::memcpy(&d, raw.data(), 8);
            return realAmount(d, f.decimals) ? Value::number(d) : Value();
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
