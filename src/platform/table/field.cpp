/*
 * Classifies field types with two switches: one accepts raw type letters, including '0', which has
 * no FieldType enumerator, and the other picks out the types whose values are numbers.
 */
#include "platform/table/field.h"

namespace table {

bool isKnownFieldType(char letter) {
    switch (letter) {
    case 'C':
    case 'N':
    case 'F':
    case 'D':
    case 'L':
    case 'I':
    case 'Y':
    case 'B':
    case 'T':
    case 'M':
    case 'G':
    case 'P':
    case 'V':
    case 'Q':
    case 'W':
    case '0':
        return true;
    default:
        return false;
    }
}

bool isNumericType(FieldType type) {
    switch (type) {
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Integer:
    case FieldType::Currency:
    case FieldType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace table
