#pragma once

#include "charts/output_actions.h"

#include <QDialog>

class QTableWidget;

namespace charts {

// The read-only table of the chart's numbers (Command9): the legend column headed by the group
// caption, one column per series, the totals row last; titled with the listing title.
class TableWindow : public QDialog {
    Q_OBJECT

public:
    explicit TableWindow(const TableView& view, QWidget* parent = nullptr);
    QTableWidget* grid() const { return grid_; }

private:
    QTableWidget* grid_;
};

// A value as the table window shows it: the series' decimals, a decimal comma.
QString tableValueText(const std::optional<double>& value, int decimals);

} // namespace charts
