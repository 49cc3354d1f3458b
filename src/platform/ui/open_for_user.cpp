/*
 * Picks the folder for working files and hands finished files to the desktop, with a message box
 * when no application takes one.
 */
#include "platform/ui/open_for_user.h"

#include <QDir>
#include <QFileInfo>

namespace ui {

QString outputFolder() {
    const QString temp = qEnvironmentVariable("TEMP");
    if (!temp.isEmpty())
        return temp;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // TEMP is returned unchecked, but the runtime folder counts only as an absolute path to an
    // existing folder.
    return QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
}

void openForUser(const QString& path, FileOpener& opener, Dialogs& dialogs) {
    if (!opener.open(path))
        dialogs.message({QStringLiteral("Nie znaleziono programu, który otworzy plik %1.\t")
                             .arg(QDir::toNativeSeparators(path)),
                         QStringLiteral("Uwaga"), Icon::Exclamation, Buttons::Ok});
}

} // namespace ui
