#pragma once

#include <QStyledItemDelegate>

namespace charts {

// Draws a grid's check boxes centred in their cells, without a caption; a click anywhere in
// the cell, or the space bar, toggles the box.
class CenteredCheckDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

} // namespace charts
