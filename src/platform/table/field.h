#pragma once

#include <QString>

namespace table {

// Field types by their DBF type letter.
enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Float = 'F',
    Date = 'D',
    Logical = 'L',
    Integer = 'I',
    Currency = 'Y',
    Double = 'B',
    DateTime = 'T',
    Memo = 'M',
    General = 'G',
    Picture = 'P',
    Varchar = 'V',
    Varbinary = 'Q',
    Blob = 'W',
};

bool isKnownFieldType(char letter);
inline char typeLetter(FieldType type) {
    return static_cast<char>(type);
}

// True for the types whose values are numbers.
bool isNumericType(FieldType type);

// One column of a table: its name, type letter, width, decimals and whether it accepts NULL.
struct Column {
    QString name;
    FieldType type = FieldType::Character;
    int width = 10;
    int decimals = 0;
    bool nullable = false;

    static Column character(const QString& name, int width) {
        return {name, FieldType::Character, width, 0, false};
    }
    static Column numeric(const QString& name, int width, int decimals, bool nullable = false) {
        return {name, FieldType::Numeric, width, decimals, nullable};
    }
    static Column date(const QString& name) { return {name, FieldType::Date, 8, 0, false}; }
    static Column logical(const QString& name) { return {name, FieldType::Logical, 1, 0, false}; }
    static Column integer(const QString& name) { return {name, FieldType::Integer, 4, 0, false}; }
    static Column memo(const QString& name) { return {name, FieldType::Memo, 10, 0, false}; }
};

} // namespace table
