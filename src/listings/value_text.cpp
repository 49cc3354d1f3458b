/*
 * Turns a criterion's typed value into text in the format its field's type letter asks for, and
 * reads date text back into a date.
 */
#include "listings/value_text.h"

#include "platform/table/environment.h"

#include <cmath>

namespace listings {

using table::Environment;

QString krytText(const FieldEntry& field, const table::Value& value) {
    switch (field.type().unicode()) {
    case 'C': {
        QString t = value.toText().trimmed();
        return t.isEmpty() ? QStringLiteral(" ") : t;
    }
    case 'N':
        if (!field.decBlank())
            return Environment::formatNumber(value.toNumber(), field.decimals(), field.width())
                .trimmed();
        // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
        return Environment::formatNumber(std::round(value.toNumber()), 0, 10).trimmed();
    case 'D':
        return Environment::formatDate(value.toDate());
    default:
        return value.toText();
    }
}

QDate krytDate(QStringView kryt) {
    return Environment::parseDate(kryt).value_or(QDate());
}

} // namespace listings
