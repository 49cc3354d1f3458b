#pragma once

#include "charts/windows/chart_session.h"
#include "charts/windows/output_actions.h"
#include "platform/ui/widgets/desktop_opener.h"

#include <QDialog>
#include <memory>
#include <vector>

class QPushButton;
class QTabWidget;

namespace charts {

// The chart window: the chart of one statistics request, the page frame PF with its editing
// tabs and the column of output buttons. It is set up from the request when it is made, opens
// maximised and modal over the criteria window, and Esc closes it from any control. Throws
// SetupError for a request outside the six kinds of statistics.
class Moja : public QDialog {
    Q_OBJECT

public:
    Moja(const stats::StatRequest& request, const table::WorkTable& sales, data::Program& program,
         ui::Dialogs& dialogs, QWidget* parent = nullptr);

    ChartSession& session() { return session_; }
    chart::ChartWidget* chartWidget() const { return session_.chart; }
    // The page frame PF; its pages are named p_Style, p_Legends, P_Axis, p_Colors,
    // p_Background, p_Scales, p_Quality, p_Data, p_Props, p_About.
    QTabWidget* tabs() const { return tabs_; }
    // A page of PF by its name, or nullptr.
    QWidget* page(const QString& name) const;
    // The output buttons in column order: Command6, Command7, Command5, CmdSave, Command9,
    // Command11, Command8 (back, which closes the window).
    const std::vector<QPushButton*>& outputButtons() const { return buttons_; }
    QPushButton* outputButton(const QString& name) const;
    // What the output buttons do; files are opened by the desktop unless a test sets an opener.
    OutputActions& outputs() { return *outputs_; }

    // Gives the focus to the chart-kind list cmbChartType of the Style tab, or to the chart
    // while the tab has no such list.
    void focusChartKindList();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void reportClick(const chart::Hit& hit);

    ChartSession session_;
    QTabWidget* tabs_ = nullptr;
    std::vector<QPushButton*> buttons_;
    ui::DesktopOpener desktopOpener_;
    std::unique_ptr<OutputActions> outputs_;
    bool shown_ = false;
};

inline const QString kMojaCaption = QStringLiteral(" System TALVEN - Wykresy (Statystyka)");

} // namespace charts
