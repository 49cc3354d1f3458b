#include "charts/windows/typed_range_spin_box.h"

namespace charts {

TypedRangeSpinBox::TypedRangeSpinBox(int typedMin, int typedMax, QWidget* parent)
    : QSpinBox(parent), typedMin_(typedMin), typedMax_(typedMax) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

QValidator::State TypedRangeSpinBox::validate(QString& text, int& pos) const {
    const QValidator::State state = QSpinBox::validate(text, pos);
    if (state != QValidator::Acceptable)
        return state;
    // The value the arrows set is shown as typed text too; it stays acceptable.
    const int v = valueFromText(text);
    if (v == value() || (v >= typedMin_ && v <= typedMax_))
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

} // namespace charts
