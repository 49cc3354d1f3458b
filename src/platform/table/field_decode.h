#pragma once

#include "platform/table/code_page.h"
#include "platform/table/dbf_layout.h"
#include "platform/table/value.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace table {

// Decoding of one field's stored bytes. Unreadable content (blanks, '*' overflow marks, NUL
// bytes, a lone point in a number) is "no value", never an error.

std::optional<double> parseStoredNumber(std::string_view bytes);
// 8 digits YYYYMMDD; blanks, zeros or garbage give an empty date.
QDate parseStoredDate(std::string_view bytes);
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
