/*
 * Reads the text typed for a criterion into a typed value, or into a message when it does not fit.
 * The field's type letter picks the reader, and both the number and the date reader refuse through
 * `refused`, which takes its wording from `valueRule`. The check and the hint draw their digit
 * limits from the same two functions, so they agree.
 */
#include "listings/criterion_value.h"

#include "platform/table/environment.h"

#include <QRegularExpression>

namespace listings {

int integerPlaces(const FieldEntry& field) {
    // At least one digit is allowed, even when the width comes out as 0.
    return std::max(1, field.width());
}

int fractionPlaces(const FieldEntry& field) {
    return field.decBlank() ? 0 : field.decimals();
}

QString valueRule(const FieldEntry& field) {
    switch (field.type().unicode()) {
    case 'N':
        if (fractionPlaces(field) > 0)
            return QStringLiteral("podaj liczbę, najwyżej %1 cyfr przed przecinkiem i %2 po nim")
                .arg(integerPlaces(field))
                .arg(fractionPlaces(field));
        return QStringLiteral("podaj liczbę całkowitą, najwyżej %1 cyfr").arg(integerPlaces(field));
    case 'D':
        return QStringLiteral("podaj datę w postaci dd-mm-rrrr");
    default:
        return QString();
    }
}

namespace {

ValueReading refused(const FieldEntry& field, const QString& text) {
    // All three texts go into one `arg` call, so a "%2" in the typed text is not itself filled in.
    return {std::nullopt, QStringLiteral("Wartość \"%1\" nie pasuje do pola %2: %3.\t")
                              .arg(text.trimmed(), field.opis, valueRule(field))};
}

ValueReading readNumber(const FieldEntry& field, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {table::Value::number(0), {}};
    static const QRegularExpression shape(QStringLiteral("^[-+]?(\\d*)(?:[,.](\\d*))?$"));
    auto m = shape.match(t);
    // With 12 and 2 places, "1234,50" has 4 and 2 digits and passes this test; "1,505" has three
    // decimals and is refused, not rounded. A lone sign or comma matches the shape but has no
    // digits.
    if (!m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(2) == 0) ||
        m.capturedLength(1) > integerPlaces(field) || m.capturedLength(2) > fractionPlaces(field))
        return refused(field, text);
    auto number = table::Environment::parseNumber(t);
    if (!number)
        return refused(field, text);
    return {table::Value::number(*number), {}};
}

ValueReading readDate(const FieldEntry& field, const QString& text) {
    QString t = text;
    // An untouched mask "__-__-____" shrinks to "--" and then to nothing, which gives the empty
    // date and not a refusal.
    t.remove(QLatin1Char('_'));
    // An input mask's empty box shows its separators only.
    if (QString(t).remove(QLatin1Char('-')).trimmed().isEmpty())
        return {table::Value::date(QDate()), {}};
    // As people type a date: 31.12.2024, 311224, 1-1-24 as well as 31-12-2024.
    auto date = table::Environment::parseTypedDate(t.trimmed());
    if (!date || !date->isValid())
        return refused(field, text);
    return {table::Value::date(*date), {}};
}

} // namespace

ValueReading readCriterionValue(const FieldEntry& field, const QString& text) {
    switch (field.type().unicode()) {
    case 'N':
        return readNumber(field, text);
    case 'D':
        return readDate(field, text);
    default:
        return {table::Value::text(text), {}};
    }
}

} // namespace listings
