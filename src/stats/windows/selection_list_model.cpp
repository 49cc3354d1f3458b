/*
 * Presents a selection list to a Qt view as two columns, name and tick, and passes toggles back to
 * the list. Model rows are positions in rows_, a copy of the visible physical rows taken at
 * construction, and listRow and rowOf translate between the two numberings. Ticks are read from
 * the list at each call, so only the set and order of rows is fixed.
 */
#include "stats/windows/selection_list_model.h"

#include "stats/selection_lists.h"

#include <algorithm>

namespace stats {

// The list is held by reference and must outlive the model. A later change of its filter or order
// does not reach rows_.
SelectionListModel::SelectionListModel(table::WorkTable& list, const QString& heading,
                                       QObject* parent)
    : QAbstractTableModel(parent), list_(list), heading_(heading), rows_(list.visibleRows()) {}

int SelectionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SelectionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

bool SelectionListModel::ticked(int row) const {
    return list_.value(listRow(row), kWyb).toBool();
}

QVariant SelectionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return list_.value(listRow(row), 0).toText();
        return {};
    case Qt::CheckStateRole:
        if (index.column() == 1)
            return ticked(row) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        return ticked(row) ? kTicked : kPlain;
    case Qt::ForegroundRole:
        // Dark text would vanish on the blue of a ticked row.
        return ticked(row) ? QColor(Qt::white) : QColor(Qt::black);
    default:
        return {};
    }
}

QVariant SelectionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? heading_ : QString();
    return {};
}

Qt::ItemFlags SelectionListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A click anywhere on the row toggles it (the picker does that), so the tick itself is
    // not a separate editor.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void SelectionListModel::toggle(int row) {
    if (row < 0 || row >= rowCount())
        return;
    toggleRow(list_, listRow(row));
    // One toggle can untick other rows too, so the whole grid is announced as changed.
    emit dataChanged(index(0, 0), index(rowCount() - 1, 1));
}

// With rows_ holding 4, 0, 2, physical row 0 gives model row 1 and physical row 3 gives -1.
int SelectionListModel::rowOf(int listRow) const {
    const auto it = std::find(rows_.begin(), rows_.end(), listRow);
    return it == rows_.end() ? -1 : static_cast<int>(it - rows_.begin());
}

} // namespace stats
