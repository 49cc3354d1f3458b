#pragma once

// The benchmarks' samples: made by sample-data into their folders on the first run, reused
// after that.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>

namespace bench {

// Whether the folder holds a whole sample: the agency's tables and the program tables, which
// are written after them.
inline bool holdsSample(const QString& data) {
    const QDir d(data);
    return QFileInfo::exists(d.filePath(QStringLiteral("pol.dbf"))) &&
           QFileInfo::exists(d.filePath(QStringLiteral("program/szablon.dbf")));
}

// False when the folder had no sample and sample-data could not make one. `extra`: further
// options of sample-data, such as --alike-instalments N.
inline bool ensureSample(const QString& sampleTool, const QString& data, qint64 policies,
                         const QStringList& extra = {}) {
    if (holdsSample(data))
        return true;
    std::printf("Generating the %lld-policy sample into %s ...\n", static_cast<long long>(policies),
                data.toLocal8Bit().constData());
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(sampleTool,
            QStringList{QStringLiteral("--out"), data, QStringLiteral("--policies"),
                        QString::number(policies), QStringLiteral("--seed"), QStringLiteral("1")} +
                extra);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline bool ensureMillionSample(const QString& sampleTool, const QString& data) {
    return ensureSample(sampleTool, data, 1000000);
}

} // namespace bench
