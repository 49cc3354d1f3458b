#pragma once

// What the panel tests share: the application, a shown and active window to hold a panel,
// and moving the focus as the user does.

#include "support/find_named.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace paneltest {

// The application that the shared test main makes.
inline QApplication& app() {
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

// A base for fixtures that hold widgets: the application comes first.
struct UsesApp {
    UsesApp() { app(); }
};

// Shows a window and waits until it is active, so that focus moves reach its boxes.
inline void showActive(QWidget& window) {
    app();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

template <typename T = QWidget>
T* named(const QWidget& parent, const QString& name) {
    return support::findNamed<T>(&parent, name);
}

// The user clicks into a box (or tabs there).
inline void enter(QWidget* box) {
    box->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// The user types into the focused box, replacing its text.
inline void typeOver(QLineEdit* box, const QString& text) {
    box->selectAll();
    box->del();
    // Key clicks take ASCII only; other letters arrive as the input method gives them.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(box, QString(c));
        else
            box->insert(QString(c));
    }
}

inline QString focusName() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

} // namespace paneltest
