#include "platform/table/file_lookup.h"

#include <QDir>
#include <QFileInfo>

namespace table {

QString normalizeFolder(const QString& folder) {
    QString f = folder.trimmed();
#ifndef Q_OS_WIN
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return f;
}

QString joinPath(const QString& folder, const QString& name) {
    QString f = normalizeFolder(folder);
    if (f.isEmpty())
        return name;
    if (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\')))
        return f + name;
    return f + QLatin1Char('/') + name;
}

QString findFile(const QString& folder, const QString& name) {
    // A bare file name only: a name must never lead out of the folder.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    // Folders and FIFOs are found too, so that opening them is refused as not a regular
    // file instead of being reported as missing.
    QString exact = joinPath(folder, name);
    if (QFileInfo::exists(exact))
        return exact;
    QDir dir(normalizeFolder(folder).isEmpty() ? QStringLiteral(".") : normalizeFolder(folder));
    const auto entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot |
                                       QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace table
