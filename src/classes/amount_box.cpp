/*
 * Holds an amount as a number beside its formatted text. The constructor turns the mask into a
 * limit on typing, take() parses what was typed, and both setValue() and take() end in format(),
 * so the box shows its value in one form.
 */
#include "classes/amount_box.h"

#include "platform/table/environment.h"

#include <QRegularExpressionValidator>
#include <cmath>

namespace classes {

AmountBox::AmountBox(const QString& name, const QString& mask, QWidget* parent)
    : PanelBox(name, parent) {
    // For "999 999.99" the point is at 7 of 10 characters, giving 2 decimals and 6 digits; the
    // extra character in the maximum length leaves room for a minus.
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? mask : mask.left(point);
    decimals_ = point < 0 ? 0 : static_cast<int>(mask.size() - point - 1);
    const auto digits = whole.count(QLatin1Char('9'));
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("-?( ?[0-9]){0,%1}([,.][0-9]{0,%2})?").arg(digits).arg(decimals_)),
        this));
    setMaxLength(static_cast<int>(mask.size()) + 1);
    setAlignment(Qt::AlignRight);
    setValue(0);
}

QString AmountBox::format(double value, int decimals) {
    QString text = table::Environment::formatNumber(value, decimals);
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    qsizetype end = text.indexOf(QLatin1Char(','));
    if (end < 0)
        end = text.size();
    // Going from right to left keeps the remaining positions valid: 1234567,89 gets blanks at 4,
    // then 1, giving 1 234 567,89.
    for (qsizetype i = end - 3; i > 0; i -= 3)
        text.insert(i, QLatin1Char(' '));
    return negative ? QLatin1Char('-') + text : text;
}

void AmountBox::setValue(double value) {
    value_ = value;
    setText(format(value, decimals_));
    setCursorPosition(0);
}

bool AmountBox::take() {
    QString typed = text();
    typed.remove(QLatin1Char(' '));
    if (typed.isEmpty() || typed == QLatin1String("-")) {
        setValue(0);
        return true;
    }
    const auto number = table::Environment::parseNumber(typed);
    if (!number) {
        // The last good value replaces the rejected text.
        setValue(value_);
        return false;
    }
    const double scale = std::pow(10.0, decimals_);
    setValue(std::round(*number * scale) / scale);
    return true;
}

} // namespace classes
