#pragma once

#include "classes/panel_box.h"

namespace classes {

// A box for an amount or a percentage with the digits of its mask ("999 999.99": six before
// the decimal point, two after), shown with blanks between thousands and a decimal comma.
class AmountBox : public PanelBox {
    Q_OBJECT
public:
    AmountBox(const QString& name, const QString& mask, QWidget* parent = nullptr);

    double value() const { return value_; }
    void setValue(double value);
    // Reads what was typed into the value; false (value kept) when it is no number.
    bool take();

    // The amount as the box shows it.
    static QString format(double value, int decimals);

private:
    int decimals_ = 0;
    double value_ = 0;
};

} // namespace classes
