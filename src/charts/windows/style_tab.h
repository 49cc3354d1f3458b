#pragma once

#include "charts/windows/setting_binder.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QTabWidget;

namespace charts {

struct ChartSession;
class RedrawQueue;

// The Style tab p_Style: the chart-kind list cmbChartType, the general options and the
// panels of the pie, bars, points and areas and of the chart row. Choosing a kind shows its
// panel and enables the Axis tab of the page frame for the kinds that have axes.
class StyleTab : public QWidget {
    Q_OBJECT

public:
    StyleTab(ChartSession& session, RedrawQueue& redraws, QTabWidget* frame, QWidget* page);

    // Shows the chart's current settings, as when the tab is brought to the front.
    void load();

private:
    void buildGeneral();
    void buildPie();
    void buildBars();
    void buildPoints();
    void buildArea();
    void chooseKind(int position);

    ChartSession& session_;
    QTabWidget* frame_;
    SettingBinder binder_;
    QComboBox* kinds_ = nullptr;
    QComboBox* legendPosition_ = nullptr;
    QCheckBox* sideLegend_ = nullptr;
    QButtonGroup* barShape_ = nullptr;
    QGroupBox* pie_ = nullptr;
    QGroupBox* bars_ = nullptr;
    QGroupBox* points_ = nullptr;
    QGroupBox* area_ = nullptr;
    QGroupBox* chartRow_ = nullptr;
};

} // namespace charts
