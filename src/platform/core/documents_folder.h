#pragma once

#include <QString>

// Where the files a user keeps go: a folder of the programs' own in the user's documents
// folder, never beside the executable or in the temporary folder.
namespace core {

// The name of that folder in the documents folder.
inline const QString kKeptFolderName = QStringLiteral("TALVEN");

// The user's documents folder, absolute, whether it exists or not: XDG_DOCUMENTS_DIR from the
// environment; else the one user-dirs.dirs names ($XDG_CONFIG_HOME, else ~/.config), as
// `xdg-user-dir DOCUMENTS` reads it; else the system's documents location; else ~/Documents.
// A relative value is no folder and is passed over.
QString documentsFolder();

// The kept files' folder: TALVEN in the documents folder (not created here).
QString keptFilesFolder();

// The XDG_DOCUMENTS_DIR a user-dirs.dirs text names, "$HOME" put in; empty when it names none
// or a relative one.
QString documentsDirIn(const QByteArray& userDirs, const QString& home);

} // namespace core
