#pragma once

// The benchmarks' 1,000,000-policy sample: made by sample-data into its folder on the first run,
// reused after that.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <cstdio>

namespace bench {

// False when the folder had no sample and sample-data could not make one.
inline bool ensureMillionSample(const QString& sampleTool, const QString& data) {
    if (QFileInfo::exists(QDir(data).filePath(QStringLiteral("pol.dbf"))))
        return true;
    std::printf("Generating the 1,000,000-policy sample into %s ...\n",
                data.toLocal8Bit().constData());
    std::fflush(stdout);
    return QProcess::execute(sampleTool, {QStringLiteral("--out"), data,
                                          QStringLiteral("--policies"), QStringLiteral("1000000"),
                                          QStringLiteral("--seed"), QStringLiteral("1")}) == 0;
}

} // namespace bench
