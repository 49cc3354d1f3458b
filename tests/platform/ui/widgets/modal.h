#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

// Runs the action on the next modal dialog of type D as soon as it is up, from inside its
// own event loop, the way a user would answer it. A file dialog still reading its folder may
// drop the first answer, as it would drop a user's too fast click: while the dialog stays
// up the action is repeated, as the user would press again.
template <class D>
void whenModal(std::function<void(D*)> action) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(25);
    struct Acted {
        bool once = false;
        QPointer<D> dialog; // null again once that dialog is gone
    };
    auto acted = std::make_shared<Acted>();
    QObject::connect(timer, &QTimer::timeout, [timer, action, acted] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (acted->once &&
            (acted->dialog == nullptr || dialog != acted->dialog || !dialog->isVisible())) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (dialog == nullptr || !dialog->isVisible())
            return;
        acted->once = true;
        acted->dialog = dialog;
        action(dialog);
    });
    timer->start();
}
