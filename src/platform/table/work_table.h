#pragma once

#include "platform/table/collation.h"
#include "platform/table/column_store.h"
#include "platform/table/condition.h"
#include "platform/table/field.h"
#include "platform/table/predicate.h"
#include "platform/table/value.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace table {

// The in-memory table: typed columns, rows, a current row, an optional filter and named index
// tags under Polish collation. Selection lists, the statistics' work tables, chart data and
// listing results are all work tables.
//
// Values are kept in the column's form: text padded or cut to the column's width, numbers
// rounded to its decimals (never cut: an amount wider than its column is kept whole), a NULL
// in a column that accepts none becomes the type's blank.
class WorkTable {
public:
    using KeyFunction = std::function<QString(const WorkTable&, int row)>;

    WorkTable() = default;
    WorkTable(QString name, std::vector<Column> columns,
              std::shared_ptr<const Collation> collation = nullptr);

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // Columns
    const std::vector<Column>& columns() const { return columns_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    const Column& column(int i) const { return columns_[static_cast<size_t>(i)]; }
    // Position by name without regard to case, or -1.
    int columnIndex(QStringView name) const;
    // Like columnIndex; a missing column is a TableError naming the table.
    int requireColumn(QStringView name) const;
    void addColumn(const Column& column);
    void removeColumn(QStringView name);

    // Rows, by physical position (0-based), whatever the order and filter.
    int rowCount() const { return rows_; }
    int appendRow(); // a blank row
    int appendRow(std::vector<Value> values);
    // A copy of a row of `other`, a table of the same columns, in their form already.
    int appendRowOf(const WorkTable& other, int row);
    // Moves every row of `other`, a table of the same columns, to the end of this one. Its
    // values are already in the columns' form, so nothing is checked or converted again: this
    // is how rows selected in stretches side by side are joined back in file order.
    void appendRowsOf(WorkTable&& other);
    // Room for this many rows in all: rows joined from stretches then move no cell twice.
    void reserveRows(int rows);
    // Moves every row of `parts`, tables of the same columns, to the end of this one, in their
    // order. It goes column after column, each part's cells of a column given back as soon as
    // they are moved, to the system as well (parts filled on other threads leave their cells in
    // those threads' heaps): at no time are more than one column's cells held twice.
    void appendRowsOf(std::vector<WorkTable>& parts);
    void removeRow(int row);
    void clear();
    std::vector<Value> row(int r) const;
    Value value(int row, int col) const { return store(col).value(static_cast<size_t>(row)); }
    Value value(int row, const QString& col) const { return value(row, requireColumn(col)); }
    void setValue(int row, int col, Value v);
    void setValue(int row, const QString& col, Value v) {
        setValue(row, requireColumn(col), std::move(v));
    }

    // Typed reads of one cell, without a Value made. The bytes of a text cell as stored (see
    // ColumnStore::textBytes); they stay valid until the table changes.
    std::string_view textBytes(int row, int col) const {
        return store(col).textBytes(static_cast<size_t>(row));
    }
    // The bytes a text is stored as in a column, to compare with textBytes; nothing when no
    // cell of the column can hold it.
    std::optional<QByteArray> storedForm(int col, QStringView text) const {
        return store(col).storedForm(text);
    }
    double number(int row, int col) const { return store(col).number(static_cast<size_t>(row)); }
    QDate date(int row, int col) const { return store(col).date(static_cast<size_t>(row)); }
    // A column's cells as kept, for a reader choosing its typed read once for every row.
    const ColumnStore& columnStore(int col) const { return store(col); }

    // Rows appended cell by cell (the selection's decoder): one cell into every column, either
    // a value through appendCell or one in the column's form straight into its store, then
    // rowAppended().
    ColumnStore& storeForAppend(int col) { return stores_[static_cast<size_t>(col)]; }
    void appendCell(int col, const Value& v);
    void rowAppended();

    // The blank value of a column's type: blanks, 0, empty date, false.
    static Value blankFor(const Column& column);

    // Filter: rows that fail it are skipped by navigation, visibleRows, sums and counts.
    void setFilter(const Condition& condition);
    void clearFilter();
    bool hasFilter() const { return filter_.has_value(); }
    bool passesFilter(int row) const;

    // Index tags. A key is text; tags order rows by it under Polish collation, rows with equal
    // keys keep their physical order. Tags follow every later change of the rows.
    void addTag(const QString& tag, KeyFunction key);
    // A key made of columns joined in their stored form (text as stored, dates YYYYMMDD,
    // numbers right-aligned in their width).
    void addTag(const QString& tag, const QStringList& columns);
    bool hasTag(QStringView tag) const;
    void setOrder(const QString& tag); // empty: physical order
    const QString& order() const { return order_; }
    QString keyOf(const QString& tag, int row) const;

    // Rows in the current order that pass the filter.
    std::vector<int> visibleRows() const;
    // Navigation in the current order, respecting the filter. currentRow() is -1 at EOF.
    int currentRow() const { return current_; }
    bool eof() const { return current_ < 0; }
    void goTop();
    void skip(int n = 1);
    void goTo(int row); // any physical row, or -1

    // The first row (in the tag's order, passing the filter) whose key begins with prefix,
    // or -1. With ignoreCase the prefix is compared without regard to case. The current row
    // moves there (to EOF when nothing is found). Without a tag name the current order's tag.
    int seek(QStringView prefix, bool ignoreCase = false, const QString& tag = {});

    // Sums and counts over the rows that pass both the filter and the condition.
    double sum(int col, const Condition& condition = {}) const;
    double sum(const QString& col, const Condition& condition = {}) const {
        return sum(requireColumn(col), condition);
    }
    int count(const Condition& condition = {}) const;
    // The same with a predicate on the physical row number.
    double sumIf(int col, const std::function<bool(int)>& pred) const;
    int countIf(const std::function<bool(int)>& pred) const;

    // Rows reordered by a comparator of physical rows (stable); tags and filter stay.
    void sortRows(const std::function<bool(int, int)>& less);

    const Collation& collation() const;
    std::shared_ptr<const Collation> sharedCollation() const;

private:
    struct Tag {
        KeyFunction key;
        mutable std::vector<int> order;    // physical rows in key order
        mutable std::vector<QString> keys; // key of order[i]
        mutable std::uint64_t builtAt = ~std::uint64_t(0);
    };
    const Tag& builtTag(const QString& tag) const;
    void changed() { ++version_; }
    Value normalise(const Column& column, Value v) const;
    bool sameColumns(const WorkTable& other) const;
    const ColumnStore& store(int col) const { return stores_[static_cast<size_t>(col)]; }

    QString name_;
    std::vector<Column> columns_;
    std::vector<ColumnStore> stores_; // one a column
    int rows_ = 0;
    std::optional<Condition> filter_;
    mutable std::optional<PredicateNode> filterNode_;
    std::map<QString, Tag> tags_; // by lower-case name
    QString order_;
    int current_ = -1;
    std::uint64_t version_ = 0;
    mutable std::shared_ptr<const Collation> collation_;
};

// The stored form of a value used in index keys: text as stored, dates YYYYMMDD (blanks when
// empty), numbers right-aligned in the column's width with its decimals, logicals T/F.
QString keyText(const Column& column, const Value& value);

} // namespace table
