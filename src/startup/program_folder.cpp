/*
 * Derives the program folder from the path of the running executable.
 */
#include "startup/program_folder.h"

#include <QCoreApplication>

namespace startup {

QString programFolderOf(const QString& programFile) {
    // A missing separator gives -1, so the later one wins: "C:\a/b.exe" is cut at 4, leaving
    // "C:\a/".
    qsizetype cut = std::max(programFile.lastIndexOf(QLatin1Char('/')),
                             programFile.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return QStringLiteral("./");
    return programFile.left(cut + 1);
}

QString programFolder() {
    return programFolderOf(QCoreApplication::applicationFilePath());
}

} // namespace startup
