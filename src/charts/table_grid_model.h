#pragma once

#include "platform/table/work_table.h"

#include <QAbstractTableModel>
#include <functional>
#include <vector>

namespace charts {

// A grid's view of a work table: one grid row per physical row, columns bound to table
// columns. Numbers show with a decimal comma, text without its padding; a check column
// shows a logical as a check box, a colour column paints each cell in the stored colour.
class TableGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class Show { Text, Number, Check, Color };
    struct Column {
        QString heading;
        int field = -1; // the table's column
        Show show = Show::Text;
        bool editable = false;
    };
    // Called after the user changed the value of a grid row and column, with the value as
    // given (a text may be longer than the table's column keeps).
    using Edited = std::function<void(int row, int column, const QVariant& value)>;

    TableGridModel(table::WorkTable* table, QObject* parent);

    void setColumns(std::vector<Column> columns);
    // Binds the grid to another table, or to the same one after it was made anew.
    void setTable(table::WorkTable* table);
    void onEdited(Edited edited) { edited_ = std::move(edited); }
    // Every cell shows its value again.
    void refresh();
    const Column& column(int c) const { return columns_[static_cast<size_t>(c)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    table::WorkTable* table_;
    std::vector<Column> columns_;
    Edited edited_;
};

} // namespace charts
