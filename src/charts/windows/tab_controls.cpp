/*
 * Makes the controls that the tabs share, each owned by the parent passed in and carrying an
 * object name by which it can be found later, as StyleTab does with chkValueinShape. Ranges,
 * decimals and list entries are set here before the caller can connect a signal, so none of these
 * steps reaches a handler.
 */
#include "charts/windows/tab_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QSpinBox>

namespace charts {

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QSpinBox* makeSpin(QWidget* parent, const char* name, int min, int max) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(min, max);
    // With tracking on, typing 25 would send 2 and then 25, and a bound setting would be written
    // twice.
    spin->setKeyboardTracking(false);
    return spin;
}

QDoubleSpinBox* makeDoubleSpin(QWidget* parent, const char* name, double min, double max,
                               double step, int decimals) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // Numbers on screen carry a decimal comma whatever the system says.
    spin->setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    // Set before the range, because QDoubleSpinBox rounds its limits to the decimals in force at
    // that moment.
    spin->setDecimals(decimals);
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setKeyboardTracking(false);
    return spin;
}

QComboBox* makeList(QWidget* parent, const char* name, const QStringList& entries) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setEditable(false);
    list->addItems(entries);
    return list;
}

QGroupBox* makePanel(QWidget* parent, const char* name, const QString& title) {
    auto* panel = new QGroupBox(title, parent);
    panel->setObjectName(QLatin1String(name));
    return panel;
}

// A form already placed on a widget gives that widget as the new label's parent.
void addRow(QFormLayout* form, const QString& label, QWidget* control) {
    if (label.isEmpty())
        form->addRow(control);
    else
        form->addRow(new QLabel(label, form->parentWidget()), control);
}

} // namespace charts
