#pragma once

// The chart window over a request pressed on the small agency, with what the tests of its
// editing tabs reach for: controls by name on a page, the redraws made, a tab brought to the
// front.
#include "chart_cases.h"
#include "charts/windows/moja.h"
#include "charts/windows/redraw_queue.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/find_named.h"

#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace tabtests {

struct Window {
    explicit Window(const stats::PressInput& input) : pressed(chartcases::agency().press(input)) {
        program.mypath = QStringLiteral("/tmp/");
        moja = std::make_unique<charts::Moja>(pressed.request, pressed.sales, program, dialogs);
        redraws = moja->findChild<charts::RedrawQueue*>(QStringLiteral("redrawQueue"));
        EXPECT_TRUE(redraws) << "the tabs redraw through the window's queue";
    }
    void show() {
        moja->show();
        moja->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(moja.get()));
    }

    template <typename T>
    T* control(const char* page, const char* name) const {
        return support::findNamed<T>(moja->page(QLatin1String(page)), QLatin1String(name));
    }
    const chart::Chart& chart() const { return moja->chartWidget()->chart(); }
    const chart::Settings& settings() const { return chart().settings(); }
    // Lets the queued redraw come, as the event loop does.
    void settle() const { QCoreApplication::processEvents(); }
    int redrawCount() const { return redraws ? redraws->count() : -1; }
    void front(const char* page) const {
        moja->tabs()->setCurrentWidget(moja->page(QLatin1String(page)));
    }
    bool tabEnabled(const char* page) const {
        return moja->tabs()->isTabEnabled(moja->tabs()->indexOf(moja->page(QLatin1String(page))));
    }

    stats::PressResult pressed;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<charts::Moja> moja;
    charts::RedrawQueue* redraws = nullptr;
};

// Colours as drawn on screen, 8 bits a channel.
inline std::vector<QRgb> rgbs(const std::vector<QColor>& colors) {
    std::vector<QRgb> out;
    for (const QColor& c : colors)
        out.push_back(c.rgb());
    return out;
}

// The doughnut of premium by companies: ABC 1300.50, DEF 350.25, ŁAD 0; one series.
inline stats::PressInput doughnut() {
    return fixture::input(stats::Grouping::Companies, stats::Measure::Premium);
}
// Multiple bars of premium and collections by agents 07 and 02; two series, single-series list.
inline stats::PressInput twoSeriesBars() {
    return fixture::input(stats::Grouping::Agents, stats::Measure::PremiumAndCollections);
}
// Multiple bars of the split by companies; four series, portfolio list.
inline stats::PressInput splitBars() {
    return fixture::input(stats::Grouping::Companies, stats::Measure::PremiumAndCollections, true);
}

} // namespace tabtests
