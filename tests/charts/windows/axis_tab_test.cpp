// The Axis tab: each control writes its setting and redraws, the swatches only show the
// colours, the tab opens only for kinds with axes and shows the chart's settings.
#include "tab_actions.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

using namespace tabtests;
using chart::Settings;

namespace {

// The page's object name, which the last test also compares with objectName() of the current tab.
// It is a plain char string, so it is wrapped in QLatin1String where page() is called.
constexpr const char* kAxis = "P_Axis";

} // namespace

// The table below drives every case through runCase: a page, a control, one action on it, and a
// predicate that must hold for the chart's settings afterwards.
TEST(AxisTab, EachControlWritesItsSettingAndRedraws) {
    using A = Act;
    using chart::Lines;
    // Choose takes a combo index and Step is added to the value the spin box opens with. So index
    // 3 of cmbBackLines must give Lines::Both, and the steps give 128 + 1 = 129, 1 + 1 = 2, 0 + 4
    // = 4 (the last style) and 200 - 1 = 199. The check boxes expect false after one click, so
    // those cases rely on both settings being on at the start.
    const ControlCase cases[] = {
        {kAxis, "chkAxisVisible", {A::Click}, [](const Settings& s) { return !s.axesShown; }},
        {kAxis,
         "cmbBackLines",
         {A::Choose, 3},
         [](const Settings& s) { return s.gridLines == Lines::Both; }},
        {kAxis,
         "cmbBackLines",
         {A::Choose, 0},
         [](const Settings& s) { return s.gridLines == Lines::None; }},
        {kAxis,
         "cmbBackLines",
         {A::Choose, 2},
         [](const Settings& s) { return s.gridLines == Lines::Vertical; }},
        {kAxis,
         "cmbBackBars",
         {A::Choose, 2},
         [](const Settings& s) { return s.bands == Lines::Vertical; }},
        {kAxis,
         "cmbBackBars",
         {A::Choose, 0},
         [](const Settings& s) { return s.bands == Lines::None; }},
        {kAxis,
         "SpnScaleBackAlpha",
         {A::Step, 1},
         [](const Settings& s) { return s.bandOpacity == 129; }},
        {kAxis,
         "spnLineWidth",
         {A::Step, 1},
         [](const Settings& s) { return s.gridLineWidth == 2; }},
        {kAxis,
         "spnLineStyle",
         {A::Step, 4},
         [](const Settings& s) { return s.gridLineStyle == chart::LineStyle::DashDotDot; }},
        {kAxis, "chkShowLineZero", {A::Click}, [](const Settings& s) { return !s.zeroLine; }},
        {kAxis,
         "spnAxisAlpha",
         {A::Step, -1},
         [](const Settings& s) { return s.axisOpacity == 199; }},
    };
    // Choosing 3D bars opens the tab.
    for (const auto& c : cases)
        runCase(twoSeriesBars(), c, [](Window& w) {
            // Indexes count from 0, so 10 is the eleventh kind. It is chosen on the Style page
            // because the Axis controls can only be used once a kind with axes is set.
            w.control<QComboBox>("p_Style", "cmbChartType")->setCurrentIndex(10);
        });
}

// Reads the controls without choosing a kind or bringing the tab to the front, so the texts,
// ranges and values are those the window starts with.
TEST(AxisTab, ControlsCarryTheirCaptionsEntriesAndRanges) {
    Window w(twoSeriesBars());
    EXPECT_EQ(w.control<QCheckBox>(kAxis, "chkAxisVisible")->text(),
              QStringLiteral("Axis Visible"));
    EXPECT_EQ(w.control<QCheckBox>(kAxis, "chkShowLineZero")->text(),
              QStringLiteral("Show Line Zero"));
    const std::pair<const char*, QStringList> lists[] = {
        {"cmbBackLines",
         {"0 - NO Background lines", "1 - Horizontal lines", "2 - Vertical lines",
          "3 - Both lines"}},
        {"cmbBackBars",
         {"0 - NO Background bars", "1 - Horizontal bars", "2 - Vertical bars", "3 - Both bars"}},
    };
    // Order matters as much as wording, because the entry's index decides which Lines value is
    // written. Comparing whole lists also catches an added or missing entry.
    for (const auto& [name, entries] : lists) {
        auto* list = w.control<QComboBox>(kAxis, name);
        // ASSERT ends the test here, since the lines after it dereference the pointer.
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->isEditable());
        QStringList shown;
        for (int i = 0; i < list->count(); ++i)
            shown << list->itemText(i);
        EXPECT_EQ(shown, entries) << name;
    }
    // atOpen is the value before anything is touched. The steps in the first test count from these
    // numbers, so a changed default has to be changed in both places.
    struct Range {
        const char* name;
        int min, max, atOpen;
        QString label;
    };
    const Range ranges[] = {
        {"SpnScaleBackAlpha", 0, 255, 128, QStringLiteral("Lines and Bars Alpha")},
        {"spnLineWidth", 1, 40, 1, QStringLiteral("Line width")},
        {"spnLineStyle", 0, 4, 0, QStringLiteral("Line style")},
        {"spnAxisAlpha", 0, 255, 200, QStringLiteral("Axis Alpha")},
    };
    // The labels are gathered once and matched by text alone: a caption must exist somewhere on
    // the page, but its place beside its spin box is not checked.
    QStringList labels;
    for (auto* l : w.moja->page(QLatin1String(kAxis))->findChildren<QLabel*>())
        labels << l->text();
    for (const auto& r : ranges) {
        auto* s = w.control<QSpinBox>(kAxis, r.name);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->minimum(), r.min) << r.name;
        EXPECT_EQ(s->maximum(), r.max) << r.name;
        EXPECT_EQ(s->value(), r.atOpen) << r.name;
        EXPECT_TRUE(labels.contains(r.label)) << r.name;
    }
}

// The window is shown, a kind with axes is chosen and the page is brought to the front first,
// because isVisible() is true only when the page and all its parents are visible too.
TEST(AxisTab, TheSwatchesShowTheColoursAndIgnoreClicks) {
    Window w(twoSeriesBars());
    w.show();
    w.control<QComboBox>("p_Style", "cmbChartType")->setCurrentIndex(10);
    w.settle();
    // An unusual colour set straight in the chart shows that the bar swatch follows the setting
    // and is not painted with a fixed colour. It is set before the page comes to the front.
    w.moja->chartWidget()->chart().change([](Settings& s) { s.bandColor = QColor(1, 2, 3); });
    w.front(kAxis);
    const std::pair<const char*, QColor> swatches[] = {
        {"shpAxisColor", QColor(240, 240, 240)},
        {"shpBarColor", QColor(1, 2, 3)},
        {"shpLineColor", QColor(Qt::black)},
        {"ShpLineZero", QColor(255, 0, 0)},
    };
    // Both are taken after the colour change and the page switch, so that redraws caused by the
    // preparation are not blamed on the clicks.
    const chart::Settings before = w.settings();
    const int redraws = w.redrawCount();
    for (const auto& [name, color] : swatches) {
        auto* s = w.control<QFrame>(kAxis, name);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->isVisible()) << name;
        EXPECT_EQ(s->palette().color(QPalette::Window), color) << name;
        // The palette alone does not prove that anything is painted with it, so a pixel is read
        // from the grabbed image as well. The middle one keeps clear of the frame's edge.
        EXPECT_EQ(s->grab().toImage().pixelColor(s->width() / 2, s->height() / 2), color) << name;
        QTest::mouseClick(s, Qt::LeftButton);
        QTest::mouseDClick(s, Qt::LeftButton);
    }
    // Lets pending work run before counting; otherwise a redraw still waiting would go unnoticed
    // and the test would pass wrongly.
    w.settle();
    EXPECT_EQ(w.redrawCount(), redraws) << "a click on a swatch changes nothing";
    EXPECT_EQ(w.settings().bandColor, before.bandColor);
    for (const auto& e : w.dialogs.events())
        EXPECT_NE(e.kind, ui::ScriptedDialogs::Event::Kind::Color) << "no colour dialog opens";
}

TEST(AxisTab, OpensForKindsWithAxesAndShowsTheChartsSettings) {
    Window w(doughnut());
    w.show();
    EXPECT_FALSE(w.tabEnabled(kAxis)) << "a pie has no axes";
    // These are set while the tab is closed and mostly differ from the opening values, such as a
    // width of 7 against 1. The controls can show them later only by reading the chart.
    w.moja->chartWidget()->chart().change([](Settings& s) {
        s.gridLines = chart::Lines::Both;
        s.bands = chart::Lines::None;
        s.axesShown = false;
        s.gridLineWidth = 7;
    });
    w.control<QComboBox>("p_Style", "cmbChartType")->setCurrentIndex(7); // 8 - multiple bars
    w.settle();
    ASSERT_TRUE(w.tabEnabled(kAxis));
    {
        // Opened, the tab shows its caption whole, not the stub it had while it was closed.
        const QTabBar* bar = w.moja->tabs()->tabBar();
        // The tab positions are looked up by page, so the check does not depend on the order of
        // the tabs. The Legends tab serves as the closed one to compare with.
        const int axis = w.moja->tabs()->indexOf(w.moja->page(QLatin1String(kAxis)));
        const int closed = w.moja->tabs()->indexOf(w.moja->page(QStringLiteral("p_Legends")));
        EXPECT_GT(bar->tabRect(axis).width(), bar->tabRect(closed).width());
    }
    w.front(kAxis);
    EXPECT_EQ(w.moja->tabs()->currentWidget()->objectName(), QLatin1String(kAxis));
    // The same index mapping as in the first test, read the other way: Both is shown as entry 3
    // and None as entry 0.
    EXPECT_EQ(w.control<QComboBox>(kAxis, "cmbBackLines")->currentIndex(), 3);
    EXPECT_EQ(w.control<QComboBox>(kAxis, "cmbBackBars")->currentIndex(), 0);
    EXPECT_FALSE(w.control<QCheckBox>(kAxis, "chkAxisVisible")->isChecked());
    EXPECT_EQ(w.control<QSpinBox>(kAxis, "spnLineWidth")->value(), 7);
    // Back to a pie: the tab closes, its settings stay in the chart.
    w.front("p_Style");
    w.control<QComboBox>("p_Style", "cmbChartType")->setCurrentIndex(0);
    w.settle();
    EXPECT_FALSE(w.tabEnabled(kAxis));
    // The width of 7 outlives the change of kind, so closing the tab must not reset the settings
    // behind it.
    EXPECT_EQ(w.settings().gridLineWidth, 7);
}
