#pragma once

#include "platform/table/work_table.h"

#include <QStringList>
#include <QTableView>

class QStandardItemModel;

namespace classes {

// `gridfooter`: a one-row, read-only grid under a source grid that shows the totals of chosen
// columns of a table. It takes the source grid's horizontal scroll bar and keeps its columns'
// widths, order and scrolling in step with the source grid.
class GridFooter : public QTableView {
    Q_OBJECT
public:
    explicit GridFooter(QWidget* parent = nullptr);

    QString cColWithLabel = QStringLiteral("column1");
    QString cTotalLabelExpression; // empty: "TOTAL"
    // The source grid's columns to total, named column1, column2, ... by position.
    QStringList cSumColumns;
    // The table summed; when null, the table behind the source grid's model.
    const table::WorkTable* cSourceGrdAlias = nullptr;

    // Places the footer under the grid, takes its look and its horizontal scroll bar and
    // follows its columns from then on.
    void attachToGrid(QTableView* source);
    // The totals and the label, shown anew.
    void calcTotal();
    // The text the footer shows in a column (for tests and screenshots).
    QString shownText(int column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();

    QTableView* source_ = nullptr;
    QStandardItemModel* model_;
    bool syncing_ = false;
};

} // namespace classes
