#pragma once

#include "listings/criterion.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/field.h"
#include "platform/table/value.h"

#include <array>
#include <string>

namespace listings {

// A single-byte code page's text turned into UTF-8 through a table built once.
class Utf8Decoder {
public:
    explicit Utf8Decoder(const table::CodePage& page);
    void append(std::string_view bytes, std::string& out) const;
    // The same characters for every byte.
    bool operator==(const Utf8Decoder& other) const {
        return bytes_ == other.bytes_ && length_ == other.length_;
    }
    // No two bytes give the same character: texts are equal exactly when their bytes are.
    bool oneToOne() const;

private:
    std::array<std::array<char, 4>, 256> bytes_{};
    std::array<unsigned char, 256> length_{};
};

// Reads the fields of one DBF table in the query's form (see Cell). Text keeps its width.
class CellReader {
public:
    explicit CellReader(const table::DbfReader& reader);

    // The field's value into `out`, reusing its storage.
    void read(int field, const char* record, Cell& out) const;
    // A text field's bytes without trailing blanks, in UTF-8: the form of the join keys.
    // The view lives until the next call.
    std::string_view key(int field, const char* record) const;
    // With stored keys, key() gives the field's stored bytes without trailing blanks, not
    // decoded: for keys that only meet keys of tables in the same one-to-one code page.
    void useStoredKeys(bool stored) { storedKeys_ = stored; }
    // key() always decoded, for keys that meet decoded text.
    std::string_view textKey(int field, const char* record) const;
    const Utf8Decoder& decoder() const { return decoder_; }

private:
    const table::DbfReader& reader_;
    Utf8Decoder decoder_;
    bool storedKeys_ = false;
    mutable std::string key_;
};

// A query value as a value of a result column; Null stays Null.
table::Value valueOf(const Cell& cell, const table::Column& column);

// Columns whose missing values become blanks (text, numbers, dates); others stay Null.
bool blankWhenMissing(table::FieldType type);

} // namespace listings
