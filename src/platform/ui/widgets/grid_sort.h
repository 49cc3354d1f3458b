#pragma once

#include <QSortFilterProxyModel>
#include <functional>

class QTableView;

namespace ui {

// The role under which a grid's model gives the value a cell sorts by: a double for a number,
// a QDate or QDateTime for a date, a bool for a logical value, a QString for text; nothing for
// an empty cell. A model that gives nothing under it for a shown cell sorts by the text shown.
inline constexpr int kSortRole = Qt::UserRole + 0x5107;

// How two texts order: below, at or above zero, as strcmp.
using TextOrder = std::function<int(QStringView, QStringView)>;

// A grid's rows in the order of one column, leaving the model's own rows as they are: numbers
// as numbers, dates as dates, text by the given order; empty cells before the others, and
// rows of equal cells in the model's order. The model's last rows may be pinned (a totals
// row): they stay last either way round. Until a column is chosen the rows keep the model's
// order. Rows do not move while a cell is edited; they are sorted again when the model is
// made anew.
class GridSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridSortProxy(TextOrder order, QObject* parent = nullptr);

    void setPinnedLastRows(int rows) { pinned_ = rows; }
    // Below, at or above zero as the two cells order.
    int compare(const QModelIndex& left, const QModelIndex& right) const;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    bool pinned(const QModelIndex& index) const;

    TextOrder order_;
    int pinned_ = 0;
};

// Puts the proxy between the grid and its model and lets a click on a heading sort by that
// column, ascending first, the other way round at the next click. Returns the proxy, which
// the grid owns.
GridSortProxy* sortByHeadings(QTableView* grid, QAbstractItemModel* model, TextOrder order);

} // namespace ui
