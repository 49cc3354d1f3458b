#pragma once

#include "platform/table/work_table.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <optional>
#include <vector>

namespace classes {

// A grid's view of a work table: the rows that pass the table's filter, in its current order,
// and one grid column per table column. Text shows without its padding, numbers with the
// decimal comma and their column's decimals, dates dd-mm-yyyy; a logical column is a check
// box. Edits go straight into the table. After the table changed in other ways (rows added or
// removed, a new filter or order), refresh() shows it anew.
class WorkTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The background of a grid row, by its physical row; nothing keeps the grid's own.
    using RowColor = std::function<std::optional<QColor>(const table::WorkTable&, int row)>;

    explicit WorkTableModel(table::WorkTable& table, QObject* parent = nullptr);

    void refresh();
    // Headings instead of the column names, in column order; missing ones keep the name.
    void setHeadings(const QStringList& headings);
    // Columns the user may change (none at first).
    void setEditable(int column, bool editable);
    void setEditable(bool editable);
    void setRowColor(RowColor color);

    // The table row shown in a grid row, and the grid row of a table row (-1 when hidden).
    int tableRow(int gridRow) const;
    int gridRow(int tableRow) const;
    table::WorkTable& table() const { return table_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool isLogical(int column) const;

    table::WorkTable& table_;
    std::vector<int> rows_;
    QStringList headings_;
    std::vector<bool> editable_;
    RowColor rowColor_;
};

// The text a grid shows for a value of a column.
QString displayText(const table::Column& column, const table::Value& value);

} // namespace classes
