#pragma once

class QGroupBox;
class QWidget;

namespace charts {

struct ChartSession;
class SettingBinder;

// The panel cntChartRow with the spinner spnChartsRow ("Chart Row", 1 to 5): the series that a
// single-series kind draws. The spinner offers 1 to 5 whatever the number of series; a row
// beyond the last series draws the last one, and the spinner goes back to show it.
QGroupBox* makeChartRowPanel(QWidget* parent, ChartSession& session, SettingBinder& binder);

} // namespace charts
