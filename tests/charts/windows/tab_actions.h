#pragma once

// Setting a tab's control the way the user does, and checking that the one setting it names
// changed and the chart was redrawn from `sales` (or not) as a result.
#include "tab_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <functional>

namespace tabtests {

struct Act {
    enum Kind { Click, Step, Choose } kind;
    int arg = 0; // steps of a spinner, or the list's entry (0-based)
};

struct ControlCase {
    const char* page;
    const char* control;
    Act act;
    std::function<bool(const chart::Settings&)> changed;
    bool redraws = true;
};

inline void act(QWidget* control, Act a) {
    switch (a.kind) {
    case Act::Click:
        qobject_cast<QAbstractButton*>(control)->click();
        break;
    case Act::Step:
        qobject_cast<QAbstractSpinBox*>(control)->stepBy(a.arg);
        break;
    case Act::Choose:
        qobject_cast<QComboBox*>(control)->setCurrentIndex(a.arg);
        break;
    }
}

// Runs one case on a fresh window over the request, after `before` (say, choosing a kind that
// opens the page); the page is brought to the front first.
inline void runCase(const stats::PressInput& input, const ControlCase& c,
                    const std::function<void(Window&)>& before = {}) {
    SCOPED_TRACE(c.control);
    Window w(input);
    w.show();
    if (before) {
        before(w);
        w.settle();
    }
    w.front(c.page);
    w.settle();
    auto* control = w.control<QWidget>(c.page, c.control);
    ASSERT_TRUE(control);
    EXPECT_FALSE(c.changed(w.settings())) << "the setting starts elsewhere";
    // A change of sales behind the chart shows only when the chart is drawn anew.
    const QString mark = QStringLiteral("ZNAK");
    w.moja->session().sales.setValue(0, QStringLiteral("Legend"), table::Value::text(mark));
    EXPECT_TRUE(control->isEnabled());
    const int redraws = w.redrawCount();
    act(control, c.act);
    w.settle();
    EXPECT_TRUE(c.changed(w.settings())) << "the control wrote its setting";
    EXPECT_EQ(w.redrawCount() - redraws, c.redraws ? 1 : 0);
    EXPECT_EQ(w.chart().data().rows.at(0).legend.startsWith(mark), c.redraws);
}

} // namespace tabtests
