#pragma once

#include "platform/table/collation.h"
#include "platform/table/work_table.h"
#include "platform/ui/widgets/grid_sort.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace classes {

// A grid's view of a work table: the rows that pass the table's filter, in its current order,
// and one grid column per table column. Text shows without its padding, numbers with the
// decimal comma and their column's decimals, dates dd-mm-yyyy; a logical column is a check
// box. Numbers and dates are edited as that text in a line editor (blanks between digits and
// a decimal point allowed too), whatever the system's locale. Edits go straight into the table.
// After the table changed in other ways (rows added or removed, a new filter or order), refresh()
// shows it anew. Each cell gives the value it sorts by under ui::kSortRole. A grid may show some of
// the table's columns only, in its own order; headings and editable flags go by grid column.
class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The background of a grid row, by its physical row; nothing keeps the grid's own.
    using RowColor = std::function<std::optional<QColor>(const table::WorkTable&, int row)>;
    // The background of one cell, by its physical row and table column; it comes before the
    // row's, and the cell's text turns white on a dark one.
    using CellColor =
        std::function<std::optional<QColor>(const table::WorkTable&, int row, int column)>;

    explicit WorkTableModel(table::WorkTable& table, QObject* parent = nullptr);

    void refresh();
    // Binds the grid to another table, or to the same one after it was made anew.
    void setTable(table::WorkTable& table);
    // The table columns the grid shows, in grid order (all of them at first).
    void setColumns(std::vector<int> columns);
    // Every cell shows its value again; rows, columns and what the view keeps stay.
    void refreshValues();
    // Headings instead of the column names, in column order; missing ones keep the name.
    void setHeadings(const QStringList& headings);
    // Columns the user may change (none at first).
    void setEditable(int column, bool editable);
    void setEditable(bool editable);
    void setRowColor(RowColor color);
    void setCellColor(CellColor color);

    // The table row shown in a grid row, and the grid row of a table row (-1 when hidden).
    int tableRow(int gridRow) const;
    int gridRow(int tableRow) const;
    table::WorkTable& table() const { return *table_; }
    // The table column shown in a grid column.
    int field(int gridColumn) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    // The user changed a cell; value is as given (a text may be longer than its column keeps).
    void edited(int gridRow, int gridColumn, const QVariant& value);

private:
    bool isLogical(int column) const;

    table::WorkTable* table_;
    std::vector<int> rows_;
    std::vector<int> columns_; // empty: every column
    QStringList headings_;
    std::vector<bool> editable_;
    RowColor rowColor_;
    CellColor cellColor_;
};

// The text a grid shows for a value of a column.
QString displayText(const table::Column& column, const table::Value& value);

// Grids sort text in the order of the collation, the tables' own Polish order.
ui::TextOrder collationOrder(std::shared_ptr<const table::Collation> collation);

} // namespace classes
