/*
 * Drives the status window through ui::WidgetDialogs on a live QApplication and checks it from
 * outside, by object name. One test shows that showStatus paints before it returns, using an event
 * filter that counts paints; the other shows that a second text reuses the window already on the
 * screen. Both finish with clearStatus and look for a status window left visible.
 */
#include "platform/ui/widgets/status_window.h"
#include "platform/ui/widgets/widget_dialogs.h"
#include "support/find_named.h"

#include <QLabel>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Counts the paint events that reach the status window or its text.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint &&
            (watched->objectName() == QStringLiteral("StatusWindow") ||
             watched->objectName() == QStringLiteral("StatusText")))
            ++paints;
        // False lets the event go on to its widget, so counting does not suppress the painting it
        // measures.
        return false;
    }
};

const QString wait = QStringLiteral("Przygotowuje dane... proszę czekać...");

bool anyStatusWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("StatusWindow") && w->isVisible())
            return true;
    }
    return false;
}

TEST(StatusWindow, IsPaintedBeforeTheStepRunsAndGoneAfterIt) {
    ui::WidgetDialogs dialogs;
    PaintCounter counter;
    // Installed on the application, the filter sees events for widgets that don't exist yet, so it
    // must be in place before showStatus.
    qApp->installEventFilter(&counter);

    dialogs.showStatus(wait);
    // The step starts here without giving the event loop a turn: what the user sees now is
    // what showStatus itself put on the screen.
    const int paintedBeforeStep = counter.paints;
    auto* window = support::findNamed<ui::StatusWindow>(nullptr, QStringLiteral("StatusWindow"));
    const bool visibleDuringStep = window->isVisible();
    const QString shown = support::findNamed<QLabel>(window, QStringLiteral("StatusText"))->text();
    // The pointer turns null if clearStatus deletes the window, so the later check accepts a
    // window either deleted or just hidden.
    QPointer<QWidget> guard(window);
    dialogs.clearStatus();
    qApp->removeEventFilter(&counter);

    EXPECT_GT(paintedBeforeStep, 0);
    EXPECT_TRUE(visibleDuringStep);
    EXPECT_EQ(shown, wait);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    EXPECT_FALSE(anyStatusWindowVisible());
}

TEST(StatusWindow, ANewTextReplacesTheShownOneInTheSameWindow) {
    ui::WidgetDialogs dialogs;
    dialogs.showStatus(wait);
    auto* first = support::findNamed<ui::StatusWindow>(nullptr, QStringLiteral("StatusWindow"));
    const QString excel =
        QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać..........");
    dialogs.showStatus(excel);
    auto* second = support::findNamed<ui::StatusWindow>(nullptr, QStringLiteral("StatusWindow"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->text(), excel);
    // The reused window must be at least as wide as the new text asks for.
    EXPECT_GE(second->width(), second->sizeHint().width());
    dialogs.clearStatus();
    EXPECT_FALSE(anyStatusWindowVisible());
    dialogs.clearStatus(); // clearing twice is harmless
}

} // namespace
