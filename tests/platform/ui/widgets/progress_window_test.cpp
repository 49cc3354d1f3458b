/*
 * Runs jobs through ui::WidgetDialogs::runJob and looks at the progress window from timers that
 * fire while the work goes on. runJob returns only when the job has ended, so whatever is to look
 * at the window or press a key in it has to be scheduled before that call. The callbacks leave
 * what they saw in locals of the test, which are checked afterwards. Most tests take their work
 * from endlessRows, which needs a cancel to end early, and act through onceCounted.
 */
#include "platform/ui/widgets/progress_window.h"
#include "platform/ui/widgets/widget_dialogs.h"
#include "support/find_named.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const QString excel = QStringLiteral("Trwa uruchamianie Excela.......... proszę czekać..........");

// Counted work that goes on until it is asked to stop (or 30 seconds pass).
core::Job::Work endlessRows() {
    // The loop has no test for a stop of its own: a cancel has to leave it through one of the
    // calls on p.
    return [](const core::Progress& p) {
        p.step(excel);
        constexpr std::int64_t rows = 76107;
        p.stage(QStringLiteral("Zapis wierszy arkusza"), rows);
        // The limit makes a cancel that does not work end as a failed check instead of a test that
        // hangs.
        const auto until = Clock::now() + std::chrono::seconds(30);
        std::int64_t done = 0;
        while (Clock::now() < until) {
            // Held one below the total, so the count climbs to 76106 and stays there: the work
            // never reports itself complete.
            done = std::min(done + core::Progress::kBatch, rows - 1);
            p.advance(done);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
}

// Acts once on the progress window as soon as it is up and its bar shows a count.
void onceCounted(std::function<void(ui::ProgressWindow*)> action) {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* w = qobject_cast<ui::ProgressWindow*>(QApplication::activeModalWidget());
        if (w == nullptr || !w->isVisible())
            return;
        auto* bar = support::findNamed<QProgressBar>(w, QStringLiteral("ProgressBar"));
        // A maximum of 0 is Qt's busy bar, which has no count, and a value of 0 means no progress
        // has reached the bar yet. Past this line the action can rely on a count being shown.
        if (bar->maximum() == 0 || bar->value() == 0)
            return;
        // Stopped before the action, which may handle events itself and would otherwise be entered
        // again. The timer is deleted later because this code still runs from its signal.
        timer->stop();
        timer->deleteLater();
        action(w);
    });
    timer->start(10);
}

// Whether a top-level window of that name is up.
bool shown(const QString& name) {
    // The list also holds hidden windows, so the name alone is not enough.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name && w->isVisible())
            return true;
    }
    return false;
}

bool progressWindowShown() {
    return shown(QStringLiteral("ProgressWindow"));
}

bool statusWindowShown() {
    return shown(QStringLiteral("StatusWindow"));
}

TEST(ProgressWindow, ShowsTheJobsStepAndCountAndEachWayOfAnulujStopsTheWork) {
    struct Case {
        const char* how;
        std::function<void(ui::ProgressWindow*)> press;
    };
    const std::vector<Case> cases = {
        {"Anuluj",
         [](ui::ProgressWindow* w) {
             support::findNamed<QPushButton>(w, QStringLiteral("ProgressCancel"))->click();
         }},
        {"Alt+A", [](ui::ProgressWindow* w) { QTest::keyClick(w, Qt::Key_A, Qt::AltModifier); }},
        {"Escape", [](ui::ProgressWindow* w) { QTest::keyClick(w, Qt::Key_Escape); }},
        {"the close box", [](ui::ProgressWindow* w) { w->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QWidget parent;
        parent.setWindowTitle(QStringLiteral("Generowanie zestawień przez użytkownika"));
        parent.show();
        ui::WidgetDialogs dialogs(&parent);
        QString step, stage, count, caption, button;
        // The starting values are no proof by themselves: if the action never runs, step stays
        // empty and the comparison with the expected text fails.
        bool stillShown = true;
        QElapsedTimer since;
        qint64 shownAfter = -1;
        onceCounted([&](ui::ProgressWindow* w) {
            shownAfter = since.elapsed();
            auto* bar = support::findNamed<QProgressBar>(w, QStringLiteral("ProgressBar"));
            step = support::findNamed<QLabel>(w, QStringLiteral("ProgressStep"))->text();
            stage = support::findNamed<QLabel>(w, QStringLiteral("ProgressStage"))->text();
            count = bar->text();
            caption = w->windowTitle();
            button = support::findNamed<QPushButton>(w, QStringLiteral("ProgressCancel"))->text();
            c.press(w);
            // Read straight after the press, while the work may still be running: pressing only
            // asks for a stop, and the window stays until the work has ended.
            stillShown = w->isVisible();
        });
        core::Job job(endlessRows());
        // Started just before the job, so the time read in the action covers the whole wait for
        // the window. The polling timer needs the event loop and cannot fire before runJob.
        since.start();
        dialogs.runJob(job);
        EXPECT_EQ(job.outcome(), core::Job::Outcome::Cancelled);
        EXPECT_GE(shownAfter, ui::WidgetDialogs::kProgressDelayMs);
        EXPECT_EQ(step, excel);
        EXPECT_EQ(stage, QStringLiteral("Zapis wierszy arkusza"));
        // Only the end is compared, since the rows done by then depend on timing. The thousands
        // are parted by a no-break space, so an ordinary space would not match.
        EXPECT_TRUE(count.endsWith(QStringLiteral(" z 76\u00a0107"))) << count.toStdString();
        EXPECT_EQ(caption, QStringLiteral("Generowanie zestawień przez użytkownika"));
        EXPECT_EQ(button, QStringLiteral("&Anuluj"));
        EXPECT_TRUE(stillShown) << "the window waits for the work to stop";
        EXPECT_FALSE(progressWindowShown());
    }
}

TEST(ProgressWindow, AJobThatEndsAtOnceShowsNone) {
    ui::WidgetDialogs dialogs;
    bool seen = false;
    QTimer watch;
    // Looks every millisecond and keeps a sighting, so a window that came and went during the job
    // is still noticed.
    QObject::connect(&watch, &QTimer::timeout, [&] { seen = seen || progressWindowShown(); });
    watch.start(1);
    core::Job job([](const core::Progress& p) { p.step(excel); });
    dialogs.runJob(job);
    EXPECT_EQ(job.outcome(), core::Job::Outcome::Done);
    EXPECT_FALSE(seen);
}

TEST(ProgressWindow, TheWindowsRepaintAndTimersFireWhileTheWorkRuns) {
    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The counter is raised on the window's thread and read by the work on another, hence atomic.
    // Returning false lets each event go on to the window.
    struct Paints : QObject {
        std::atomic<int> count{0};
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                ++count;
            return false;
        }
    } paints;
    window.installEventFilter(&paints);
    std::atomic<bool> fired{false};
    QTimer::singleShot(20, [&] {
        window.update();
        fired = true;
    });
    ui::WidgetDialogs dialogs(&window);
    // The work ends once the window's thread has run the timer and painted the window.
    core::Job job([&](const core::Progress&) {
        // If runJob held up the window's thread, neither the timer nor the paint would come; the
        // work then gives up after 20 seconds and the checks below fail.
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (!(fired && paints.count > 0) && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    dialogs.runJob(job);
    EXPECT_TRUE(fired);
    EXPECT_GT(paints.count, 0);
    window.removeEventFilter(&paints);
}

TEST(ProgressWindow, ClicksAndKeysReachNoOtherWindowWhileTheWorkRuns) {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Generuj zestawienie "), &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int pressed = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++pressed; });
    // One mouse click and one Space: two presses each time the button is allowed to answer.
    auto tryIt = [button] {
        QTest::mouseClick(button, Qt::LeftButton);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
    };
    // Before the progress window is up, and while it is.
    bool triedBefore = false;
    QTimer::singleShot(20, [&] {
        // Records that this try came before the progress window. If the window were already up,
        // the test fails rather than trying the same stage twice.
        triedBefore = !progressWindowShown();
        tryIt();
    });
    onceCounted([&](ui::ProgressWindow* w) {
        tryIt();
        w->close();
    });
    ui::WidgetDialogs dialogs(&window);
    core::Job job(endlessRows());
    dialogs.runJob(job);
    EXPECT_TRUE(triedBefore);
    EXPECT_EQ(pressed, 0);
    // The same input with no job running. It has to count 2, which shows that the zero above came
    // from blocking and not from input that never works.
    tryIt();
    EXPECT_EQ(pressed, 2) << "the window answers once the work has ended";
}

TEST(ProgressWindow, TheStatusWindowStepsAsideWhileItIsUp) {
    QWidget parent;
    parent.show();
    ui::WidgetDialogs dialogs(&parent);
    dialogs.showStatus(excel);
    // Starts as true, so the check fails if the action never runs.
    bool statusWhileUp = true;
    onceCounted([&](ui::ProgressWindow* w) {
        statusWhileUp = statusWindowShown();
        w->close();
    });
    core::Job job(endlessRows());
    dialogs.runJob(job);
    EXPECT_FALSE(statusWhileUp);
    EXPECT_TRUE(statusWindowShown()) << "back once the job has ended";
    dialogs.clearStatus();
}

} // namespace
