/*
 * Each read asks the variant for the kind it wants with std::get_if and falls back to a blank
 * instead of throwing. Only dates and date-times convert into each other.
 */
#include "platform/table/value.h"

namespace table {

QString Value::toText() const {
    if (const auto* s = std::get_if<QString>(&data_))
        return *s;
    return {};
}

double Value::toNumber() const {
    if (const auto* d = std::get_if<double>(&data_))
        return *d;
    return 0.0;
}

QDate Value::toDate() const {
    if (const auto* d = std::get_if<QDate>(&data_))
        return *d;
    if (const auto* dt = std::get_if<QDateTime>(&data_))
        return dt->date();
    return {};
}

bool Value::toBool() const {
    if (const auto* b = std::get_if<bool>(&data_))
        return *b;
    return false;
}

QDateTime Value::toDateTime() const {
    if (const auto* dt = std::get_if<QDateTime>(&data_))
        return *dt;
    // A plain date gets midnight as its time; an empty date stays empty.
    if (const auto* d = std::get_if<QDate>(&data_))
        return d->isNull() ? QDateTime() : QDateTime(*d, QTime(0, 0));
    return {};
}

} // namespace table
