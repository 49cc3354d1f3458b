/*
 * Finds the folder that serves as `mypath` and fills it when it belongs to the user. programFolder
 * passes the running program's path and the user's data location to programFolderFor, which looks
 * for installed default tables beside the program. Without them the program file's own folder is
 * used and nothing is copied; with them the user's folder is seeded before its path is returned.
 */
#include "startup/program_folder.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>

namespace startup {

namespace {

QString withSeparator(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool isTable(const QString& name) {
    return QFileInfo(name).suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0;
}

// The table a file belongs to: "szablon" for szablon.dbf and szablon.fpt.
QString tableOf(const QString& name) {
    // Only the last suffix is cut and case is dropped, so "Szablon.FPT" pairs with "szablon.dbf",
    // and "a.b.dbf" belongs to "a.b".
    return QFileInfo(name).completeBaseName().toLower();
}

QByteArray readDefault(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("Nie można odczytać pliku %1 z tabel programu.\t")
                            .arg(QDir::toNativeSeparators(path)));
    QByteArray bytes = file.readAll();
    // readAll reports a failure only through error(); without this test a cut-off read would be
    // copied as a whole table.
    if (file.error() != QFileDevice::NoError)
        throw UserError(QStringLiteral("Nie można odczytać pliku %1 z tabel programu.\t")
                            .arg(QDir::toNativeSeparators(path)));
    return bytes;
}

} // namespace

QString programFolderOf(const QString& programFile) {
    // lastIndexOf gives -1 for a separator that is absent, so the larger index is the last one of
    // either kind: "/opt/app/prog" cuts at 8 and gives "/opt/app/".
    qsizetype cut = std::max(programFile.lastIndexOf(QLatin1Char('/')),
                             programFile.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return QStringLiteral("./");
    return programFile.left(cut + 1);
}

QString installedDefaultsOf(const QString& programFile, const QString& program) {
    // "/usr/bin/ridarud" gives "/usr/bin", and cleanPath then folds the ".." as text into
    // "/usr/share/talven/ridarud".
    const QString bin = QFileInfo(programFile).absolutePath();
    return withSeparator(QDir::cleanPath(bin + QStringLiteral("/../share/talven/") + program));
}

QString userProgramFolder(const QString& dataHome, const QString& program) {
    return withSeparator(QDir::cleanPath(dataHome + QStringLiteral("/talven/") + program));
}

QStringList seedProgramFolder(const QString& defaults, const QString& folder) {
    if (!QDir().mkpath(folder))
        throw UserError(QStringLiteral("Nie można utworzyć folderu tabel programu %1.\t")
                            .arg(QDir::toNativeSeparators(folder)));
    // What the folder holds, whatever its kind: a link or a folder under a table's name is
    // the user's and stays.
    QSet<QString> held, heldTables;
    // The System filter also lists links whose target is gone; without it such a link would look
    // like a missing table and be written over.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                       QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        held.insert(entry.toLower());
        if (isTable(entry))
            heldTables.insert(tableOf(entry));
    }
    QSet<QString> defaultTables;
    QStringList files = QDir(defaults).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        if (isTable(file))
            defaultTables.insert(tableOf(file));
    }
    // A table's .dbf last: until it is there, the table is missing and copied again.
    std::stable_partition(files.begin(), files.end(),
                          [](const QString& file) { return !isTable(file); });
    QStringList copied;
    for (const QString& file : files) {
        const bool partOfTable = defaultTables.contains(tableOf(file));
        // Files of a table are judged by its .dbf alone: with szablon.fpt present but szablon.dbf
        // absent, both are copied and the lone .fpt is replaced. Other files are judged by their
        // own name. The sets are a snapshot from before the loop, so copying one file does not
        // change the verdict on the next.
        const bool missing =
            partOfTable ? !heldTables.contains(tableOf(file)) : !held.contains(file.toLower());
        if (!missing)
            continue;
        // The default is read in full before the write starts, so an unreadable one leaves the
        // target as it was.
        core::writeFileSafely(QDir(folder).filePath(file),
                              readDefault(QDir(defaults).filePath(file)));
        copied.append(file);
    }
    return copied;
}

QString programFolderFor(const QString& programFile, const QString& program,
                         const QString& dataHome) {
    const QString defaults = installedDefaultsOf(programFile, program);
    if (!QFileInfo(defaults).isDir())
        return programFolderOf(programFile);
    // An empty dataHome would turn into "/talven/..." at the root, and a relative one would depend
    // on the working folder of the moment.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        throw UserError(QStringLiteral("Nie można ustalić folderu danych użytkownika, w którym "
                                       "program %1 trzyma swoje tabele.\t")
                            .arg(program));
    const QString folder = userProgramFolder(dataHome, program);
    seedProgramFolder(defaults, folder);
    return folder;
}

QString programFolder(const QString& program) {
    // The generic location carries no application name of its own; userProgramFolder adds the rest
    // of the path.
    return programFolderFor(QCoreApplication::applicationFilePath(), program,
                            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

} // namespace startup
