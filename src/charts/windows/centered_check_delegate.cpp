/*
 * Replaces the drawing and the input handling of check-box cells in an item view. paint() lets the
 * style draw the cell without a box and then draws the box itself in the middle; editorEvent()
 * accepts input over the whole cell to match. The state is not kept here: both read it from the
 * model's check-state role, and a toggle is written back through setData().
 */
#include "charts/windows/centered_check_delegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace charts {

void CenteredCheckDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Copied while the check-box feature is still set. The indicator is measured before that
    // feature is removed too, as the style gives no room to a box the cell does not have. Only its
    // size is used, not its place.
    QStyleOptionViewItem box = cell;
    const QRect indicator =
        style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &cell, widget);
    // The cell's background and selection without its check box.
    cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    box.rect = QRect(QPoint(), indicator.size());
    box.rect.moveCenter(option.rect.center());
    // The focus mark belongs to the cell, which is drawn above, so the box goes without it.
    box.state &= ~QStyle::State_HasFocus;
    box.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                       : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, widget);
}

bool CenteredCheckDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                        const QStyleOptionViewItem& option,
                                        const QModelIndex& index) {
    // Returning false leaves the event to the view's usual handling, as for a cell that is
    // disabled or has no box.
    if (!(index.flags() & Qt::ItemIsUserCheckable) || !(index.flags() & Qt::ItemIsEnabled))
        return false;
    // The toggle waits for the release of the left button inside the cell, so a press that is
    // dragged out of it changes nothing.
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        toggle =
            mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonPress ||
               event->type() == QEvent::MouseButtonDblClick) {
        // Taken, so that a double click does not toggle the box twice over the view.
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
    }
    if (!toggle)
        return false;
    const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // A box that is not fully checked becomes checked. The model decides whether the change is
    // accepted, and its answer is passed on.
    return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

} // namespace charts
