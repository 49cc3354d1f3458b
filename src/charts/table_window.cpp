/*
 * Builds a dialog that lays out an already computed table of chart numbers as text. The
 * constructor takes one grid row per table row, puts the row's legend in the first column and each
 * series value after it, and formats the numbers with tableValueText(). The cells hold finished
 * strings, so the window keeps no link to the chart's data.
 */
#include "charts/table_window.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace charts {

QString tableValueText(const std::optional<double>& value, int decimals) {
    // A null value gives an empty cell. Otherwise 3 with two decimals becomes "3,00", so trailing
    // zeros stay, and a negative count of decimals is taken as 0.
    if (!value)
        return {};
    return QString::number(*value, 'f', std::max(decimals, 0)).replace(u'.', u',');
}

TableWindow::TableWindow(const TableView& view, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("tabela"));
    setWindowTitle(view.title);
    const auto& t = view.table;
    // The legend takes grid column 0, which shifts the series by one: grid column c shows series c
    // - 1.
    const int columns = 1 + static_cast<int>(t.seriesLegends.size());
    grid_ = new QTableWidget(static_cast<int>(t.rows.size()), columns, this);
    grid_->setObjectName(QStringLiteral("grid"));
    QFont font(QStringLiteral("Tahoma"), 10);
    font.setBold(true);
    grid_->setFont(font);
    grid_->horizontalHeader()->setFont(font);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QStringList headings{view.cot};
    for (const QString& legend : t.seriesLegends)
        headings << headingOf(legend);
    grid_->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < static_cast<int>(t.rows.size()); ++r) {
        const chart::Row& row = t.rows[static_cast<size_t>(r)];
        auto* legend = new QTableWidgetItem(row.legend);
        legend->setFlags(legend->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(r, 0, legend);
        for (int c = 1; c < columns; ++c) {
            auto* item =
                new QTableWidgetItem(tableValueText(row.number(c - 1), row.decimals(c - 1)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            grid_->setItem(r, c, item);
        }
    }
    grid_->resizeColumnsToContents();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    resize(900, 500);
}

} // namespace charts
