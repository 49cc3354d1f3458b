/*
 * Fills three pages the window has already made with their editing tabs, each given the same
 * session, redraw queue and tab frame. Style and Axis go into a scroll area, while Data is laid
 * straight into its page.
 */
#include "charts/windows/editing_tabs.h"

#include "charts/windows/axis_tab.h"
#include "charts/windows/data_tab.h"
#include "charts/windows/moja.h"
#include "charts/windows/redraw_queue.h"
#include "charts/windows/style_tab.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace charts {

namespace {

// A tab taller than the window scrolls within its page.
void placeScrolling(QWidget* page, QWidget* tab) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the tab here, so the tab's parent is no longer the page
    // it was made with.
    scroll->setWidget(tab);
    layout->addWidget(scroll);
}

} // namespace

void placeEditingTabs(Moja& window) {
    ChartSession& session = window.session();
    QTabWidget* frame = window.tabs();
    auto* redraws = new RedrawQueue(session, &window);

    QWidget* style = window.page(QStringLiteral("p_Style"));
    placeScrolling(style, new StyleTab(session, *redraws, frame, style));
    // Page names are matched with case, hence the capital P here.
    QWidget* axis = window.page(QStringLiteral("P_Axis"));
    placeScrolling(axis, new AxisTab(session, *redraws, frame, axis));
    QWidget* data = window.page(QStringLiteral("p_Data"));
    auto* layout = new QVBoxLayout(data);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DataTab(session, *redraws, frame, data));
}

} // namespace charts
