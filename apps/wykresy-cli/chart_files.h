#pragma once

#include "cli_options.h"
#include "data/program.h"
#include "stats/press.h"

#include <QString>
#include <QStringList>

namespace wykresycli {

// True when the command line asks for one of the chart's files (--html, --docx, --xlsx, --obraz,
// --pdf).
bool wantsChartFiles(const CliOptions& options);
// The files those options name (--html: the two files it puts into its folder).
QStringList chartFileTargets(const CliOptions& options);
// Refuses, before anything is computed, a file that would be written through a link, over a
// FIFO, a device or a folder, over an agency table or over a table of the program folder.
void checkChartFileTargets(const CliOptions& options, const data::Program& program);

// Sets the chart up for the request as the chart window does, draws it (--rodzaj, --rozmiar)
// and writes the files asked for, with the chart window's own output code. Returns the paths
// written, one a line. Throws UserError for refused options and files that cannot be written.
QString writeChartFiles(const CliOptions& options, const stats::PressResult& result);

} // namespace wykresycli
