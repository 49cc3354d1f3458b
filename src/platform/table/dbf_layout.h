#pragma once

#include "platform/table/code_page.h"
#include "platform/table/field.h"

#include <QString>
#include <cstdint>
#include <string_view>
#include <vector>

namespace table {

// One field as the header describes it.
struct DbfField {
    QString name;      // upper case as stored, NUL padding removed
    char letter = 'C'; // type letter as stored
    int offset = 0;    // from the start of the record (the deletion flag is byte 0)
    int length = 0;
    int decimals = 0;
    bool nullable = false; // has a bit in the null flags
    bool binary = false;
    int nullBit = -1;      // bit in _NullFlags telling the value is NULL
    int varLengthBit = -1; // bit telling a V/Q field holds fewer bytes than its width

    FieldType type() const { return static_cast<FieldType>(letter); }
    Column column() const;
};

// The header of a DBF file: what the reader needs to find fields and records.
struct DbfLayout {
    unsigned char fileType = 0x03;
    int headerLength = 0;
    int recordLength = 0;
    std::int64_t headerRecordCount = 0;
    unsigned char codePageMark = 0;
    bool hasMemoFlag = false;
    std::vector<DbfField> fields; // user fields, in record order; system fields left out
    int nullFlagsOffset = -1;     // offset of _NullFlags in the record, or -1
    int nullFlagsLength = 0;

    bool isVisualFoxPro() const { return fileType == 0x30 || fileType == 0x31 || fileType == 0x32; }
    bool memoIsFoxPro() const; // FPT rather than DBT
};

// Parses the header bytes (at least the first 32; the whole header when the file has it).
// fileName names the file in error messages. Throws TableError.
DbfLayout parseDbfHeader(std::string_view bytes, std::int64_t fileSize, const QString& fileName);

} // namespace table
