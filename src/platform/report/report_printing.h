#pragma once

#include "platform/report/quick_report.h"
#include "platform/ui/dialogs.h"

namespace report {

// Prints the report as the printer dialog chose: on the named printer (the default one when
// no name is given) or into a PDF file, the chosen pages and copies. The page setup is the
// report's own, whatever the dialog said about the orientation. A file is written under a
// temporary name and renamed over the target. Returns the number of pages printed; throws
// UserError when the printer or the file cannot be used. The pages printed are counted to
// `progress`; when it is asked to stop, the printer's job is aborted, no file is left and the
// target stays as it was (core::JobCancelled).
int printReport(const QuickReport& report, const ui::PrinterChoice& choice,
                const core::Progress& progress = {});

} // namespace report
