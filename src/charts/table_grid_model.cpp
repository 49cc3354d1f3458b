/*
 * Shows a work table as a grid through a list of columns, each giving a table field, a way of
 * showing it and whether it can be edited. data() turns stored values into text, check states or
 * colours, and setData() turns input back into a stored value. The table is held by pointer and
 * may be null, which gives no rows. The model does not notice changes made to the table directly:
 * refresh() announces changed values, while a changed number of rows needs the reset in
 * setTable().
 */
#include "charts/table_grid_model.h"

#include "charts/sales_rows.h"

#include <QBrush>
#include <QColor>
#include <cmath>

namespace charts {

namespace {

QString numberText(double v, int decimals) {
    // With two decimals 1234.5 becomes 1234,50, without a thousands separator.
    return QString::number(v, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A typed number with a decimal comma or point; blanks between the digits are allowed.
std::optional<double> parseNumber(QString text) {
    text.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString trimmedEnd(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.left(end);
}

} // namespace

TableGridModel::TableGridModel(table::WorkTable* table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {}

void TableGridModel::setColumns(std::vector<Column> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

void TableGridModel::setTable(table::WorkTable* table) {
    beginResetModel();
    table_ = table;
    endResetModel();
}

void TableGridModel::refresh() {
    // An empty grid has no corner cells to build the range from.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TableGridModel::rowCount(const QModelIndex& parent) const {
    // The grid is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() || !table_ ? 0 : table_->rowCount();
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !table_)
        return {};
    const Column& c = column(index.column());
    const table::Value& v = table_->value(index.row(), c.field);
    switch (c.show) {
    case Show::Text:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return trimmedEnd(v.toText());
        break;
    case Show::Number:
        // An editor opens on the same text the cell shows. A null gives empty text, which
        // setData() turns back into the column's blank.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return v.isNull() ? QString()
                              : numberText(v.toNumber(), table_->column(c.field).decimals);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Show::Check:
        if (role == Qt::CheckStateRole)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        break;
    case Show::Color: {
        const QColor color = colorFromStored(static_cast<int>(v.toNumber()));
        if (role == Qt::DisplayRole)
            return QString::number(static_cast<qint64>(v.toNumber()));
        if (role == Qt::BackgroundRole)
            return QBrush(color);
        // Lightness runs from 0 to 255, so the darker half gets white text.
        if (role == Qt::ForegroundRole)
            return QBrush(color.lightness() < 128 ? Qt::white : Qt::black);
        break;
    }
    }
    return {};
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < columnCount() ? column(section).heading : QVariant();
    return section + 1;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Column& c = column(index.column());
    // A check column is not made editable as text, so that no text editor opens over its box.
    if (c.editable)
        f |= c.show == Show::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !table_)
        return false;
    const Column& c = column(index.column());
    if (!c.editable)
        return false;
    table::Value stored;
    // Each way of showing accepts one role only. A colour column reaches the last branch and is
    // refused, even when marked editable.
    if (c.show == Show::Check && role == Qt::CheckStateRole) {
        stored = table::Value::logical(value.toInt() == Qt::Checked);
    } else if (c.show == Show::Number && role == Qt::EditRole) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            stored = table::WorkTable::blankFor(table_->column(c.field));
        } else {
            const auto number = parseNumber(text);
            // Text that is no number is refused before the table is touched, so the cell keeps its
            // value.
            if (!number)
                return false;
            stored = table::Value::number(*number);
        }
    } else if (c.show == Show::Text && role == Qt::EditRole) {
        stored = table::Value::text(value.toString());
    } else {
        return false;
    }
    table_->setValue(index.row(), c.field, stored);
    // The table already holds the new value when the views and edited_ hear of it, so both can
    // read it back. edited_ receives the input as it was given, such as the text 12,5, not the
    // stored number.
    emit dataChanged(index, index);
    if (edited_)
        edited_(index.row(), index.column(), value);
    return true;
}

} // namespace charts
