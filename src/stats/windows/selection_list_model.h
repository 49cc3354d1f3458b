#pragma once

#include "platform/table/work_table.h"

#include <QAbstractTableModel>
#include <QColor>
#include <vector>

namespace stats {

// A selection list in the picker's grid: column 1 the name as stored, column 2 the tick
// (`wyb`); ticked rows drawn on RGB(64,64,255), the others on white. Rows in the list's current
// order, every row the list shows when the model is made.
class SelectionListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    SelectionListModel(table::WorkTable& list, const QString& heading, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The picker's toggle of a row (the list's rules), then every row is drawn again.
    void toggle(int row);
    // The model row of a physical row of the list, or -1.
    int rowOf(int listRow) const;
    int listRow(int row) const { return rows_[static_cast<size_t>(row)]; }

    static inline const QColor kTicked = QColor(64, 64, 255);
    static inline const QColor kPlain = QColor(255, 255, 255);

private:
    bool ticked(int row) const;

    table::WorkTable& list_;
    QString heading_;
    std::vector<int> rows_;
};

} // namespace stats
