#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace support {

// Runs the action once on the next modal window of type D as soon as it is up, from inside
// its own event loop, the way a user answers it. The event loop turns while a run's work goes
// on off the window's thread, so a timer without delay would fire before the window is
// there; this one looks every few milliseconds (for a minute at most).
template <class D = QWidget>
void onNextModal(std::function<void(D*)> action) {
    auto* timer = new QTimer(qApp);
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(timer, &QTimer::timeout, [timer, action, since] {
        auto* modal = qobject_cast<D*>(QApplication::activeModalWidget());
        const bool up = modal != nullptr && modal->isVisible();
        if (!up && since->elapsed() < 60000)
            return;
        timer->stop();
        timer->deleteLater();
        if (up)
            action(modal);
    });
    timer->start(5);
}

} // namespace support
