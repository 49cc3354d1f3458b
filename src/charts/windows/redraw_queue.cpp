/*
 * Folds any number of requests into one redraw through a single-shot timer of interval 0, whose
 * active state is the only record that a redraw is due.
 */
#include "charts/windows/redraw_queue.h"

#include "charts/windows/chart_session.h"

namespace charts {

RedrawQueue::RedrawQueue(ChartSession& session, QObject* parent)
    : QObject(parent), session_(session), timer_(this) {
    setObjectName(QStringLiteral("redrawQueue"));
    timer_.setSingleShot(true);
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &RedrawQueue::run);
}

void RedrawQueue::request() {
    if (!timer_.isActive())
        timer_.start();
}

void RedrawQueue::flush() {
    if (!timer_.isActive())
        return;
    // Stopped first, so that the timeout does not run the same redraw again.
    timer_.stop();
    run();
}

void RedrawQueue::run() {
    session_.guarded(QStringLiteral("moja.redraw"), [this] {
        ++count_;
        session_.redraw();
    });
    emit redrawn();
}

} // namespace charts
