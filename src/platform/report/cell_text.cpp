/*
 * Breaks a text into lines of one width and stacks them from y = 0, so the final y is the height
 * of the text.
 */
#include "platform/report/cell_text.h"

#include <QTextOption>
#include <algorithm>

namespace report {

CellText::CellText(const QString& text, const QFont& font, QPaintDevice* device, double width,
                   bool right)
    : layout_(text, font, device) {
    QTextOption o(right ? Qt::AlignRight : Qt::AlignLeft);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(o);
    layout_.beginLayout();
    double y = 0;
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
        // A zero or negative column width becomes 1, so every line gets a positive width.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout_.endLayout();
    height_ = y;
}

} // namespace report
