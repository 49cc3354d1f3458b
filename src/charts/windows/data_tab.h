#pragma once

#include "charts/windows/setting_binder.h"
#include "platform/table/work_table.h"

#include <QWidget>

namespace classes {
class WorkTableModel;
}

namespace ui {
class GridSortProxy;
}

class QGroupBox;
class QPushButton;
class QTabWidget;
class QTableView;

namespace charts {

struct ChartSession;
class RedrawQueue;

// The Data tab p_Data: the values grid Grid1 over the window's own `sales`, the series grid
// Grid2 over ChartColumns, the chart row and "Update Chart". While the tab is in front the
// chart's colours are custom ones, taken over from the colours on screen, so they can be
// changed cell by cell; leaving the tab puts the colour mode back (`nColorType`).
class DataTab : public QWidget {
    Q_OBJECT

public:
    DataTab(ChartSession& session, RedrawQueue& redraws, QTabWidget* frame, QWidget* page);

    // Bringing the tab to the front, and bringing another one while this one is in front.
    void enter();
    void leave();

private:
    void prepare();
    void refreshSeriesGrid();
    void showParts();
    void chooseRowColor(int row);
    void chooseSeriesColor(int row);
    void takeLegend(int row, const QString& text);

    ChartSession& session_;
    RedrawQueue& redraws_;
    SettingBinder binder_;
    QTableView* values_ = nullptr;
    QTableView* series_ = nullptr;
    classes::WorkTableModel* valuesModel_ = nullptr;
    ui::GridSortProxy* valuesView_ = nullptr; // the rows in the order chosen by a heading
    classes::WorkTableModel* seriesModel_ = nullptr;
    QGroupBox* chartRow_ = nullptr;
    table::WorkTable noSeries_; // what the series grid shows while ChartColumns is made anew
    int seriesCount_ = 0;
    bool active_ = false;
};

} // namespace charts
