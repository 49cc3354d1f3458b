/*
 * Builds the tab's controls, ties most of them to the chart settings through the binder and shows
 * the property panel that goes with the chosen chart kind. The constructor makes every control
 * first, then hides the panels, fills the kind list and shows the settings with the signals
 * blocked, so that opening the tab writes nothing to the chart. From then on a user's change goes
 * through the binder to the chart, and bringing the page to the front runs load(). The kind, the
 * legend position and the bar shape have handlers of their own but still write through the binder.
 */
#include "charts/windows/style_tab.h"

#include "charts/kind_lists.h"
#include "charts/windows/chart_row_panel.h"
#include "charts/windows/chart_session.h"
#include "charts/windows/tab_controls.h"
#include "charts/windows/typed_range_spin_box.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace charts {

namespace {

// The list index is written to legendPosition as it is, so the entries must keep this order: the
// entry that begins with 6 stands at index 6.
const QStringList kLegendPositions = {
    QStringLiteral("0 - Brak legendy"),
    QStringLiteral("1 - Pionowo na górze z lewej"),
    QStringLiteral("2 - Pionowo na dole z lewej"),
    QStringLiteral("3 - Pionowo na górze z prawej"),
    QStringLiteral("4 - Pionowo na dole z prawej"),
    QStringLiteral("5 - Poziomo na górze z lewej"),
    QStringLiteral("6 - Poziomo na górze srodek"),
    QStringLiteral("7 - Poziomo na górze z prawej"),
    QStringLiteral("8 - Poziomo na dole z lewej"),
    QStringLiteral("9 - Poziomo na dole srodek"),
    QStringLiteral("10 - Poziomo na dole z prawej"),
};

using chart::Settings;

// The kind list with its placeholders disabled: they show no name and cannot be chosen.
void loadKinds(QComboBox* list, const QStringList& entries) {
    // Filling an empty list selects its first row; unblocked, that would run chooseKind(1) and
    // could change the chart's kind.
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(entries);
    // A QComboBox starts with a QStandardItemModel of its own, so the cast holds as long as no
    // other model is set on the list.
    auto* model = qobject_cast<QStandardItemModel*>(list->model());
    for (int i = 0; i < entries.size(); ++i) {
        // A placeholder keeps its row instead of being left out, because the row gives the kind
        // code: row 4 is code 5, whatever stands above it.
        if (entries[i].isEmpty())
            model->item(i)->setEnabled(false);
    }
}

} // namespace

StyleTab::StyleTab(ChartSession& session, RedrawQueue& redraws, QTabWidget* frame, QWidget* page)
    : QWidget(page), session_(session), frame_(frame), binder_(session, redraws) {
    setObjectName(QStringLiteral("styleTab"));
    auto* column = new QVBoxLayout(this);
    buildGeneral();
    buildPie();
    buildBars();
    buildPoints();
    buildArea();
    chartRow_ = makeChartRowPanel(this, session_, binder_);
    for (QWidget* panel :
         {static_cast<QWidget*>(pie_), static_cast<QWidget*>(bars_), static_cast<QWidget*>(points_),
          static_cast<QWidget*>(area_), static_cast<QWidget*>(chartRow_)}) {
        column->addWidget(panel);
        // Hidden explicitly, since a child left alone would appear together with the tab.
        panel->setVisible(false);
    }
    // Takes up the spare height, so the visible panel stays directly under the general options.
    column->addStretch(1);

    // As the set-up left it: its kind list and panel, and the values box.
    loadKinds(kinds_, kindListEntries(session_.setup.kindList));
    (session_.setup.panel == KindPanel::Pie ? pie_ : bars_)->setVisible(true);
    load();
    // Must follow load(), which has just shown valuesOnShapes in this box. The set-up's value
    // covers it until the user toggles the box or the next load() shows the setting again; the
    // setting itself is not changed here.
    auto* values = findChild<QCheckBox*>(QStringLiteral("chkValueinShape"));
    const QSignalBlocker block(values);
    values->setChecked(session_.setup.valuesBox);
    {
        // Unblocked, the list's handler would write the position straight back and ask for a
        // redraw.
        const QSignalBlocker blockPosition(legendPosition_);
        legendPosition_->setCurrentIndex(session_.chart->chart().settings().legendPosition);
    }

    // The signal comes for whichever page is brought to the front; only the page that holds this
    // tab reloads it.
    connect(frame_, &QTabWidget::currentChanged, this, [this, page](int index) {
        if (frame_->widget(index) == page)
            load();
    });
}

void StyleTab::buildGeneral() {
    auto* form = new QFormLayout;
    // The constructor has to set the QVBoxLayout before it calls this method, or the cast has
    // nothing to work on.
    static_cast<QVBoxLayout*>(layout())->addLayout(form);

    kinds_ = makeList(this, "cmbChartType", {});
    kinds_->setMaxVisibleItems(14);
    addRow(form, QStringLiteral("Typ wykresu"), kinds_);
    connect(kinds_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Rows count from 0 and kind codes from 1; -1 means that no row is selected.
        if (index >= 0)
            chooseKind(index + 1);
    });

    sideLegend_ = makeCheck(this, "chkSideLegend", QStringLiteral("Pokazuj legende"));
    addRow(form, {}, sideLegend_);
    binder_.bind(sideLegend_, &Settings::sideLegend);
    legendPosition_ = makeList(this, "cmbALegendPos", kLegendPositions);
    addRow(form, {}, legendPosition_);
    connect(sideLegend_, &QCheckBox::toggled, legendPosition_, &QWidget::setVisible);
    // Not bound: the list takes the chart's position once and then only the user's choices.
    connect(legendPosition_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            binder_.write([index](Settings& s) { s.legendPosition = index; });
    });

    // The constructor finds this box again by its object name, so the two strings must agree.
    QCheckBox* values =
        makeCheck(this, "chkValueinShape", QStringLiteral("Pokazuj wartosci na wykresie"));
    addRow(form, {}, values);
    binder_.bind(values, &Settings::valuesOnShapes);

    auto* depth = makeSpin(this, "Spn3D", 0, 50);
    addRow(form, QStringLiteral("Glebokosc"), depth);
    binder_.bind(depth, &Settings::depth);

    QCheckBox* highlight =
        makeCheck(this, "chkColorOnMouse", QStringLiteral("Zmien kolor po najechaniu mysza"));
    addRow(form, {}, highlight);
    binder_.bind(highlight, &Settings::highlightOnMouse);

    // The tooltips need no new picture.
    QCheckBox* tips = makeCheck(this, "chkShowTips", QStringLiteral("Pokaz tekst"));
    addRow(form, {}, tips);
    binder_.bind(tips, &Settings::showTips, SettingBinder::Redraw::No);

    QCheckBox* shadow = makeCheck(this, "chkShadow", QStringLiteral(" Wycieniowane"));
    addRow(form, {}, shadow);
    binder_.bind(shadow, &Settings::shadow);
}

void StyleTab::buildPie() {
    pie_ = makePanel(this, "cntDonut", QStringLiteral("Kolowy Wlasciwosci"));
    auto* form = new QFormLayout(pie_);

    // Arrows reach 1 to 99, typing 10 to 90; the spinner shows the ratio in hundredths.
    auto* ratio = new TypedRangeSpinBox(10, 90, pie_);
    ratio->setObjectName(QStringLiteral("spnDonut"));
    ratio->setRange(1, 99);
    ratio->setKeyboardTracking(false);
    addRow(form, QStringLiteral("Wspolczynnik"), ratio);
    // Rounded, not cut: 0.29 * 100 is slightly below 29 in floating point, and a plain cast would
    // show 28. Going back, 29 / 100.0 gives 0.29.
    binder_.bind(
        ratio,
        [](const Settings& s) { return static_cast<int>(std::lround(s.doughnutRatio * 100)); },
        [](Settings& s, int v) { s.doughnutRatio = v / 100.0; });

    auto* distance = makeSpin(pie_, "spnDetach", 0, 50);
    addRow(form, QStringLiteral("Pixele"), distance);
    binder_.bind(distance, &Settings::detachDistance);

    QCheckBox* wide = makeCheck(pie_, "chkWideEllipse", QStringLiteral("Pozwól na szeroka elipse"));
    addRow(form, {}, wide);
    binder_.bind(wide, &Settings::wideEllipse);

    QCheckBox* percent =
        makeCheck(pie_, "chkShowPercent", QStringLiteral("Pokazuj dane w procentach"));
    addRow(form, {}, percent);
    binder_.bind(percent, &Settings::piePercentages);

    auto* steps = makeSpin(pie_, "spnDetSteps", 1, 50);
    addRow(form, QStringLiteral("Kroki"), steps);
    binder_.bind(steps, &Settings::detachSteps);

    auto* angle = makeSpin(pie_, "SpnAngle", 0, 360);
    addRow(form, QStringLiteral("Kat"), angle);
    binder_.bind(angle, &Settings::gradientAngle);

    // The arrows move by 0.1, while the two decimals let a value such as 0.25 be typed.
    auto* centre = makeDoubleSpin(pie_, "SpnDistance", 0.0, 2.0, 0.1, 2);
    addRow(form, QStringLiteral("Dystans"), centre);
    binder_.bind(centre, &Settings::gradientDistance);
}

void StyleTab::buildBars() {
    bars_ = makePanel(this, "cntBars", QStringLiteral("Kolumny wlasciwosci"));
    auto* form = new QFormLayout(bars_);

    auto* gap = makeSpin(bars_, "SpnBetweenBars", 0, 50);
    addRow(form, QStringLiteral("Odleglosc kolumn"), gap);
    binder_.bind(gap, &Settings::barGap);

    auto* shapes = new QWidget(bars_);
    shapes->setObjectName(QStringLiteral("optBarShape"));
    auto* row = new QVBoxLayout(shapes);
    row->setContentsMargins(0, 0, 0, 0);
    barShape_ = new QButtonGroup(shapes);
    const QString captions[] = {QStringLiteral("Prostokatny"), QStringLiteral("Cylindryczny"),
                                QStringLiteral("Trojkatny")};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(captions[i], shapes);
        button->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        // The id doubles as the chart::BarShape value: load() looks the button up by it and a
        // click casts it back, so the captions must stand in the order of that enum.
        barShape_->addButton(button, i);
        row->addWidget(button);
    }
    addRow(form, QStringLiteral("Ksztalt kolumny"), shapes);
    // idClicked is sent for a click and not for setChecked(), so load() can select a button
    // without writing the shape back.
    connect(barShape_, &QButtonGroup::idClicked, this, [this](int id) {
        binder_.write([id](Settings& s) { s.barShape = static_cast<chart::BarShape>(id); });
    });
}

void StyleTab::buildPoints() {
    points_ = makePanel(this, "cntPointorLine", QStringLiteral("Punktowy"));
    auto* form = new QFormLayout(points_);
    QCheckBox* caps = makeCheck(points_, "chkLineCaps", QStringLiteral("Pokrycie linii"));
    addRow(form, {}, caps);
    binder_.bind(caps, &Settings::lineCaps);
    auto* size = makeSpin(points_, "spnShapeWidth", 1, 10);
    addRow(form, QStringLiteral("Wielkosc punktow"), size);
    binder_.bind(size, &Settings::pointSize);
}

void StyleTab::buildArea() {
    area_ = makePanel(this, "cntArea", QStringLiteral("Przestrzenny Wlasciwosci"));
    auto* form = new QFormLayout(area_);
    QCheckBox* borders = makeCheck(area_, "chkDrawBorders", QStringLiteral("Przyciagaj granice"));
    addRow(form, {}, borders);
    binder_.bind(borders, &Settings::areaBorders);
}

// Reads the settings from the chart anew and shows them with the signals blocked. The kind list
// moves without running chooseKind(), so the panels and the Axis tab stay as they were.
void StyleTab::load() {
    const Settings& s = session_.chart->chart().settings();
    {
        const QSignalBlocker block(kinds_);
        // Code 1 is row 0, the reverse of the step made when the user picks a row.
        kinds_->setCurrentIndex(chart::kindCode(s.kind) - 1);
    }
    binder_.load();
    // The side legend box was set with its signals blocked, so its link to this list did not run
    // and the visibility is set by hand.
    legendPosition_->setVisible(s.sideLegend);
    // button() gives null for an id without a button, and the earlier selection then stays.
    if (auto* button = barShape_->button(static_cast<int>(s.barShape)))
        button->setChecked(true);
}

// Takes the kind code, that is the list row plus one. The panels and tabs are switched first and
// the kind is written last, through the binder, which also asks for the redraw.
void StyleTab::chooseKind(int position) {
    const auto kind = chart::kindFromCode(position);
    if (!kind)
        return; // a placeholder never reaches the chart
    // All four are hidden, as the one in sight need not match the chart's kind: the constructor
    // shows the pie or bars panel by the set-up alone.
    for (QGroupBox* panel : {pie_, bars_, points_, area_})
        panel->setVisible(false);
    // Without a page P_Axis the index is -1, and setTabEnabled() then changes nothing.
    const int axis = frame_->indexOf(frame_->findChild<QWidget*>(QStringLiteral("P_Axis")));
    bool axes = true;
    if (chart::isPie(*kind)) {
        pie_->setVisible(true);
        axes = false;
    } else if (chart::isBars(*kind)) {
        bars_->setVisible(true);
    } else if (*kind == chart::Kind::Points || *kind == chart::Kind::Line) {
        points_->setVisible(true);
    } else {
        // Every kind not named above ends here, so a new kind gets the area panel unless it is
        // given a branch.
        area_->setVisible(true);
    }
    // This also enables or disables the page itself; in a PageFrame that EnabledChange makes the
    // tab bar share out its captions again.
    frame_->setTabEnabled(axis, axes);
    chartRow_->setVisible(chart::isSingleSeries(*kind));
    binder_.write([k = *kind](Settings& s) { s.kind = k; });
}

} // namespace charts
