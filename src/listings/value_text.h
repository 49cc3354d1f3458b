#pragma once

#include "listings/dane_ex.h"
#include "platform/table/value.h"

#include <QDate>
#include <QString>

namespace listings {

// The text of a criterion's value (`kryt`) by the field's type: a text trimmed (a single blank
// when empty), a number with the field's decimals and the decimal comma (a whole number when
// `dec` is blank), a date dd-mm-yyyy (the blank date text when empty). Other types: the
// value's text.
QString krytText(const FieldEntry& field, const table::Value& value);

// `krytD` of a date criterion: `kryt` read as dd-mm-yyyy; an empty date when it is blank or
// not a date.
QDate krytDate(QStringView kryt);

} // namespace listings
