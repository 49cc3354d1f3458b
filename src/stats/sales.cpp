/*
 * Defines the layout of the sales table and turns the rows of the group list xx into the codes and
 * labels used with it. makeSales fixes the column order and appendSalesRow fills cells by
 * position, so the two must change together. The grouping decides which name field of xx is read,
 * and codes are cut from that name instead of being stored beside it.
 */
#include "stats/sales.h"

#include "data/codes.h"

namespace stats {

namespace {

QString nameField(Grouping grouping) {
    switch (grouping) {
    case Grouping::Kinds:
        return QStringLiteral("rodzaje");
    case Grouping::Agents:
        return QStringLiteral("nazwa");
    case Grouping::Companies:
        break;
    }
    return QStringLiteral("nazwa1");
}

} // namespace

table::WorkTable makeSales(const std::vector<ValueColumn>& valueColumns,
                           std::shared_ptr<const table::Collation> collation) {
    std::vector<table::Column> columns;
    // Column names count from 1 while the vector counts from 0: two value columns become Chart1
    // and Chart2, and Legend is then the third column.
    for (size_t i = 0; i < valueColumns.size(); ++i) {
        const ValueColumn& v = valueColumns[i];
        columns.push_back(table::Column::numeric(QStringLiteral("Chart%1").arg(i + 1), v.width,
                                                 v.decimals, v.nullable));
    }
    columns.push_back(table::Column::character(QStringLiteral("Legend"), kLegendWidth));
    columns.push_back(table::Column::logical(QStringLiteral("Detach")));
    columns.push_back(table::Column::integer(QStringLiteral("Color")));
    columns.push_back(table::Column::logical(QStringLiteral("Hide_Slice")));
    return table::WorkTable(QStringLiteral("sales"), std::move(columns), std::move(collation));
}

// The number of values must equal the number of value columns given to makeSales, because cells
// are matched by position: with two values the label is the third of six cells, and one value
// fewer would put it in Chart2.
void appendSalesRow(table::WorkTable& sales, const std::vector<double>& values,
                    const QString& legend) {
    std::vector<table::Value> row;
    row.reserve(values.size() + 4);
    for (double v : values)
        row.push_back(table::Value::number(v));
    row.push_back(table::Value::text(legend));
    row.push_back(table::Value::logical(false));
    row.push_back(table::Value::number(kSliceColor));
    row.push_back(table::Value::logical(false));
    sales.appendRow(std::move(row));
}

QString groupCode(const table::WorkTable& xx, int row, Grouping grouping) {
    const QString name = xx.value(row, nameField(grouping)).toText();
    switch (grouping) {
    case Grouping::Kinds:
        return data::kindCode(name);
    case Grouping::Agents:
        return data::agentCode(name);
    case Grouping::Companies:
        break;
    }
    return data::companyCode(name);
}

QString groupLabel(const table::WorkTable& xx, int row, Grouping grouping, bool comparison) {
    const QString name = xx.value(row, nameField(grouping)).toText();
    switch (grouping) {
    case Grouping::Kinds:
        return comparison ? data::kindCode(name) : name;
    case Grouping::Agents:
        // Cut to 20 characters, which fits within kLegendWidth.
        return name.left(20);
    case Grouping::Companies:
        break;
    }
    return data::companyCode(name);
}

QString groupCodeField(Grouping grouping) {
    switch (grouping) {
    case Grouping::Kinds:
        return QStringLiteral("rodz");
    case Grouping::Agents:
        return QStringLiteral("agent");
    case Grouping::Companies:
        break;
    }
    return QStringLiteral("tu");
}

// Entry r belongs to row r of xx, and equal codes are kept, so a caller can use one index for both
// the code and the row.
std::vector<QString> groupCodes(const table::WorkTable& xx, Grouping grouping) {
    std::vector<QString> codes;
    codes.reserve(static_cast<size_t>(xx.rowCount()));
    for (int r = 0; r < xx.rowCount(); ++r)
        codes.push_back(groupCode(xx, r, grouping));
    return codes;
}

} // namespace stats
