#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace support {

// The control named `name` below root (below every top-level window when root is null). A
// missing control, or one of another kind, fails the test with its name instead of leaving
// a null pointer to crash on.
template <class W>
W* findNamed(QObject* root, const QString& name) {
    QObject* found = nullptr;
    auto search = [&](QObject* r) {
        if (found == nullptr && r != nullptr)
            found = r->objectName() == name ? r : r->findChild<QObject*>(name);
    };
    if (root != nullptr) {
        search(root);
    } else {
        for (QWidget* top : QApplication::topLevelWidgets())
            search(top);
    }
    const std::string where =
        root != nullptr ? " in '" + root->objectName().toStdString() + "'" : std::string();
    if (found == nullptr)
        throw std::runtime_error("no control named '" + name.toStdString() + "'" + where);
    W* typed = qobject_cast<W*>(found);
    if (typed == nullptr)
        throw std::runtime_error("control '" + name.toStdString() + "'" + where + " is a " +
                                 found->metaObject()->className() + ", not a " +
                                 W::staticMetaObject.className());
    return typed;
}

} // namespace support
