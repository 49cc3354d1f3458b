/*
 * Gives the running application its version, desktop file name and window icon, taken from the
 * program's name and the built-in TALVEN_VERSION.
 */
#include "packaging/program_icon.h"

#include <QDir>
#include <QGuiApplication>

namespace packaging {

QString desktopId(const QString& program) {
    return QStringLiteral("pl.talven.") + program;
}

QIcon programIcon(const QString& program) {
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons/") + program);
    // Each PNG is added to the same icon; with no matching file the icon stays null.
    for (const QString& file : sizes.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(sizes.filePath(file));
    return icon;
}

QString programVersion() {
    return QStringLiteral(TALVEN_VERSION);
}

void identifyAs(const QString& program) {
    QGuiApplication::setApplicationVersion(programVersion());
    QGuiApplication::setDesktopFileName(desktopId(program));
    QGuiApplication::setWindowIcon(programIcon(program));
}

} // namespace packaging
