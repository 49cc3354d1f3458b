#pragma once

#include "platform/table/code_page.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/value.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace table {

// Decoding of one field's stored bytes. Unreadable content (blanks, '*' overflow marks, NUL
// bytes, a lone point in a number, "inf" or "nan") is "no value", never an error.

std::optional<double> parseStoredNumber(std::string_view bytes);
// Whether a number is one a field with that many decimals can mean: finite and under 2^53
// units of its last decimal. Beyond that a double no longer holds every whole number of units,
// sums overflow, and no agency ever keeps such an amount (it is a damaged "1e20" or "1e308").
bool realAmount(double value, int decimals);
inline constexpr double kExactUnits = 9007199254740992.0; // 2^53
// The number a field with that many decimals holds: what parseStoredNumber reads, where it is
// a real amount; anything else is no value, as a blank field is. Every path that reads a
// stored number goes through this, so all outputs agree on it.
std::optional<double> storedAmount(std::string_view bytes, int decimals);
// 8 digits YYYYMMDD; blanks, zeros or garbage give an empty date.
QDate parseStoredDate(std::string_view bytes);
// The month of a stored date as year * 12 + month - 1, or -1 where parseStoredDate gives no
// valid date: for passes over every record that need only the month, without a QDate made
// and taken apart again per record.
inline int storedMonth(std::string_view bytes) {
    if (bytes.size() < 8)
        return -1;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = bytes[static_cast<size_t>(i)] - '0';
        if (v[i] < 0 || v[i] > 9)
            return -1;
    }
    const int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const int month = v[4] * 10 + v[5];
    const int day = v[6] * 10 + v[7];
    if (year == 0 || month < 1 || month > 12 || day < 1)
        return -1;
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0))
        return -1;
    return year * 12 + month - 1;
}
// Julian day number + milliseconds, as the newer format keeps date-times.
QDateTime parseStoredDateTime(std::string_view bytes);
std::int32_t readLe32(const char* p);
std::int64_t readLe64(const char* p);

// True when the record's null flags mark the field as NULL.
bool isNullInRecord(const DbfLayout& layout, const DbfField& field, const char* record);

// The value of a non-memo field; memo fields give their block number as a number (or null
// when they point nowhere), binary fields give null.
Value decodeField(const DbfLayout& layout, const DbfField& field, const char* record,
                  const CodePage& page);

// The block a memo field points at: 0 when it is blank (no memo), nothing when the stored
// pointer is no block number (negative, fractional, too large or not a number).
std::optional<std::uint32_t> memoBlock(const DbfField& field, const char* record);

} // namespace table
