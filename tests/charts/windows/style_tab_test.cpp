// The Style tab: each control writes its setting and redraws once, the kind lists of the six
// kinds of statistics with their placeholders, the panels and the Axis tab following the kind.
#include "tab_actions.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <cmath>
#include <set>

using namespace tabtests;
using chart::Settings;

namespace {

// Object name of the tab page. The lookups by control name and Window::front() both find the page
// through it, so it has to match the name the window gives the page.
constexpr const char* kStyle = "p_Style";

} // namespace

// Each case runs through runCase(), which first checks that the predicate is false, then acts,
// settles and checks that it is true. A case therefore proves something only if its target differs
// from the opening value.
TEST(StyleTab, EachControlWritesItsSettingAndRedraws) {
    using A = Act;
    // The targets depend on the opening settings: depth 20 plus one step gives 21, ratio 0.50
    // gives 0.51, detach distance 30 less one gives 29, and three steps of 0.1 give a gradient
    // distance of 0.3. A changed default breaks the matching case. The trailing false on
    // chkShowTips says that this setting is written without a redraw.
    const ControlCase cases[] = {
        {kStyle,
         "cmbChartType",
         {A::Choose, 10},
         [](const Settings& s) { return s.kind == chart::Kind::Bars3D; }},
        {kStyle, "chkSideLegend", {A::Click}, [](const Settings& s) { return !s.sideLegend; }},
        {kStyle,
         "cmbALegendPos",
         {A::Choose, 0},
         [](const Settings& s) { return s.legendPosition == 0 && s.sideLegend; }},
        {kStyle,
         "cmbALegendPos",
         {A::Choose, 10},
         [](const Settings& s) { return s.legendPosition == 10; }},
        {kStyle,
         "chkValueinShape",
         {A::Click},
         [](const Settings& s) { return !s.valuesOnShapes; }},
        {kStyle, "Spn3D", {A::Step, 1}, [](const Settings& s) { return s.depth == 21; }},
        {kStyle,
         "chkColorOnMouse",
         {A::Click},
         [](const Settings& s) { return s.highlightOnMouse; }},
        {kStyle, "chkShowTips", {A::Click}, [](const Settings& s) { return !s.showTips; }, false},
        {kStyle, "chkShadow", {A::Click}, [](const Settings& s) { return s.shadow; }},
        {kStyle,
         "spnDonut",
         {A::Step, 1},
         [](const Settings& s) { return std::abs(s.doughnutRatio - 0.51) < 1e-9; }},
        {kStyle,
         "spnDetach",
         {A::Step, -1},
         [](const Settings& s) { return s.detachDistance == 29; }},
        {kStyle, "chkWideEllipse", {A::Click}, [](const Settings& s) { return !s.wideEllipse; }},
        {kStyle, "chkShowPercent", {A::Click}, [](const Settings& s) { return !s.piePercentages; }},
        {kStyle, "spnDetSteps", {A::Step, 1}, [](const Settings& s) { return s.detachSteps == 4; }},
        {kStyle,
         "SpnAngle",
         {A::Step, 45},
         [](const Settings& s) { return s.gradientAngle == 45; }},
        {kStyle,
         "SpnDistance",
         {A::Step, 3},
         [](const Settings& s) { return std::abs(s.gradientDistance - 0.3) < 1e-9; }},
        {kStyle, "SpnBetweenBars", {A::Step, 1}, [](const Settings& s) { return s.barGap == 11; }},
        {kStyle,
         "Option2",
         {A::Click},
         [](const Settings& s) { return s.barShape == chart::BarShape::Cylindrical; }},
        {kStyle,
         "Option3",
         {A::Click},
         [](const Settings& s) { return s.barShape == chart::BarShape::Triangular; }},
        {kStyle, "chkLineCaps", {A::Click}, [](const Settings& s) { return !s.lineCaps; }},
        {kStyle, "spnShapeWidth", {A::Step, 1}, [](const Settings& s) { return s.pointSize == 3; }},
        {kStyle, "chkDrawBorders", {A::Click}, [](const Settings& s) { return !s.areaBorders; }},
    };
    // Every case gets a window of its own, so nothing carries over and their order is free; both
    // cmbALegendPos cases start from position 3. runCase() asks that a control is enabled, not
    // that it is visible, which lets controls on the panels of other kinds be driven from a
    // doughnut.
    for (const auto& c : cases)
        runCase(doughnut(), c);
    // The first option button puts the rectangle back after another shape.
    Window w(doughnut());
    w.control<QRadioButton>(kStyle, "Option3")->click();
    w.control<QRadioButton>(kStyle, "Option1")->click();
    // There is no settle() before this check, so the setting has to be written during the click
    // itself. Only the redraw may wait for the event loop.
    EXPECT_EQ(w.settings().barShape, chart::BarShape::Rectangular);
}

// The window is never shown here: captions, ranges and list entries are read straight from the
// widgets, which exist once the window is built.
TEST(StyleTab, ControlsCarryTheirCaptionsAndRanges) {
    Window w(doughnut());
    const std::pair<const char*, QString> boxes[] = {
        {"chkSideLegend", QStringLiteral("Pokazuj legende")},
        {"chkValueinShape", QStringLiteral("Pokazuj wartosci na wykresie")},
        {"chkColorOnMouse", QStringLiteral("Zmien kolor po najechaniu mysza")},
        {"chkShowTips", QStringLiteral("Pokaz tekst")},
        {"chkShadow", QStringLiteral(" Wycieniowane")},
        {"chkWideEllipse", QStringLiteral("Pozwól na szeroka elipse")},
        {"chkShowPercent", QStringLiteral("Pokazuj dane w procentach")},
        {"chkLineCaps", QStringLiteral("Pokrycie linii")},
        {"chkDrawBorders", QStringLiteral("Przyciagaj granice")},
        {"Option1", QStringLiteral("Prostokatny")},
        {"Option2", QStringLiteral("Cylindryczny")},
        {"Option3", QStringLiteral("Trojkatny")},
    };
    for (const auto& [name, caption] : boxes) {
        // QAbstractButton is the common base of the check boxes and the option buttons, so one
        // table serves both.
        auto* b = w.control<QAbstractButton>(kStyle, name);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), caption) << name;
    }
    // The chart row box has no title. A null QString compares equal to an empty one, so either
    // passes.
    const std::pair<const char*, QString> panels[] = {
        {"cntDonut", QStringLiteral("Kolowy Wlasciwosci")},
        {"cntBars", QStringLiteral("Kolumny wlasciwosci")},
        {"cntPointorLine", QStringLiteral("Punktowy")},
        {"cntArea", QStringLiteral("Przestrzenny Wlasciwosci")},
        {"cntChartRow", QString()},
    };
    for (const auto& [name, title] : panels) {
        auto* p = w.control<QGroupBox>(kStyle, name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->title(), title) << name;
    }
    // The label is the text expected somewhere on the page, as the caption is a separate QLabel
    // and not part of the spinner.
    struct Range {
        const char* name;
        int min, max;
        QString label;
    };
    const Range ranges[] = {
        {"Spn3D", 0, 50, QStringLiteral("Glebokosc")},
        {"spnDonut", 1, 99, QStringLiteral("Wspolczynnik")},
        {"spnDetach", 0, 50, QStringLiteral("Pixele")},
        {"spnDetSteps", 1, 50, QStringLiteral("Kroki")},
        {"SpnAngle", 0, 360, QStringLiteral("Kat")},
        {"SpnBetweenBars", 0, 50, QStringLiteral("Odleglosc kolumn")},
        {"spnShapeWidth", 1, 10, QStringLiteral("Wielkosc punktow")},
        {"spnChartsRow", 1, 5, QStringLiteral("Chart Row")},
    };
    QStringList labels;
    // findChildren() descends into the panels, so labels inside group boxes are gathered too. The
    // checks below prove that a text is present, not that it stands beside its spinner.
    for (auto* l : w.moja->page(QLatin1String(kStyle))->findChildren<QLabel*>())
        labels << l->text();
    for (const auto& r : ranges) {
        auto* s = w.control<QSpinBox>(kStyle, r.name);
        // ASSERT_TRUE leaves the test on a missing control, before the null pointer is used below.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->minimum(), r.min) << r.name;
        EXPECT_EQ(s->maximum(), r.max) << r.name;
        EXPECT_TRUE(labels.contains(r.label)) << r.name;
    }
    for (const QString& label : {QStringLiteral("Typ wykresu"), QStringLiteral("Dystans"),
                                 QStringLiteral("Ksztalt kolumny")})
        EXPECT_TRUE(labels.contains(label)) << label.toStdString();
    auto* distance = w.control<QDoubleSpinBox>(kStyle, "SpnDistance");
    // The text pins down both the two decimals and the decimal comma, which a comparison of the
    // value would not show.
    EXPECT_EQ(distance->text(), QStringLiteral("0,00"));
    EXPECT_DOUBLE_EQ(distance->maximum(), 2.0);
    // The SpnDistance case of the first test relies on this step: 3 steps of 0.1 make 0.3.
    EXPECT_DOUBLE_EQ(distance->singleStep(), 0.1);

    auto* positions = w.control<QComboBox>(kStyle, "cmbALegendPos");
    // Entry index and legendPosition are the same number, 0 to 10, so an entry added or removed in
    // the middle would shift the meaning of those after it.
    ASSERT_EQ(positions->count(), 11);
    EXPECT_EQ(positions->itemText(0), QStringLiteral("0 - Brak legendy"));
    EXPECT_EQ(positions->itemText(6), QStringLiteral("6 - Poziomo na górze srodek"));
    EXPECT_EQ(positions->itemText(10), QStringLiteral("10 - Poziomo na dole z prawej"));
    EXPECT_EQ(positions->currentIndex(), 3) << "the chart's position when the window opens";
    EXPECT_FALSE(positions->isEditable());
}

TEST(StyleTab, KindListsOfferTheirEntriesAndDisableThePlaceholders) {
    // An empty text stands for a placeholder.
    const QStringList single = {"1 - Kolowy",
                                "2 - Kolowy Trójwymiarowy",
                                "",
                                "4 - Punktowy",
                                "5 - Wstegowy",
                                "6 - Przestrzenny",
                                "7 - Kolumnowy pojedynczy",
                                "8 - Kolumnowy Wielokrotny",
                                "9 - Kolumnowy nalozony",
                                "10 - Przestrzenny nalozony",
                                "11 - Kolumnowy 3D",
                                "12 - Poziomy Kolumnowy",
                                "13 - Poziomy Kolum.Wielokrotny",
                                "14 -Poziomy Kolumn.nalozony"};
    // The placeholders keep every entry at the index of its kind code less one: "8 - Kolumnowy
    // Wielokrotny" sits at index 7 although only three real entries come before it. Dropping them
    // would make the list choose wrong kinds.
    const QStringList portfolio = {"",
                                   "",
                                   "",
                                   "4 - Punktowy",
                                   "5 - Wstegowy",
                                   "6 -Przestrzenny",
                                   "",
                                   "8 - Kolumnowy Wielokrotny",
                                   "9 - Kolumnowy nalozony",
                                   "10 - Przestrzenny nalozony",
                                   "11 - Kolumnowy 3D",
                                   "12 - Poziomy Kolum."};
    // The first eleven entries are shared with the portfolio list. Its twelfth is left out because
    // the text differs here, and three entries follow instead, 14 in all.
    QStringList multi = portfolio.mid(0, 11);
    multi << "12 - Poziomy Kolumnowy"
          << "13 - Poziomy Kolum.Wielokrotny"
          << "14 -Poziomy Kolumn.nalozony";
    // A set, so several cases with the same mode count once and the final check measures coverage
    // rather than the number of cases.
    std::set<charts::Mode> modes;
    for (const auto& c : chartcases::cases()) {
        SCOPED_TRACE(c.name);
        modes.insert(c.mode);
        Window w(chartcases::pressInput(c));
        const QStringList& expected = c.kindList == charts::KindList::SingleSeries ? single
                                      : c.kindList == charts::KindList::Portfolio  ? portfolio
                                                                                   : multi;
        auto* list = w.control<QComboBox>(kStyle, "cmbChartType");
        ASSERT_TRUE(list);
        EXPECT_FALSE(list->isEditable());
        // This has to be an ASSERT: the loop runs to the list's own count and indexes `expected`
        // with it, so a longer list would read past the end.
        ASSERT_EQ(list->count(), expected.size());
        // QComboBox hands out its model as a QAbstractItemModel; the cast reaches the items, whose
        // enabled flag the combo box itself does not offer.
        auto* model = qobject_cast<QStandardItemModel*>(list->model());
        ASSERT_TRUE(model);
        for (int i = 0; i < list->count(); ++i) {
            EXPECT_EQ(list->itemText(i), expected[i]) << "entry " << i + 1;
            EXPECT_EQ(model->item(i)->isEnabled(), !expected[i].isEmpty()) << "entry " << i + 1;
        }
        // Indexes count from 0 and kind codes from 1, hence the 1 added.
        EXPECT_EQ(list->currentIndex() + 1, chart::kindCode(c.kind))
            << "the list shows the first kind";
    }
    EXPECT_EQ(modes.size(), 6u) << "the cases cover the six kinds of statistics";
}

TEST(StyleTab, KeysStepOverThePlaceholders) {
    // Multiple bars of the split: the portfolio list, kind 8; up from it skips kind 7.
    Window w(splitBars());
    w.show();
    auto* list = w.control<QComboBox>(kStyle, "cmbChartType");
    // The keys need a shown window and a focused list, as for a user at the keyboard.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Up);
    w.settle();
    // From index 7 the key passes the disabled index 6 and lands on index 5, which is kind 6.
    EXPECT_EQ(w.settings().kind, chart::Kind::Area);
    // Only two of these five presses can move: kind 6 to 5, then 5 to 4. Above that are three
    // placeholders, so the remaining presses must leave the list at kind 4.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(list, Qt::Key_Up);
    w.settle();
    EXPECT_EQ(w.settings().kind, chart::Kind::Points) << "no placeholder kind reaches the chart";
    // End goes to the last enabled entry, index 11 in the portfolio list of twelve.
    QTest::keyClick(list, Qt::Key_End);
    w.settle();
    EXPECT_EQ(w.settings().kind, chart::Kind::HorizontalSimpleBars) << "the last entry is 12";
}

TEST(StyleTab, TheChosenKindShowsItsPanelAndOpensTheAxisTab) {
    // What is expected after choosing one kind: `position` is its code from 1, `panel` the one
    // panel shown, `chartRow` whether the series spinner's box is shown, and `axis` whether the
    // Axis tab can be opened.
    struct Rule {
        int position;
        const char* panel;
        bool chartRow;
        bool axis;
    };
    // Kind 3 is missing because it is a placeholder. Kind 1 comes again at the end, after kind 14,
    // to prove that the bars panel goes away and the Axis tab closes again, not only that they
    // open.
    const Rule rules[] = {
        {1, "cntDonut", true, false},       {2, "cntDonut", true, false},
        {4, "cntPointorLine", false, true}, {5, "cntPointorLine", false, true},
        {6, "cntArea", false, true},        {7, "cntBars", true, true},
        {8, "cntBars", false, true},        {9, "cntBars", false, true},
        {10, "cntArea", false, true},       {11, "cntBars", false, true},
        {12, "cntBars", true, true},        {13, "cntBars", false, true},
        {14, "cntBars", false, true},       {1, "cntDonut", true, false},
    };
    const char* panels[] = {"cntDonut", "cntBars", "cntPointorLine", "cntArea"};
    Window w(doughnut());
    w.show();
    // isVisible() is true only for a widget on the current tab of a shown window, so this also
    // relies on the Style tab being in front when the window opens.
    EXPECT_TRUE(w.control<QWidget>(kStyle, "cntDonut")->isVisible()) << "as the set-up left it";
    // The opening state differs from a choice: the table expects this box for kinds 1 and 2 once
    // chosen, so it has to be checked before the loop.
    EXPECT_FALSE(w.control<QWidget>(kStyle, "cntChartRow")->isVisible());
    EXPECT_FALSE(w.tabEnabled("P_Axis"));
    auto* list = w.control<QComboBox>(kStyle, "cmbChartType");
    // One after the other, as a user goes through the list.
    for (const auto& r : rules) {
        SCOPED_TRACE(r.position);
        list->setCurrentIndex(r.position - 1);
        w.settle();
        EXPECT_EQ(chart::kindCode(w.settings().kind), r.position);
        // All four panels are checked each time, so a panel left over from the previous kind
        // fails. The names are wrapped in QLatin1String because == on two char pointers would
        // compare addresses.
        for (const char* p : panels)
            EXPECT_EQ(w.control<QWidget>(kStyle, p)->isVisible(),
                      QLatin1String(p) == QLatin1String(r.panel))
                << p;
        EXPECT_EQ(w.control<QWidget>(kStyle, "cntChartRow")->isVisible(), r.chartRow);
        EXPECT_EQ(w.tabEnabled("P_Axis"), r.axis);
    }
}

TEST(StyleTab, BarsOpenWithTheBarsPanelAndTheValuesBoxClear) {
    Window w(twoSeriesBars());
    w.show();
    EXPECT_TRUE(w.control<QWidget>(kStyle, "cntBars")->isVisible());
    EXPECT_FALSE(w.control<QWidget>(kStyle, "cntDonut")->isVisible());
    EXPECT_FALSE(w.control<QCheckBox>(kStyle, "chkValueinShape")->isChecked());
    // Opening with bars leaves the Axis tab closed, while choosing a bar kind from the list
    // enables it, as the rules of the previous test show.
    EXPECT_FALSE(w.tabEnabled("P_Axis"));
    // focusWidget() is null unless the application has an active window, which show() waits for.
    EXPECT_EQ(QApplication::focusWidget(), w.control<QWidget>(kStyle, "cmbChartType"));
}

TEST(StyleTab, TheLegendBoxShowsAndHidesThePositionList) {
    Window w(doughnut());
    w.show();
    auto* box = w.control<QCheckBox>(kStyle, "chkSideLegend");
    auto* positions = w.control<QComboBox>(kStyle, "cmbALegendPos");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(positions->isVisible());
    // Counts what was drawn, not what is set, so it follows the last redraw: settle() has to run
    // between a change and a count. Each comparison adds 0 or 1.
    const auto legendShapes = [&w] {
        int n = 0;
        for (const auto& s : w.chart().shapes())
            n += s.hit.type == chart::ObjectType::Legend;
        return n;
    };
    EXPECT_GT(legendShapes(), 0);
    box->click();
    w.settle();
    EXPECT_FALSE(positions->isVisible());
    EXPECT_EQ(legendShapes(), 0) << "the side legend is gone at once";
    box->click();
    w.settle();
    EXPECT_TRUE(positions->isVisible());
    EXPECT_GT(legendShapes(), 0);
    // Position 0 and a cleared box both remove the legend, but they are separate settings: only
    // the box hides the list, so the user can still pick another position here.
    positions->setCurrentIndex(0);
    w.settle();
    EXPECT_TRUE(box->isChecked()) << "no legend by position leaves the box ticked";
    EXPECT_EQ(legendShapes(), 0);
}

TEST(StyleTab, BroughtToTheFrontItShowsTheChartsSettings) {
    Window w(doughnut());
    w.show();
    auto* ratio = w.control<QSpinBox>(kStyle, "spnDonut");
    EXPECT_EQ(ratio->value(), 50);
    // The Style tab must be behind another one while the settings change, since it is being
    // brought to the front that refreshes its controls.
    w.front("p_Data");
    // Changes the chart directly, past the tab's controls, so they still hold the old values until
    // the page is shown.
    w.moja->chartWidget()->chart().change([](Settings& s) {
        s.doughnutRatio = 0.37;
        s.depth = 33;
        s.shadow = true;
        s.sideLegend = false;
        s.barShape = chart::BarShape::Triangular;
        s.gradientDistance = 1.2;
        s.legendPosition = 7;
    });
    // Taken after the direct change, so that only redraws caused by bringing the tab forward are
    // counted.
    const int before = w.redrawCount();
    w.front(kStyle);
    // A redraw queued by mistake while the controls are filled would run here and be seen in the
    // count below.
    w.settle();
    EXPECT_EQ(ratio->value(), 37);
    EXPECT_EQ(w.control<QSpinBox>(kStyle, "Spn3D")->value(), 33);
    EXPECT_TRUE(w.control<QCheckBox>(kStyle, "chkShadow")->isChecked());
    EXPECT_FALSE(w.control<QCheckBox>(kStyle, "chkSideLegend")->isChecked());
    EXPECT_FALSE(w.control<QWidget>(kStyle, "cmbALegendPos")->isVisible());
    // The setting is now 7 but the list still shows 3, unlike the other controls, which follow the
    // chart.
    EXPECT_EQ(w.control<QComboBox>(kStyle, "cmbALegendPos")->currentIndex(), 3)
        << "the position list keeps what it was given once";
    EXPECT_TRUE(w.control<QRadioButton>(kStyle, "Option3")->isChecked());
    EXPECT_EQ(w.control<QDoubleSpinBox>(kStyle, "SpnDistance")->text(), QStringLiteral("1,20"));
    EXPECT_EQ(w.redrawCount(), before) << "showing the settings writes nothing";
    EXPECT_DOUBLE_EQ(w.settings().doughnutRatio, 0.37);
}

TEST(StyleTab, AHeldSpinnerRedrawsOncePerPassAndTypingWaitsForEnter) {
    Window w(doughnut());
    w.show();
    auto* depth = w.control<QSpinBox>(kStyle, "Spn3D");
    int before = w.redrawCount();
    // No events are processed inside the loop, so all ten steps fall into one pass of the event
    // loop.
    for (int i = 0; i < 10; ++i)
        depth->stepBy(1); // steps that come faster than the chart is drawn
    EXPECT_EQ(w.redrawCount(), before) << "not drawn while the steps come";
    w.settle();
    // 20 at opening plus ten steps: the shared redraw loses none of them.
    EXPECT_EQ(w.settings().depth, 30);
    EXPECT_EQ(w.redrawCount() - before, 1);

    before = w.redrawCount();
    depth->setFocus();
    // The keys go to the spinner's inner line edit. Selecting its text first makes "45" replace
    // the 30 instead of being added to it.
    QLineEdit* edit = depth->findChild<QLineEdit*>();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("45"));
    w.settle();
    // A spinner that reported every keystroke would already have written 4 and then 45 by now.
    EXPECT_EQ(w.settings().depth, 30) << "nothing written while typing";
    EXPECT_EQ(w.redrawCount(), before);
    QTest::keyClick(edit, Qt::Key_Return);
    w.settle();
    EXPECT_EQ(w.settings().depth, 45);
    EXPECT_EQ(w.redrawCount() - before, 1);
}

TEST(StyleTab, TheRatioTakesTypedValuesFrom10To90AndArrowsFrom1To99) {
    Window w(doughnut());
    w.show();
    auto* ratio = w.control<QSpinBox>(kStyle, "spnDonut");
    QLineEdit* edit = ratio->findChild<QLineEdit*>();
    ratio->setFocus();
    // The order matters: 5 and 95 lie within the spinner's 1 to 99 but outside the typed limits,
    // so each must leave the 0.75 of the entry before. 10 and 90 are the limits themselves and are
    // accepted.
    const std::pair<const char*, double> typed[] = {
        {"75", 0.75}, {"5", 0.75}, {"95", 0.75}, {"10", 0.10}, {"90", 0.90}};
    for (const auto& [text, ratioAfter] : typed) {
        SCOPED_TRACE(text);
        edit->selectAll();
        QTest::keyClicks(edit, QLatin1String(text));
        QTest::keyClick(edit, Qt::Key_Return);
        w.settle();
        EXPECT_NEAR(w.settings().doughnutRatio, ratioAfter, 1e-9);
        // A refused entry must also vanish from the spinner, which goes back to 75. lround() keeps
        // a product just under a whole number from being cut down to the one below.
        EXPECT_EQ(ratio->value(), static_cast<int>(std::lround(ratioAfter * 100)));
    }
    ratio->setValue(10);
    // From 10, nine steps down reach 1, below the least value that can be typed.
    ratio->stepBy(-9);
    w.settle();
    EXPECT_NEAR(w.settings().doughnutRatio, 0.01, 1e-9) << "the arrows go down to 1";
    // 200 steps overshoot by far; the spinner stops at its maximum of 99.
    ratio->stepBy(200);
    w.settle();
    EXPECT_NEAR(w.settings().doughnutRatio, 0.99, 1e-9) << "and up to 99";
}

TEST(StyleTab, AChartRowBeyondTheSeriesDrawsTheLastAndTheSpinnerShowsIt) {
    Window w(twoSeriesBars()); // PRZYPIS, INKASO
    w.show();
    // Index 6 is kind 7, which draws a single series and shows the chart row box.
    w.control<QComboBox>(kStyle, "cmbChartType")->setCurrentIndex(6); // simple bars
    w.settle();
    auto* row = w.control<QSpinBox>(kStyle, "spnChartsRow");
    ASSERT_TRUE(row->isVisible());
    EXPECT_EQ(row->maximum(), 5) << "offered whatever the number of series";
    // The first row's bar, and the first row's value of each series.
    const auto drawnValue = [&w] {
        for (const auto& s : w.chart().shapes())
            if (s.hit.type == chart::ObjectType::Bar && s.hit.row == 1)
                return s.hit.value.value_or(-1);
        return -1.0;
    };
    const table::WorkTable& sales = w.moja->session().sales;
    const double przypis = sales.value(0, QStringLiteral("Chart1")).toNumber();
    const double inkaso = sales.value(0, QStringLiteral("Chart2")).toNumber();
    // With equal values the bar could not tell which series is drawn, and the checks below would
    // prove nothing.
    ASSERT_NE(przypis, inkaso);
    EXPECT_EQ(drawnValue(), przypis);
    row->stepBy(1);
    w.settle();
    EXPECT_EQ(w.settings().chartRow, 2);
    EXPECT_EQ(drawnValue(), inkaso);
    const int before = w.redrawCount();
    // The spinner's range allows 3, but there are only two series, so the row has to come back to
    // 2.
    row->stepBy(1);
    w.settle();
    EXPECT_EQ(w.settings().chartRow, 2) << "never beyond the series";
    EXPECT_EQ(row->value(), 2) << "the spinner shows the series drawn";
    EXPECT_EQ(drawnValue(), inkaso);
    // Putting the spinner back from 3 to 2 must not cause a second redraw.
    EXPECT_EQ(w.redrawCount() - before, 1);
}
