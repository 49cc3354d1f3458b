#pragma once

#include "charts/windows/setting_binder.h"

#include <QWidget>

class QFrame;
class QTabWidget;

namespace charts {

struct ChartSession;
class RedrawQueue;

// The Axis tab P_Axis: the axes, grid lines, background bands and the zero line, with
// swatches of their colours that only show them. Everything it shows is read from the chart
// when it comes to the front.
class AxisTab : public QWidget {
    Q_OBJECT

public:
    AxisTab(ChartSession& session, RedrawQueue& redraws, QTabWidget* frame, QWidget* page);

    void load();

private:
    QFrame* swatch(const char* name);

    ChartSession& session_;
    SettingBinder binder_;
    QFrame* axisColor_ = nullptr;
    QFrame* bandColor_ = nullptr;
    QFrame* lineColor_ = nullptr;
    QFrame* zeroColor_ = nullptr;
};

} // namespace charts
