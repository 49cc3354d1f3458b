#pragma once

#include <QLatin1String>
#include <QWidget>
#include <utility>

namespace classes {

// A child control owned by its parent and carrying its control name as objectName, so that
// tests and the window's own code find it by that name: named<QPushButton>(this, "Command1",
// "Twórz wykresy"). The arguments go before the parent, as Qt's constructors take them.
template <class W, class... A>
W* named(QWidget* parent, const char* name, A&&... args) {
    auto* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace classes
