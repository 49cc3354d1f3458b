#pragma once

// What keeps a window from being worked by keyboard alone, for the tests of every window.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <map>
#include <string>
#include <vector>

namespace support {

// A button of the window's own, not one that a tab bar, a grid's corner or a spin box draws.
inline bool ownButton(const QAbstractButton& b, const QWidget& window) {
    for (const QWidget* w = b.parentWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
            qobject_cast<const QAbstractSpinBox*>(w))
            return false;
    }
    return !b.objectName().startsWith(QLatin1String("qt_"));
}

inline QString shownCaption(QString text) {
    text.replace(QStringLiteral("&&"), QString());
    text.remove(u'&');
    return text.simplified();
}

// The faults, one line each: a push or tool button that takes the focus without an access key
// or a shortcut, a button that shows no caption and has no tooltip (buttons not hidden
// themselves, also those on a page that is not in front), and
// two controls answering the same key (any, shown or not, since the window shows them in
// turn): buttons, boxes and options with an access key, labels with a partner, group boxes,
// tabs, the window's shortcuts and actions.
inline std::vector<std::string> keyboardFaults(const QWidget& window) {
    std::vector<std::string> faults;
    std::multimap<QString, std::string> owners; // key -> who answers it
    const auto name = [](const QObject& o, const QString& text = {}) {
        std::string n = o.metaObject()->className();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        // GCC 12 at -O3 takes copying a text into a string for an overlap: a false -Wrestrict.
        n += " " + o.objectName().toStdString();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        if (!text.isEmpty())
            n += " \"" + text.toStdString() + "\"";
        return n;
    };
    const auto answer = [&](const QKeySequence& key, const std::string& who) {
        if (!key.isEmpty())
            owners.emplace(key.toString(QKeySequence::PortableText).toUpper(), who);
    };
    for (const QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->window() != &window || !ownButton(*b, window))
            continue;
        answer(b->shortcut(), name(*b, b->text()));
        if (b->isHidden()) // hidden itself, not on a page of the window that is not in front
            continue;
        const bool pushed =
            (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)) &&
            (b->focusPolicy() & Qt::TabFocus);
        if (pushed && b->shortcut().isEmpty())
            faults.push_back(name(*b, b->text()) + ": neither an access key nor a shortcut");
        if (shownCaption(b->text()).isEmpty() && b->toolTip().isEmpty())
            faults.push_back(name(*b) + ": no caption and no tooltip");
    }
    for (const QLabel* l : window.findChildren<QLabel*>()) {
        if (l->buddy())
            answer(QKeySequence::mnemonic(l->text()), name(*l, l->text()));
    }
    for (const QGroupBox* g : window.findChildren<QGroupBox*>())
        answer(QKeySequence::mnemonic(g->title()), name(*g, g->title()));
    for (const QTabBar* t : window.findChildren<QTabBar*>()) {
        for (int i = 0; i < t->count(); ++i)
            answer(QKeySequence::mnemonic(t->tabText(i)), name(*t, t->tabText(i)));
    }
    for (const QShortcut* s : window.findChildren<QShortcut*>()) {
        if (s->isEnabled())
            answer(s->key(), name(*s));
    }
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        for (const QAction* a : w->actions())
            for (const QKeySequence& k : a->shortcuts())
                answer(k, name(*a, a->text()));
    }
    for (auto it = owners.begin(); it != owners.end();) {
        const auto [first, last] = owners.equal_range(it->first);
        if (std::next(first) != last) {
            std::string line = it->first.toStdString() + " answers";
            for (auto o = first; o != last; ++o)
                line += " [" + o->second + "]";
            faults.push_back(line);
        }
        it = last;
    }
    return faults;
}

} // namespace support
