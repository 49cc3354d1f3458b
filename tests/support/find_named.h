#pragma once

#include <QApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace support {

// The control named `name` below root (below every top-level window when root is null); a
// path of names ("Optiongroup2/Option3") steps down one name at a time. A missing control,
// or one of another kind, fails the test with its name instead of leaving a null pointer to
// crash on.
template <class W>
W* findNamed(const QObject* root, const QString& name) {
    // Finding changes nothing; the control found is handed out for the test to drive.
    QObject* at = const_cast<QObject*>(root);
    const std::string where =
        root != nullptr ? " in '" + root->objectName().toStdString() + "'" : std::string();
    bool first = true;
    for (const QString& step : name.split(QLatin1Char('/'))) {
        QObject* found = nullptr;
        auto search = [&](QObject* r) {
            if (found == nullptr && r != nullptr)
                found = r->objectName() == step ? r : r->findChild<QObject*>(step);
        };
        if (first && at == nullptr) {
            for (QWidget* top : QApplication::topLevelWidgets())
                search(top);
        } else {
            search(at);
        }
        if (found == nullptr)
            throw std::runtime_error("no control named '" + name.toStdString() + "'" + where);
        at = found;
        first = false;
    }
    W* typed = qobject_cast<W*>(at);
    if (typed == nullptr)
        throw std::runtime_error("control '" + name.toStdString() + "'" + where + " is a " +
                                 at->metaObject()->className() + ", not a " +
                                 W::staticMetaObject.className());
    return typed;
}

} // namespace support
