#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QGroupBox;
class QSpinBox;
class QWidget;

namespace charts {

// The controls of the chart window's tabs, each made with its control name as objectName.
// Spinners take a typed value when it is finished (Enter or leaving the field), not at each
// keystroke; their arrows act at every step.
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption);
QSpinBox* makeSpin(QWidget* parent, const char* name, int min, int max);
QDoubleSpinBox* makeDoubleSpin(QWidget* parent, const char* name, double min, double max,
                               double step, int decimals);
// A drop-down list without free text.
QComboBox* makeList(QWidget* parent, const char* name, const QStringList& entries);
QGroupBox* makePanel(QWidget* parent, const char* name, const QString& title);

// A form row with its label; an empty label leaves the control alone in the row.
void addRow(QFormLayout* form, const QString& label, QWidget* control);

} // namespace charts
