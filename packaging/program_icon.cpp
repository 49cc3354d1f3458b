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
    for (const QString& file : sizes.entryList({QStringLiteral("*.png")}, QDir::Files))
        icon.addFile(sizes.filePath(file));
    return icon;
}

void identifyAs(const QString& program) {
    QGuiApplication::setDesktopFileName(desktopId(program));
    QGuiApplication::setWindowIcon(programIcon(program));
}

} // namespace packaging
