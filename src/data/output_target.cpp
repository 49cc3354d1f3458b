#include "data/output_target.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/table/file_lookup.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace data {

namespace {

bool isTableFileName(const QString& name) {
    static const QStringList suffixes = {
        QStringLiteral("dbf"), QStringLiteral("fpt"), QStringLiteral("dbt"), QStringLiteral("cdx"),
        QStringLiteral("idx"), QStringLiteral("mdx"), QStringLiteral("ndx"), QStringLiteral("ntx")};
    return suffixes.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive);
}

// The path with every link resolved as far as the file system allows: the file's own
// canonical path when it exists, else its folder's canonical path and its name. A link that
// points at nothing yet is followed too: writing through it would create its target.
QString resolved(QString path) {
    for (int depth = 0; depth < 40 && QFileInfo(path).isSymLink(); ++depth) {
        const QFileInfo link(path);
        if (link.exists())
            break;
        path = link.symLinkTarget();
    }
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

bool sameFile(const QString& a, const QString& b) {
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                                       std::filesystem::path(QFile::encodeName(b).toStdString()),
                                       error) &&
           !error;
}

[[noreturn]] void refuse(const QString& target, const QString& table) {
    throw UserError(core::cannotWriteMessage(
        target, QStringLiteral("to jest plik %1 z danymi agencji w folderze danych")
                    .arg(QDir::toNativeSeparators(table))));
}

} // namespace

void checkNotAgencyTable(const QString& target, const QString& xdane) {
    const QString folder = table::normalizeFolder(xdane);
    if (target.isEmpty() || folder.isEmpty())
        return;
    const QDir dataDir(folder);
    if (!dataDir.exists())
        return;
    const QString dataPath = dataDir.canonicalPath();
    const QString path = resolved(table::normalizeFolder(target));
    const QFileInfo resolvedInfo(path);

    // A name of the data folder itself, whether the file exists yet or not.
    if (resolvedInfo.absolutePath().compare(dataPath, Qt::CaseInsensitive) == 0 &&
        isTableFileName(resolvedInfo.fileName()))
        refuse(target, resolvedInfo.fileName());

    // The same file under another name: a hard link, or a folder reached another way.
    if (!QFileInfo::exists(path))
        return;
    const auto entries = dataDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (isTableFileName(entry.fileName()) && sameFile(path, entry.filePath()))
            refuse(target, entry.fileName());
    }
}

} // namespace data
