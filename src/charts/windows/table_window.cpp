/*
 * Copies the chart's table once into an item model and shows it in a sortable grid. Each number is
 * held twice, as text with a decimal comma to be read and as a double under the sort role, so that
 * 9,5 comes before 10,0, which text order would reverse. The model is filled before sorting is
 * attached.
 */
#include "charts/windows/table_window.h"

#include "platform/ui/widgets/grid_keys.h"
#include "platform/ui/widgets/help_window.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace charts {

QString tableValueText(const std::optional<double>& value, int decimals) {
    // A missing value is an empty cell, not a 0.
    if (!value)
        return {};
    // Negative decimals count as 0; 12.5 with 2 decimals becomes 12,50.
    return QString::number(*value, 'f', std::max(decimals, 0)).replace(u'.', u',');
}

TableWindow::TableWindow(const TableView& view, ui::Dialogs& dialogs, ui::TextOrder order,
                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("tabela"));
    setWindowTitle(view.title);
    ui::installHelp(this, QStringLiteral("tabela"));
    const auto& t = view.table;
    // The legend takes column 0, so column c shows series c - 1.
    const int columns = 1 + static_cast<int>(t.seriesLegends.size());
    model_ = new QStandardItemModel(static_cast<int>(t.rows.size()), columns, this);
    QStringList headings{view.cot};
    for (const QString& legend : t.seriesLegends)
        headings << headingOf(legend);
    model_->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < static_cast<int>(t.rows.size()); ++r) {
        const chart::Row& row = t.rows[static_cast<size_t>(r)];
        auto* legend = new QStandardItem(row.legend);
        legend->setEditable(false);
        // Trimmed for sorting only; the cell shows the legend as it came.
        legend->setData(row.legend.trimmed(), ui::kSortRole);
        model_->setItem(r, 0, legend);
        for (int c = 1; c < columns; ++c) {
            const std::optional<double> value = row.number(c - 1);
            auto* item = new QStandardItem(tableValueText(value, row.decimals(c - 1)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setEditable(false);
            // Without a value there is no sort key, so the cell does not pass for a 0.
            if (value)
                item->setData(*value, ui::kSortRole);
            model_->setItem(r, c, item);
        }
    }
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grid"));
    QFont font(QStringLiteral("Tahoma"), 10);
    font.setBold(true);
    grid_->setFont(font);
    grid_->horizontalHeader()->setFont(font);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The totals row is the export table's last.
    ui::sortByHeadings(grid_, model_, std::move(order))->setPinnedLastRows(t.rows.empty() ? 0 : 1);
    ui::GridKeys::attach(grid_, dialogs);
    // Widths depend on the font and the texts, so both are set before.
    grid_->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    resize(900, 500);
}

} // namespace charts
