#include "classes/grid_widths.h"

#include "classes/work_table_model.h"

#include <QDate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace classes {

namespace {

using table::FieldType;

// The widest text a column can hold where its type fixes it: a number of its width in digits
// (its decimals after a comma), a date or a date and time; empty where only its values tell.
QString widestStored(const table::Column& column) {
    switch (column.type) {
    case FieldType::Numeric:
    case FieldType::Float: {
        if (column.width <= 0)
            return {};
        const int fraction = column.decimals > 0 ? column.decimals : 0;
        const int whole = fraction > 0 ? column.width - fraction - 1 : column.width;
        if (whole <= 0)
            return QString(column.width, QLatin1Char('9'));
        QString text(whole, QLatin1Char('9'));
        if (fraction > 0)
            text += QLatin1Char(',') + QString(fraction, QLatin1Char('9'));
        return text;
    }
    case FieldType::Date:
        return displayText(column, table::Value::date(QDate(2000, 12, 28)));
    case FieldType::DateTime:
        return displayText(column,
                           table::Value::dateTime(QDateTime(QDate(2000, 12, 28), QTime(20, 28))));
    default:
        return {};
    }
}

} // namespace

void fitToValues(QTableView& grid, const WorkTableModel& model, int sampleRows, int widest) {
    const QFontMetrics metrics(grid.font());
    QStyle* style = grid.style();
    // An item view's cell keeps a margin either side of its text, and the grid line its pixel.
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) +
                       (grid.showGrid() ? 1 : 0) + 2;
    const int vertical = 2 * (style->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, &grid) + 1);
    grid.setWordWrap(false);
    QHeaderView* rows = grid.verticalHeader();
    const int rowHeight = metrics.height() + vertical;
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), rowHeight));
    rows->setDefaultSectionSize(rowHeight);

    const table::WorkTable& table = model.table();
    const int sampled = std::min(model.rowCount(), std::max(0, sampleRows));
    QHeaderView* header = grid.horizontalHeader();
    const int check = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &grid);
    for (int c = 0; c < model.columnCount(); ++c) {
        const table::Column& column = table.column(model.field(c));
        int values = 0;
        if (column.type == FieldType::Logical) {
            values = check;
        } else {
            values = metrics.horizontalAdvance(widestStored(column));
            for (int r = 0; r < sampled && values < widest; ++r)
                values = std::max(values, metrics.horizontalAdvance(
                                              model.index(r, c).data(Qt::DisplayRole).toString()));
        }
        header->resizeSection(
            c, std::max(std::min(values + margin, widest), header->sectionSizeHint(c)));
    }
}

} // namespace classes
