#pragma once

#include <QString>

namespace table {

// The path of the file named `name` in `folder`, found without regard to the case of the
// name (agency folders come from Windows machines), or empty when there is none. An exact
// match wins over others. Whatever the name stands for is found (a folder or a FIFO too):
// the opener refuses what is not a regular file.
QString findFile(const QString& folder, const QString& name);

// `folder` and `name` joined with one separator; the folder may end with '/' or '\', or not.
QString joinPath(const QString& folder, const QString& name);

// A folder as typed by the user, with '\' turned into the local separator form Qt uses.
QString normalizeFolder(const QString& folder);

} // namespace table
