/*
 * Builds a page of controls over the chart's axis and background settings and keeps it in step
 * with the chart. Each control is tied through the binder to one field of chart::Settings, either
 * by member pointer or by a pair of functions that convert an enum to a number and back. load()
 * reads the settings into the controls and the swatches; it runs at the end of construction and
 * again when the page becomes the current one. The swatches lie outside the binder and are painted
 * by hand.
 */
#include "charts/windows/axis_tab.h"

#include "charts/windows/chart_session.h"
#include "charts/windows/tab_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace charts {

namespace {

using chart::Settings;

// The position in the list is cast straight to chart::Lines, so the entries must keep the order of
// that enum: choosing the third entry stores the Lines value 2.
const QStringList kBackLines = {
    QStringLiteral("0 - NO Background lines"), QStringLiteral("1 - Horizontal lines"),
    QStringLiteral("2 - Vertical lines"), QStringLiteral("3 - Both lines")};
// Uses the same chart::Lines values as kBackLines, so both lists must change together with the
// enum.
const QStringList kBackBars = {
    QStringLiteral("0 - NO Background bars"), QStringLiteral("1 - Horizontal bars"),
    QStringLiteral("2 - Vertical bars"), QStringLiteral("3 - Both bars")};

// Shows only on a frame that fills its own background, which swatch() turns on.
void paint(QFrame* swatch, const QColor& color) {
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, color);
    swatch->setPalette(palette);
}

} // namespace

AxisTab::AxisTab(ChartSession& session, RedrawQueue& redraws, QTabWidget* frame, QWidget* page)
    : QWidget(page), session_(session), binder_(session, redraws) {
    setObjectName(QStringLiteral("axisTab"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);

    QCheckBox* axes = makeCheck(this, "chkAxisVisible", QStringLiteral("Axis Visible"));
    addRow(form, {}, axes);
    binder_.bind(axes, &Settings::axesShown);

    QComboBox* lines = makeList(this, "cmbBackLines", kBackLines);
    addRow(form, {}, lines);
    binder_.bindIndex(
        lines, [](const Settings& s) { return static_cast<int>(s.gridLines); },
        [](Settings& s, int i) { s.gridLines = static_cast<chart::Lines>(i); });

    QComboBox* bands = makeList(this, "cmbBackBars", kBackBars);
    addRow(form, {}, bands);
    binder_.bindIndex(
        bands, [](const Settings& s) { return static_cast<int>(s.bands); },
        [](Settings& s, int i) { s.bands = static_cast<chart::Lines>(i); });

    QSpinBox* bandAlpha = makeSpin(this, "SpnScaleBackAlpha", 0, 255);
    addRow(form, QStringLiteral("Lines and Bars Alpha"), bandAlpha);
    binder_.bind(bandAlpha, &Settings::bandOpacity);

    QSpinBox* width = makeSpin(this, "spnLineWidth", 1, 40);
    addRow(form, QStringLiteral("Line width"), width);
    binder_.bind(width, &Settings::gridLineWidth);

    // The spinner's number is cast to chart::LineStyle, so its range has to stay within the values
    // of that enum.
    QSpinBox* style = makeSpin(this, "spnLineStyle", 0, 4);
    addRow(form, QStringLiteral("Line style"), style);
    binder_.bind(
        style, [](const Settings& s) { return static_cast<int>(s.gridLineStyle); },
        [](Settings& s, int v) { s.gridLineStyle = static_cast<chart::LineStyle>(v); });

    QCheckBox* zero = makeCheck(this, "chkShowLineZero", QStringLiteral("Show Line Zero"));
    addRow(form, {}, zero);
    binder_.bind(zero, &Settings::zeroLine);

    QSpinBox* axisAlpha = makeSpin(this, "spnAxisAlpha", 0, 255);
    addRow(form, QStringLiteral("Axis Alpha"), axisAlpha);
    binder_.bind(axisAlpha, &Settings::axisOpacity);

    // The swatches stand in a row without captions.
    auto* swatches = new QHBoxLayout;
    axisColor_ = swatch("shpAxisColor");
    bandColor_ = swatch("shpBarColor");
    lineColor_ = swatch("shpLineColor");
    zeroColor_ = swatch("ShpLineZero");
    for (QFrame* s : {axisColor_, bandColor_, lineColor_, zeroColor_})
        swatches->addWidget(s);
    swatches->addStretch(1);
    column->addLayout(swatches);
    column->addStretch(1);

    // The frame reports only changes of its current page, so the first values are loaded here,
    // after the controls are bound and the swatches exist.
    load();
    // The signal comes for every page of the frame. The test against `page`, the frame's page that
    // holds this widget, limits the reload to the moment this one comes to the front.
    connect(frame, &QTabWidget::currentChanged, this, [this, frame, page](int index) {
        if (frame->widget(index) == page)
            load();
    });
}

QFrame* AxisTab::swatch(const char* name) {
    auto* s = new QFrame(this);
    s->setObjectName(QLatin1String(name));
    s->setFrameShape(QFrame::Box);
    s->setFixedSize(32, 20);
    s->setAutoFillBackground(true);
    return s;
}

// Needs session_.chart to be set, and the constructor already calls it.
void AxisTab::load() {
    binder_.load();
    const Settings& s = session_.chart->chart().settings();
    paint(axisColor_, s.axisColor);
    paint(bandColor_, s.bandColor);
    paint(lineColor_, s.gridLineColor);
    paint(zeroColor_, s.zeroLineColor);
}

} // namespace charts
