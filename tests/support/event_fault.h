#pragma once

// A fault thrown where the event loop meets it: an object named `name` that throws from its
// event handler, sent one event; and whether it handles the next event after that.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>

namespace event_fault {

// Returns true when the object took the event after the fault.
inline bool throwFromAHandler(const std::function<void()>& fault, const QString& name = {}) {
    struct Faulty : QObject {
        std::function<void()> fault;
        int after = 0;
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User)
                fault();
            if (e->type() == QEvent::Type(QEvent::User + 1))
                ++after;
            return QObject::event(e);
        }
    } faulty;
    faulty.fault = fault;
    faulty.setObjectName(name);
    QEvent first(QEvent::User);
    QCoreApplication::sendEvent(&faulty, &first);
    QEvent next(QEvent::Type(QEvent::User + 1));
    QCoreApplication::sendEvent(&faulty, &next);
    return faulty.after == 1;
}

} // namespace event_fault
