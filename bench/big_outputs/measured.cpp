/*
 * Runs a benchmark command as child processes and reduces the runs to one result, with helpers
 * that read the machine's memory, disk and load. Each run goes through the optional preparation,
 * the child itself, its exit code and then the optional check. The first run that fails any step
 * ends the series, and the figures of earlier runs are dropped.
 */
#include "measured.h"

#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>
#include <QTextStream>
#include <algorithm>

namespace bigoutputs {

Measured bestOf(const std::vector<QByteArray>& command, int runs,
                const bench::ChildOptions& options, const QString& errorFile,
                const std::function<void()>& before, const std::function<QString()>& check) {
    bench::ChildOptions o = options;
    o.stderrTo = QFile::encodeName(errorFile);
    Measured m;
    // A count of zero or less still gives one run, so the result never stays NotRun.
    for (int i = 0; i < std::max(1, runs); ++i) {
        if (before)
            before();
        const bench::ChildRun r = bench::runChild(command, o);
        if (r.status == kRefusedCode)
            return {Measured::State::Refused, 0, 0, firstLines(errorFile)};
        if (r.status != 0)
            return Measured::failed(
                QStringLiteral("exit %1: %2").arg(r.status).arg(firstLines(errorFile)));
        if (check) {
            if (const QString why = check(); !why.isEmpty())
                return Measured::failed(why);
        }
        // The first run sets the time outright, since a minimum with the initial 0 would stay 0;
        // runs of 5, 3 and 4 seconds give 3.
        m.seconds = m.done() ? std::min(m.seconds, r.seconds) : r.seconds;
        m.peakKb = std::max(m.peakKb, r.peakKb);
        m.state = Measured::State::Done;
    }
    return m;
}

QString firstLines(const QString& path, int lines) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    QStringList out;
    // Blank lines are skipped without counting towards the limit.
    while (!in.atEnd() && out.size() < lines) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            out.append(line);
    }
    return out.join(QLatin1Char(' '));
}

qint64 availableMemory() {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().simplified().split(QLatin1Char(' '));
        // The value is in kB: "MemAvailable: 2048 kB" gives 2097152 bytes.
        if (parts.size() >= 2 && parts[0] == QLatin1String("MemAvailable:"))
            return parts[1].toLongLong() * 1024;
    }
    return 0;
}

qint64 freeDisk(const QString& folder) {
    const QStorageInfo disk(folder);
    return disk.isValid() ? disk.bytesAvailable() : 0;
}

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("?");
    const QStringList parts = QString::fromLatin1(f.readAll()).simplified().split(QLatin1Char(' '));
    // Drops the process counts and last pid that follow the three averages.
    return parts.mid(0, 3).join(QLatin1Char(' '));
}

} // namespace bigoutputs
