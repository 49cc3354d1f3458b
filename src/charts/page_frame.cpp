#include "charts/page_frame.h"

#include "charts/compact_tab_bar.h"

namespace charts {

PageFrame::PageFrame(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new CompactTabBar(this));
    // The frame hands its own defaults to a new bar; the bar's are these.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
}

void PageFrame::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    tabBar()->setTabToolTip(index, tabText(index));
}

} // namespace charts
