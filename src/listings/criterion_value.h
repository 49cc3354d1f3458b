#pragma once

#include "listings/dane_ex.h"
#include "platform/table/value.h"

#include <QString>
#include <optional>

namespace listings {

// A criterion's value as typed into the value box or a grid cell, read by the field's type:
// text as it stands; a number with at most `dl` digits before the decimal comma (or point) and
// at most `dec` after it (none when `dec` is blank), blank meaning 0; a date dd-mm-yyyy, blank
// meaning the empty date. `problem` says, ready to show, why a text does not fit.
struct ValueReading {
    std::optional<table::Value> value;
    QString problem;
};

ValueReading readCriterionValue(const FieldEntry& field, const QString& text);

// The value box's set-up for a field: how many digits a number takes on each side of the
// decimal comma.
int integerPlaces(const FieldEntry& field);
int fractionPlaces(const FieldEntry& field);
// What a number or date box takes, as a hint ("podaj liczbę, najwyżej 12 cyfr ..."); empty
// for text.
QString valueRule(const FieldEntry& field);

} // namespace listings
