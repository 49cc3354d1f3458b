#include "data/output_target.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/table/file_lookup.h"

#include <QDir>
#include <QFileInfo>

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

[[noreturn]] void refuse(const QString& target, const QString& what, const QString& table) {
    throw UserError(core::cannotWriteMessage(target, what.arg(QDir::toNativeSeparators(table))));
}

// A table of `folder` named by `target` in any way is refused with `what` (holding %1 for the
// table's name).
void refuseTablesOf(const QString& target, const QString& tablesFolder, const QString& what) {
    const QString folder = table::normalizeFolder(tablesFolder);
    if (target.isEmpty() || folder.isEmpty())
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QString dirPath = dir.canonicalPath();
    const QString path = resolved(table::normalizeFolder(target));
    const QFileInfo resolvedInfo(path);

    // A name of the folder itself, whether the file exists yet or not.
    if (resolvedInfo.absolutePath().compare(dirPath, Qt::CaseInsensitive) == 0 &&
        isTableFileName(resolvedInfo.fileName()))
        refuse(target, what, resolvedInfo.fileName());

    // The same file under another name: a hard link, or a folder reached another way.
    if (!QFileInfo::exists(path))
        return;
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (isTableFileName(entry.fileName()) && core::sameFile(path, entry.filePath()))
            refuse(target, what, entry.fileName());
    }
}

} // namespace

void checkNotAgencyTable(const QString& target, const QString& xdane) {
    refuseTablesOf(target, xdane,
                   QStringLiteral("to jest plik %1 z danymi agencji w folderze danych"));
}

void checkNotProgramTable(const QString& target, const QString& mypath) {
    refuseTablesOf(target, mypath,
                   QStringLiteral("to jest plik %1 z tabelami programu w jego folderze"));
}

void checkOutputTarget(const QString& target, const Program& program) {
    if (target.isEmpty())
        return;
    core::checkWriteTarget(target);
    checkNotAgencyTable(target, program.xdane);
    checkNotProgramTable(target, program.mypath);
}

} // namespace data
