#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace wykresycli {

// What a run of wykresy-cli prints and how it ends.
struct CliOutcome {
    int status = 0; // 0 done, 1 the agency tables cannot be read, 2 refused input
    QString out;    // standard output
    QString err;    // standard error: one line
};

// Runs the command line (without the program name). `programFolder` is where the stored data
// folder is looked up when --dane is not given.
CliOutcome runCli(const QStringList& arguments, const QString& programFolder);
// The same with the program folder worked out only when a run needs it (not for --help or a
// bad option), so that asking for help makes no folder of the user's.
CliOutcome runCli(const QStringList& arguments, const std::function<QString()>& programFolder);

} // namespace wykresycli
