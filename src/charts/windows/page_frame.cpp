#include "charts/windows/page_frame.h"

#include "charts/windows/compact_tab_bar.h"

#include <QEvent>

namespace charts {

PageFrame::PageFrame(QWidget* parent) : QTabWidget(parent) {
    bar_ = new CompactTabBar(this);
    setTabBar(bar_);
    // The frame hands its own defaults to a new bar; the bar's are these.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideRight);
}

void PageFrame::tabInserted(int index) {
    QTabWidget::tabInserted(index);
    tabBar()->setTabToolTip(index, tabText(index));
    // Opening or closing a tab enables or disables its page: then the captions share out anew.
    widget(index)->installEventFilter(this);
}

bool PageFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        bar_->relayout();
    return QTabWidget::eventFilter(watched, event);
}

} // namespace charts
