#pragma once

#include "cli_options.h"
#include "stats/press.h"

#include <QString>
#include <QStringList>

namespace wykresycli {

// True when the command line asks for one of the chart's files (--html, --docx, --xlsx, --obraz).
bool wantsChartFiles(const CliOptions& options);
// The files those options name.
QStringList chartFileTargets(const CliOptions& options);

// Sets the chart up for the request as the chart window does, draws it (--rodzaj, --rozmiar)
// and writes the files asked for, with the chart window's own output code. Returns the paths
// written, one a line. Throws UserError for refused options and files that cannot be written.
QString writeChartFiles(const CliOptions& options, const stats::PressResult& result);

} // namespace wykresycli
