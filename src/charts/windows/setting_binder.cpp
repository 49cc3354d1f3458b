/*
 * Connects controls to the chart's settings in both directions. For each binding a signal handler
 * passes the user's change to write(), and a loader is kept in a list that load() runs through in
 * the order of binding. The loaders block the control's signals while they set it, so showing a
 * setting does not come back as an edit. Handlers and loaders hold this binder's address and the
 * bare control pointer, so the binder must not move and the controls must still exist at each
 * load().
 */
#include "charts/windows/setting_binder.h"

#include "charts/windows/chart_session.h"
#include "charts/windows/redraw_queue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSignalBlocker>
#include <QSpinBox>

namespace charts {

SettingBinder::SettingBinder(ChartSession& session, RedrawQueue& redraws)
    : session_(session), redraws_(redraws) {}

void SettingBinder::write(const std::function<void(chart::Settings&)>& edit, Redraw redraw) {
    // Both steps stand in one guarded body: if change() throws, no redraw is asked for.
    session_.guarded(QStringLiteral("moja.setting"), [&] {
        session_.chart->chart().change(edit);
        if (redraw == Redraw::Yes)
            redraws_.request();
    });
}

void SettingBinder::bind(QCheckBox* box, bool chart::Settings::*setting, Redraw redraw) {
    QObject::connect(box, &QCheckBox::toggled, box, [this, setting, redraw](bool on) {
        write([&](chart::Settings& s) { s.*setting = on; }, redraw);
    });
    loaders_.push_back([this, box, setting] {
        const QSignalBlocker block(box);
        box->setChecked(session_.chart->chart().settings().*setting);
    });
}

void SettingBinder::bind(QSpinBox* spin, int chart::Settings::*setting) {
    bind(
        spin, [setting](const chart::Settings& s) { return s.*setting; },
        [setting](chart::Settings& s, int v) { s.*setting = v; });
}

// For spinners that show a setting in another unit: get and set convert, and the member overload
// above comes through here too.
void SettingBinder::bind(QSpinBox* spin, Get<int> get, Set<int> set) {
    QObject::connect(spin, &QSpinBox::valueChanged, spin,
                     [this, set](int v) { write([&](chart::Settings& s) { set(s, v); }); });
    loaders_.push_back([this, spin, get] {
        const QSignalBlocker block(spin);
        spin->setValue(get(session_.chart->chart().settings()));
    });
}

void SettingBinder::bind(QDoubleSpinBox* spin, double chart::Settings::*setting) {
    QObject::connect(spin, &QDoubleSpinBox::valueChanged, spin, [this, setting](double v) {
        write([&](chart::Settings& s) { s.*setting = v; });
    });
    loaders_.push_back([this, spin, setting] {
        const QSignalBlocker block(spin);
        spin->setValue(session_.chart->chart().settings().*setting);
    });
}

void SettingBinder::bindIndex(QComboBox* list, Get<int> get, Set<int> set) {
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [this, set](int index) {
        // An emptied list reports index -1, which is no setting value.
        if (index >= 0)
            write([&](chart::Settings& s) { set(s, index); });
    });
    loaders_.push_back([this, list, get] {
        const QSignalBlocker block(list);
        list->setCurrentIndex(get(session_.chart->chart().settings()));
    });
}

void SettingBinder::load() const {
    for (const auto& load : loaders_)
        load();
}

} // namespace charts
