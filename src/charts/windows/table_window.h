#pragma once

#include "charts/windows/output_actions.h"
#include "platform/ui/widgets/grid_sort.h"

#include <QDialog>

class QStandardItemModel;
class QTableView;

namespace charts {

// The read-only table of the chart's numbers (Command9): the legend column headed by the group
// caption, one column per series, the totals row last; titled with the listing title. A
// heading sorts the rows shown (the totals row stays last); Ctrl+F finds, Ctrl+C copies.
class TableWindow : public QDialog {
    Q_OBJECT

public:
    TableWindow(const TableView& view, ui::Dialogs& dialogs, ui::TextOrder order,
                QWidget* parent = nullptr);
    QTableView* grid() const { return grid_; }

private:
    QStandardItemModel* model_;
    QTableView* grid_;
};

// A value as the table window shows it: the series' decimals, a decimal comma.
QString tableValueText(const std::optional<double>& value, int decimals);

} // namespace charts
