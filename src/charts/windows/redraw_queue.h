#pragma once

#include <QObject>
#include <QTimer>

namespace charts {

struct ChartSession;

// Redraws the chart once for any number of changes made in one pass of the event loop: a
// spinner held down, or a control that writes several settings, costs one redraw, and the
// window keeps answering the mouse and keyboard between redraws.
class RedrawQueue : public QObject {
    Q_OBJECT

public:
    RedrawQueue(ChartSession& session, QObject* parent);

    // Asks for a redraw; it comes when the event loop next runs.
    void request();
    // Redraws now when a redraw was asked for.
    void flush();
    bool pending() const { return timer_.isActive(); }
    // How many redraws were made through the queue.
    int count() const { return count_; }

signals:
    void redrawn();

private:
    void run();

    ChartSession& session_;
    QTimer timer_;
    int count_ = 0;
};

} // namespace charts
