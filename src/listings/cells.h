#pragma once

#include "listings/criterion.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/field.h"
#include "platform/table/value.h"

#include <string>

namespace listings {

// A field of a DBF record in the query's form (see Cell). Text keeps its stored width.
Cell cellOf(const table::DbfReader& reader, int field, const char* record);

// A text field's bytes without trailing blanks, in UTF-8: the form of the join keys.
std::string keyOf(const table::DbfReader& reader, int field, const char* record);

// The text in UTF-8 of a field's stored bytes in the table's code page.
std::string utf8Of(const table::CodePage& page, std::string_view bytes);

// A query value as a value of a result column; Null stays Null.
table::Value valueOf(const Cell& cell, const table::Column& column);

// Columns whose missing values become blanks (text, numbers, dates); others stay Null.
bool blankWhenMissing(table::FieldType type);

} // namespace listings
