#pragma once

#include <QString>
#include <QStringList>

// Where a program keeps its own tables (`mypath`: sciezka, and for ridarud the templates, the
// choosable fields and the field dictionaries).
//
// Run from a build folder or a folder the programs were copied into, that is the folder of
// the program file, as it always was. Run from an installation (the program file in
// "<prefix>/bin/", the tables of a new installation in "<prefix>/share/talven/<program>/"),
// the program's folder belongs to the system and every user of the machine: the tables then
// live in a folder of the user's own, "<data home>/talven/<program>/" (on Linux
// $XDG_DATA_HOME, by default ~/.local/share), filled from the installed tables at every start
// with those it lacks. The installed tables decide, not whether the program's folder can be
// written: root can write /usr/bin, and a prefix of the user's own is writable too, yet
// neither is a place for one user's tables; a build folder never has them.
namespace startup {

// The folder of the running program file, ending with a separator: everything up to and
// including the last '\' or '/' of the path.
QString programFolderOf(const QString& programFile);

// The tables a new installation starts from: "<prefix>/share/talven/<program>/" for a program
// file in "<prefix>/bin/", ending with a separator.
QString installedDefaultsOf(const QString& programFile, const QString& program);

// "<dataHome>/talven/<program>/".
QString userProgramFolder(const QString& dataHome, const QString& program);

// Copies into `folder` (made when missing) every table of `defaults` that `folder` lacks, and
// returns the names of the files copied. A table the folder holds (its .dbf, in any case of
// letters, even a link) is never touched; a missing one is copied whole, its memo and index
// files first and its .dbf last, each file written safely, so a copy cut short is a table
// still missing, copied again at the next start. Throws UserError naming the folder or file.
QStringList seedProgramFolder(const QString& defaults, const QString& folder);

// `mypath` for a program file: the user's folder under `dataHome`, seeded, when the program is
// installed; else the program file's folder.
QString programFolderFor(const QString& programFile, const QString& program,
                         const QString& dataHome);

// `mypath` of the running program (QCoreApplication must exist), `program` being "wykresy"
// or "ridarud". Throws UserError when the user's folder cannot be made or filled.
QString programFolder(const QString& program);

} // namespace startup
