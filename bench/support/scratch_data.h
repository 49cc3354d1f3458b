#pragma once

// A scratch data folder for runs that write into the data folder (the working copy yy of the
// printed report and the mail merge): the sample's tables linked, its program folder copied.

#include "listings/working_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace bench {

// False, naming the file in `why`, when a table could not be linked or copied.
inline bool makeScratchData(const QString& data, const QString& scratch, QString& why) {
    const QDir from(data);
    for (const QFileInfo& f : from.entryInfoList(QDir::Files)) {
        if (f.baseName().compare(listings::kWorkingCopy, Qt::CaseInsensitive) == 0)
            continue; // a working copy left in the sample
        if (!QFile::link(f.absoluteFilePath(), QDir(scratch).filePath(f.fileName()))) {
            why = QStringLiteral("cannot link %1").arg(f.fileName());
            return false;
        }
    }
    const QDir program(from.filePath(QStringLiteral("program")));
    QDir(scratch).mkdir(QStringLiteral("program"));
    for (const QFileInfo& f : program.entryInfoList(QDir::Files)) {
        if (!QFile::copy(f.absoluteFilePath(),
                         QDir(scratch).filePath(QStringLiteral("program/") + f.fileName()))) {
            why = QStringLiteral("cannot copy %1").arg(f.fileName());
            return false;
        }
    }
    return true;
}

} // namespace bench
