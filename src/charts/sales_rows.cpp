/*
 * Turns the sales table into chart rows and converts between stored colour numbers and QColor. The
 * column names in the settings are looked up once, then every row is read by index. A negative
 * index marks a column the table does not have, and the field then keeps its default.
 */
#include "charts/sales_rows.h"

namespace charts {

// The lowest byte is red: 33023 = 255 + 256 * 128 gives red 255, green 128, blue 0.
QColor colorFromStored(int stored) {
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

int storedColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

std::vector<chart::Row> chartRows(const table::WorkTable& sales, const chart::Settings& s) {
    std::vector<int> valueColumns;
    for (const auto& series : s.series)
        valueColumns.push_back(sales.columnIndex(series.valueColumn));
    const int legend = sales.columnIndex(s.rowLegendField);
    const int color = sales.columnIndex(s.rowColorField);
    const int detach = sales.columnIndex(s.rowDetachField);
    const int hide = sales.columnIndex(s.rowHideField);

    std::vector<chart::Row> rows;
    rows.reserve(static_cast<size_t>(sales.rowCount()));
    for (int r = 0; r < sales.rowCount(); ++r) {
        chart::Row row;
        if (legend >= 0)
            row.legend = sales.value(r, legend).toText();
        if (color >= 0)
            row.color = colorFromStored(static_cast<int>(sales.value(r, color).toNumber()));
        if (detach >= 0)
            row.detach = sales.value(r, detach).toBool();
        if (hide >= 0)
            row.hide = sales.value(r, hide).toBool();
        // A missing or null cell still adds a value, so that values[i] belongs to series i.
        for (const int c : valueColumns) {
            chart::Value v;
            if (c >= 0) {
                const table::Value& stored = sales.value(r, c);
                if (!stored.isNull())
                    v.number = stored.toNumber();
                v.decimals = sales.column(c).decimals;
            }
            row.values.push_back(v);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace charts
