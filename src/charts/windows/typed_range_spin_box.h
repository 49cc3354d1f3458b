#pragma once

#include <QSpinBox>

namespace charts {

// A spinner whose arrows reach further than typing may: a typed value outside the typing
// range is not taken, and the spinner keeps its previous value.
class TypedRangeSpinBox : public QSpinBox {
    Q_OBJECT

public:
    TypedRangeSpinBox(int typedMin, int typedMax, QWidget* parent);

protected:
    QValidator::State validate(QString& text, int& pos) const override;

private:
    int typedMin_;
    int typedMax_;
};

} // namespace charts
