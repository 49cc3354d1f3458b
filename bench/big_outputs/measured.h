#pragma once

// One case of the benchmark run as whole processes, best of a number of runs: its time, its
// peak memory, or why it has no figure (refused by the program, skipped, failed).

#include "support/child_run.h"

#include <QString>
#include <functional>
#include <vector>

namespace bigoutputs {

struct Measured {
    enum class State { NotRun, Done, Refused, Skipped, Failed };
    State state = State::NotRun;
    double seconds = 0; // the best run's
    long peakKb = 0;    // the largest of the runs'
    QString note;       // the program's message when refused, why when skipped or failed

    bool done() const { return state == State::Done; }
    double peakMb() const { return static_cast<double>(peakKb) / 1024.0; }

    static Measured skipped(const QString& why) { return {State::Skipped, 0, 0, why}; }
    static Measured failed(const QString& why) { return {State::Failed, 0, 0, why}; }
};

// Exit code 2: the program refused the case with a message (a listing too big for the
// output); it is asked only once.
constexpr int kRefusedCode = 2;

// Runs the command `runs` times, `before` ahead of each run (not timed; it may remove the
// last run's file). `check` tells whether a run that ended with 0 did its work (empty: an
// exit code of 0 is enough); it returns why not. The child's standard error goes into
// `errorFile`, whose first lines become the note of a refused or failed case.
Measured bestOf(const std::vector<QByteArray>& command, int runs,
                const bench::ChildOptions& options, const QString& errorFile,
                const std::function<void()>& before = {},
                const std::function<QString()>& check = {});

// The first lines of a text file, joined by blanks, for a note.
QString firstLines(const QString& path, int lines = 3);

// Bytes of memory the system has available, from /proc/meminfo (0 when unknown).
qint64 availableMemory();
// Bytes free on the disk that holds the folder (0 when unknown).
qint64 freeDisk(const QString& folder);
// The load averages of the last 1, 5 and 15 minutes as /proc/loadavg gives them.
QString loadAverage();

} // namespace bigoutputs
