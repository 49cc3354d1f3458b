/*
 * Chooses the folder for written files and passes a file to the opener, reporting a refusal
 * through the dialogs.
 */
#include "platform/ui/open_for_user.h"

#include <QDir>

namespace ui {

QString outputFolder() {
    // A TEMP that is set but empty counts as unset.
    const QString temp = qEnvironmentVariable("TEMP");
    return temp.isEmpty() ? QDir::tempPath() : temp;
}

void openForUser(const QString& path, FileOpener& opener, Dialogs& dialogs) {
    if (!opener.open(path))
        dialogs.message({QStringLiteral("Nie znaleziono programu, który otworzy plik %1.\t")
                             .arg(QDir::toNativeSeparators(path)),
                         QStringLiteral("Uwaga"), Icon::Exclamation, Buttons::Ok});
}

} // namespace ui
