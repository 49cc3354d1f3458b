#include "platform/core/process_start.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#ifdef __linux__
#include <unistd.h>
#endif

namespace core {

namespace {

double now() {
    return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// Linux keeps the start in clock ticks after boot (field 22 of /proc/self/stat) and the boot
// in /proc/stat. Elsewhere (Windows: GetProcessTimes) the moment of the call stands in for it,
// which leaves only the lock of a running write to tell it apart.
double processStartTime() {
#ifdef __linux__
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile system(QStringLiteral("/proc/stat"));
    if (!stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))
        return now();
    const QByteArray own = stat.readAll();
    // The program's name (field 2) may hold blanks; the fields after it are numbers.
    const QList<QByteArray> fields = own.mid(own.lastIndexOf(')') + 2).split(' ');
    constexpr int kStartField = 22 - 3;
    bool ticksRead = false;
    const double ticks = fields.value(kStartField).toDouble(&ticksRead);
    double boot = 0;
    for (const QByteArray& line : system.readAll().split('\n')) {
        if (line.startsWith("btime "))
            boot = line.mid(6).trimmed().toDouble();
    }
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    if (!ticksRead || boot <= 0 || perSecond <= 0)
        return now();
    // The boot time is whole seconds: a second earlier never takes a file of this process.
    return boot + ticks / static_cast<double>(perSecond) - 1.0;
#else
    return now();
#endif
}

} // namespace core
