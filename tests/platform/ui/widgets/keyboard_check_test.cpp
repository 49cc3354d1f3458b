// The check the tests of every window run: it finds a button without a key, an icon-only
// button that says nothing and two controls on one key, also on a page not in front.
#include "support/keyboard_check.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

template <class W, class... A>
W* add(QWidget* parent, const char* name, A&&... args) {
    auto* w = new W(std::forward<A>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    if (parent->layout())
        parent->layout()->addWidget(w);
    return w;
}

TEST(KeyboardCheck, FindsMissingKeysSilentPicturesAndClashes) {
    QWidget window;
    new QVBoxLayout(&window);
    add<QPushButton>(&window, "save", QStringLiteral("&Zapisz"));
    add<QPushButton>(&window, "plain", QStringLiteral("Bez klawisza"));
    add<QToolButton>(&window, "picture");
    auto* told = add<QToolButton>(&window, "told");
    told->setToolTip(QStringLiteral("Drukuj"));
    told->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    add<QPushButton>(&window, "hidden", QString())->hide();    // hidden itself: left alone
    add<QCheckBox>(&window, "box", QStringLiteral("Zaznacz")); // no key asked of boxes
    add<QTableWidget>(&window, "grid", 2, 2);                  // its corner is Qt's
    auto* box = add<QLineEdit>(&window, "text");
    add<QLabel>(&window, "label", QStringLiteral("&Tytuł"))->setBuddy(box);
    auto* tabs = add<QTabWidget>(&window, "tabs");
    auto* page = new QWidget;
    tabs->addTab(new QWidget, QStringLiteral("Pierwsza"));
    tabs->addTab(page, QStringLiteral("&Druga"));
    new QVBoxLayout(page);
    add<QPushButton>(page, "later", QStringLiteral("&Zamknij")); // on a page not in front
    add<QPushButton>(page, "title", QStringLiteral("&Tytuły"));
    new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), &window);
    window.show();

    const std::vector<std::string> faults = support::keyboardFaults(window);
    const std::vector<std::string> expected = {
        "QPushButton plain \"Bez klawisza\": neither an access key nor a shortcut",
        "QToolButton picture: neither an access key nor a shortcut",
        "QToolButton picture: no caption and no tooltip",
        "ALT+T answers [QPushButton title \"&Tytuły\"] [QLabel label \"&Tytuł\"]",
        "ALT+Z answers [QPushButton save \"&Zapisz\"] [QPushButton later \"&Zamknij\"]",
        "CTRL+P answers [QToolButton told] [QShortcut ]",
    };
    std::vector<std::string> sorted = faults, want = expected;
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
}

} // namespace
