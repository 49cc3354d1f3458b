/*
 * Serves a work table to Qt views by keeping a list of physical row numbers and translating each
 * grid position into a table row and field when a cell is asked for. Cell values are not cached:
 * data() reads them from the table each time, and setData() parses the input, writes it to the
 * table and then signals. The row list is a snapshot, so a change of rows, filter or order reaches
 * the grid only through refresh() or another call that rebuilds it. The text that displayText()
 * produces is also what editors receive, so the parsing in setData() has to accept it back.
 */
#include "classes/work_table_model.h"

#include "platform/table/environment.h"

#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <optional>

namespace classes {

namespace {

using table::FieldType;
using table::Value;

// Only spaces at the end go; leading and inner ones stay, so " a b  " gives " a b" and a text of
// spaces alone gives an empty string.
QString trimmedRight(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.left(n).toString();
}

// "31-12-2010 23:59:00" as displayText writes it, or the date alone (midnight); empty text is
// an empty date-time.
std::optional<QDateTime> parseDateTime(const QString& typed) {
    const QString text = typed.trimmed();
    // The first ten characters are the date and the rest is the time: "31-12-2010 23:59:00" splits
    // into "31-12-2010" and " 23:59:00".
    const auto date = table::Environment::parseDate(text.left(10));
    if (!date)
        return std::nullopt;
    // A null date means the date part was blank, which differs from the unreadable date above. It
    // is accepted only when nothing follows it; a time without a date is refused.
    if (date->isNull())
        return text.size() <= 10 ? std::optional<QDateTime>(QDateTime()) : std::nullopt;
    QTime time(0, 0);
    if (text.size() > 10) {
        // The seconds are required: "31-12-2010 23:59" leaves "23:59", which does not match the
        // pattern, so the whole entry is refused.
        time = QTime::fromString(text.mid(10).trimmed(), QStringLiteral("hh:mm:ss"));
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(*date, time);
}

// What a cell sorts by in a grid: its number, date or logical value, or its text without
// the padding; nothing for an empty cell.
QVariant sortValue(const Value& v) {
    // Values keep their own type here because their shown text would order wrongly: "10,00" comes
    // before "9,00" as text, and "01-02-2011" before "31-12-2010".
    switch (v.kind()) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Text: {
        const QString text = trimmedRight(v.toTextView());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Value::Kind::Number:
        return v.toNumber();
    case Value::Kind::Date:
        return v.toDate().isNull() ? QVariant() : QVariant(v.toDate());
    case Value::Kind::DateTime:
        return v.toDateTime().isNull() ? QVariant() : QVariant(v.toDateTime());
    case Value::Kind::Logical:
        return v.toBool();
    }
    return {};
}

} // namespace

// The value's own kind picks the form; the column supplies only the number of decimals. Null
// values and null dates both give an empty string.
QString displayText(const table::Column& column, const Value& value) {
    switch (value.kind()) {
    case Value::Kind::Null:
        return QString();
    case Value::Kind::Text:
        return trimmedRight(value.toTextView());
    case Value::Kind::Number:
        return table::Environment::formatNumber(value.toNumber(), column.decimals);
    case Value::Kind::Date:
        return value.toDate().isNull() ? QString() : table::Environment::formatDate(value.toDate());
    case Value::Kind::Logical:
        return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
    case Value::Kind::DateTime:
        return value.toDateTime().isNull()
                   ? QString()
                   : table::Environment::formatDate(value.toDateTime().date()) +
                         value.toDateTime().time().toString(QStringLiteral(" hh:mm:ss"));
    }
    return QString();
}

ui::TextOrder collationOrder(std::shared_ptr<const table::Collation> collation) {
    // The lambda holds its own share of the collation, so the collation lives as long as any copy
    // of the returned order.
    return [collation = std::move(collation)](QStringView a, QStringView b) {
        return collation->compare(a, b);
    };
}

// The table is held by pointer and not owned, so it must outlive the model or be replaced through
// setTable().
WorkTableModel::WorkTableModel(table::WorkTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(&table) {
    rows_ = table_->visibleRows();
    editable_.assign(static_cast<size_t>(table_->columnCount()), false);
}

void WorkTableModel::refresh() {
    // A reset makes views drop their selection, current cell and open editors, and earlier indexes
    // become invalid. The row list has to change between the begin and end calls.
    beginResetModel();
    rows_ = table_->visibleRows();
    editable_.resize(static_cast<size_t>(columnCount()), false);
    endResetModel();
}

// Chosen columns, headings, editable flags and colour functions carry over, so column numbers
// given to setColumns() must exist in the new table too.
void WorkTableModel::setTable(table::WorkTable& table) {
    beginResetModel();
    table_ = &table;
    rows_ = table_->visibleRows();
    editable_.resize(static_cast<size_t>(columnCount()), false);
    endResetModel();
}

void WorkTableModel::setColumns(std::vector<int> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // Flags stay with the grid position, not the field: if column 0 was editable, setColumns({3,
    // 1}) makes field 3 editable. Added positions start read-only.
    editable_.resize(static_cast<size_t>(columnCount()), false);
    endResetModel();
}

void WorkTableModel::refreshValues() {
    // An empty grid has no valid corner indexes, so nothing is announced for it.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// With columns_ holding {3, 1}, grid column 0 is field 3. The argument is not checked, so callers
// pass a column within columnCount().
int WorkTableModel::field(int gridColumn) const {
    return columns_.empty() ? gridColumn : columns_[static_cast<size_t>(gridColumn)];
}

void WorkTableModel::setHeadings(const QStringList& headings) {
    headings_ = headings;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void WorkTableModel::setEditable(int column, bool editable) {
    if (column >= 0 && column < static_cast<int>(editable_.size()))
        editable_[static_cast<size_t>(column)] = editable;
}

void WorkTableModel::setEditable(bool editable) {
    editable_.assign(editable_.size(), editable);
}

void WorkTableModel::setRowColor(RowColor color) {
    rowColor_ = std::move(color);
    // Only the background is announced, since a row colour does not affect the text colour;
    // setCellColor() announces both.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

void WorkTableModel::setCellColor(CellColor color) {
    cellColor_ = std::move(color);
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

int WorkTableModel::tableRow(int gridRow) const {
    if (gridRow < 0 || gridRow >= static_cast<int>(rows_.size()))
        return -1;
    return rows_[static_cast<size_t>(gridRow)];
}

// Searches one by one because the list follows the table's current order, not the row numbers:
// with {4, 0, 7}, row 0 gives 1 and row 2 gives -1.
int WorkTableModel::gridRow(int tableRow) const {
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i] == tableRow)
            return static_cast<int>(i);
    }
    return -1;
}

int WorkTableModel::rowCount(const QModelIndex& parent) const {
    // Qt expects a flat table to report no children under a valid parent.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int WorkTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return columns_.empty() ? table_->columnCount() : static_cast<int>(columns_.size());
}

bool WorkTableModel::isLogical(int column) const {
    // Goes by the column's type, not the value's kind, so a null in a logical column still counts
    // as logical.
    return table_->column(field(column)).type == FieldType::Logical;
}

QVariant WorkTableModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = tableRow(index.row());
    const int col = field(index.column());
    // The row list may be older than the table. If rows were removed before a refresh, the stale
    // grid rows show as empty instead of reading past the end.
    if (row < 0 || row >= table_->rowCount() || col >= table_->columnCount())
        return {};
    const Value& v = table_->value(row, col);
    const table::Column& column = table_->column(col);
    // Wrapped in a lambda so that the colour function runs only for the two colour roles, not on
    // every request.
    const auto cellColor = [&]() -> std::optional<QColor> {
        return cellColor_ ? cellColor_(*table_, row, col) : std::nullopt;
    };
    switch (role) {
    case Qt::DisplayRole:
        // A logical cell gives no text, otherwise ".T." would stand beside its check box.
        return isLogical(index.column()) ? QVariant() : QVariant(displayText(column, v));
    case Qt::EditRole:
        switch (v.kind()) {
        case Value::Kind::Null:
            return {};
        case Value::Kind::Text:
            return trimmedRight(v.toTextView());
        case Value::Kind::Number:
        case Value::Kind::Date:
        case Value::Kind::DateTime:
            // As text in the program's own forms: an editor Qt picks by the value's type
            // (a spin box, a date box) would read what is typed in the system's locale.
            return displayText(column, v);
        case Value::Kind::Logical:
            return v.toBool();
        }
        return {};
    case ui::kSortRole:
        return sortValue(v);
    case Qt::CheckStateRole:
        if (!isLogical(index.column()))
            return {};
        return v.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (v.isNumber())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        if (auto c = cellColor())
            return QBrush(*c);
        if (rowColor_) {
            if (auto c = rowColor_(*table_, row))
                return *c;
        }
        return {};
    case Qt::ForegroundRole:
        // Lightness runs from 0 to 255: dark blue (0, 0, 128) has 64 and gets white text, light
        // grey (200, 200, 200) has 200 and gets black.
        if (auto c = cellColor())
            return QBrush(c->lightness() < 128 ? Qt::white : Qt::black);
        return {};
    default:
        return {};
    }
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Row headers count grid positions from 1; they are not physical row numbers.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    if (section < headings_.size())
        return headings_[section];
    return table_->column(field(section)).name;
}

Qt::ItemFlags WorkTableModel::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // This lookup relies on editable_ having one flag per grid column, which is why each reset
    // above resizes it.
    const bool editable = editable_[static_cast<size_t>(index.column())];
    // Logical cells never become ItemIsEditable, so no text editor opens on them; they change
    // through the check box.
    if (isLogical(index.column()))
        f |= editable ? Qt::ItemIsUserCheckable : Qt::NoItemFlags;
    else if (editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool WorkTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // The editable flag is tested again because setData() can be called directly, without a view
    // that respects flags().
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) ||
        !editable_[static_cast<size_t>(index.column())])
        return false;
    const int row = tableRow(index.row());
    const table::Column& column = table_->column(field(index.column()));
    Value v;
    if (column.type == FieldType::Logical) {
        if (role == Qt::CheckStateRole)
            v = Value::logical(value.value<Qt::CheckState>() == Qt::Checked);
        else if (role == Qt::EditRole)
            v = Value::logical(value.toBool());
        else
            return false;
    } else if (role != Qt::EditRole) {
        return false;
    } else if (!value.isValid()) {
        // An invalid variant stands for clearing the cell.
        v = table::WorkTable::blankFor(column);
    } else {
        switch (column.type) {
        case FieldType::Date: {
            if (value.typeId() == QMetaType::QDate) {
                v = Value::date(value.toDate());
            } else {
                const auto d = table::Environment::parseDate(value.toString());
                // Refused input returns before the single write at the end, so the table keeps its
                // old value and no signal goes out.
                if (!d)
                    return false;
                v = Value::date(*d);
            }
            break;
        }
        case FieldType::DateTime: {
            if (value.typeId() == QMetaType::QDateTime) {
                v = Value::dateTime(value.toDateTime());
            } else {
                const auto t = parseDateTime(value.toString());
                if (!t)
                    return false;
                v = Value::dateTime(*t);
            }
            break;
        }
        case FieldType::Numeric:
        case FieldType::Float:
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::Double: {
            bool ok = false;
            double n = value.toDouble(&ok);
            if (!ok || value.typeId() == QMetaType::QString) {
                // Blanks may part the thousands; a box left empty holds no number.
                const QString typed = value.toString().remove(QLatin1Char(' '));
                if (typed.isEmpty()) {
                    v = table::WorkTable::blankFor(column);
                    // Leaves only the switch, so the blank value is still written and reported
                    // below.
                    break;
                }
                const auto parsed = table::Environment::parseNumber(typed);
                if (!parsed)
                    return false;
                n = *parsed;
            }
            v = Value::number(n);
            break;
        }
        default:
            v = Value::text(value.toString());
            break;
        }
    }
    // The write comes before both signals, so listeners that read the table find the new value.
    // The row list is not rebuilt: a row that no longer passes the filter stays until refresh().
    table_->setValue(row, field(index.column()), std::move(v));
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::CheckStateRole});
    emit edited(index.row(), index.column(), value);
    return true;
}

} // namespace classes
