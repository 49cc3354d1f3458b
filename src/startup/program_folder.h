#pragma once

#include <QString>

namespace startup {

// The folder of the running program file, ending with a separator: everything up to and
// including the last '\' or '/' of the path.
QString programFolderOf(const QString& programFile);

// `mypath` for the running program (QCoreApplication must exist).
QString programFolder();

} // namespace startup
