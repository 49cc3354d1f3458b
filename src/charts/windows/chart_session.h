#pragma once

#include "charts/chart_setup.h"
#include "data/program.h"
#include "platform/chart/widgets/chart_widget.h"
#include "platform/table/work_table.h"
#include "platform/ui/dialogs.h"
#include "stats/stat_request.h"

#include <functional>

namespace charts {

// What the chart window's tabs and output buttons work on, for as long as the window is open.
// The window (Moja) owns it; nothing in it is stored when the window closes.
struct ChartSession {
    ChartSession(const stats::StatRequest& request, const table::WorkTable& sales,
                 data::Program& program, ui::Dialogs& dialogs)
        : request(request), sales(sales), program(program), dialogs(dialogs) {}

    // The request as the criteria window sent it, with the mode's suffix appended to OP2.
    stats::StatRequest request;
    // The window's own copy of `sales`. The chart reads it at every full redraw, so edits made
    // here (values, legends, Color, Detach, Hide_Slice) show at the next redraw.
    table::WorkTable sales;
    // What the set-up decided: the kind list and panel of the Style tab, the values box, the
    // group caption `cot` (setup.cot) and the settings the chart started with.
    ChartSetup setup;
    // The series grid's table of the Data tab, built at the start from the chart's series.
    table::WorkTable chartColumns;
    // The colour mode the Data tab puts back when it is left (`nColorType`); the chart's mode
    // when the window started.
    chart::ColorMode nColorType = chart::ColorMode::Random;
    // The chart shown in the window; chart->chart() is the component with its settings, its
    // copy of the data as drawn, the colours used and the picture.
    chart::ChartWidget* chart = nullptr;

    data::Program& program; // mypath stands for the current folder of the outputs
    ui::Dialogs& dialogs;   // every box of the window goes through it

    // Redraws the chart from `sales` and the current settings.
    void redraw() { chart->redraw(); }

    // Runs one handler of the window (`routine` names it in the error report): a UserError
    // shows its message, any other fault the error report `bledy`; either way the window stays
    // open and the handler's remaining steps are skipped.
    void guarded(const QString& routine, const std::function<void()>& handler);
};

} // namespace charts
