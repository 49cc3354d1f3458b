#pragma once

#include "data/program.h"
#include "platform/ui/dialogs.h"
#include "stats/agency_sources.h"
#include "stats/criteria_state.h"
#include "stats/press.h"
#include "stats/stat_error.h"

#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace classes {
class DateBox;
class Generuj;
} // namespace classes

namespace charts {

// The criteria window `wyjscie2`, the main window of wykresy: the three pickers with their
// boxes, the dates, the options, and the press of "Twórz wykresy" that computes `sales` and
// opens the chart window. The rules live in CriteriaState; the window shows it.
class Wyjscie2 : public QWidget {
    Q_OBJECT
public:
    // Opens tub, rodz, agen, pol and rata from program.xdane and makes the selection lists.
    // Throws table::TableError naming the table that cannot be read. Each press opens the
    // tables again: what the agency program wrote meanwhile is charted.
    Wyjscie2(data::Program& program, ui::Dialogs& dialogs, QWidget* parent = nullptr);
    ~Wyjscie2() override;

    // What the press does with its result: by default the chart window opens modally over
    // this window; tests put their own.
    using ShowChart = std::function<void(const stats::PressResult&)>;
    void setShowChart(ShowChart show) { showChart_ = std::move(show); }

    const stats::CriteriaState& state() const { return state_; }

    // The press of "Twórz wykresy" (Command1).
    void press();
    // Opens the picker of one list (Command4, Command5, Command6).
    enum class Picker { Firmy, Rodzaje, Agenci };
    void openPicker(Picker picker);

    static inline const QString kCaption = QStringLiteral(" TALVEN - Statystyka (wykresy)");
    static inline const QString kNotice = QStringLiteral("Przygotowuje dane... proszę czekać...");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The close box and Command3: the event loop ends, so the program ends whatever else is
    // still shown.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void wire();
    // Shows the state: enabling, choices, the second period, the boxes.
    void refresh();
    void refreshBoxes();
    // The boxes re-read from the lists, then shown.
    void showLists();
    void dateRangeTest();
    // The box of a request the press refuses and the focus after it; false for a refusal
    // the error report shows.
    bool refused(const stats::StatError& e);
    bool datesTyped();
    void endPress();

    data::Program& program_;
    ui::Dialogs& dialogs_;
    stats::CriteriaState state_;
    ShowChart showChart_;
    bool refreshing_ = false;
    bool closing_ = false; // from the close until the window is shown again

    QPushButton* command4_ = nullptr;
    QPushButton* command5_ = nullptr;
    QPushButton* command6_ = nullptr;
    QPlainTextEdit* edit1_ = nullptr;
    QPlainTextEdit* edit2_ = nullptr;
    QPlainTextEdit* edit3_ = nullptr;
    classes::DateBox* xod1_ = nullptr;
    classes::DateBox* xdo1_ = nullptr;
    classes::DateBox* po1_ = nullptr;
    classes::DateBox* po2_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* label6_ = nullptr;
    // The options in the order of kGroupings, kMeasures, kBreakdowns and kPeriods.
    QRadioButton* grouping_[stats::kGroupings.size()] = {};
    QRadioButton* measure_[stats::kMeasures.size()] = {};
    QRadioButton* breakdown_[stats::kBreakdowns.size()] = {};
    QRadioButton* period_[stats::kPeriods.size()] = {};
    QCheckBox* check1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command7_ = nullptr;
    classes::Generuj* generuj1_ = nullptr;
};

} // namespace charts
