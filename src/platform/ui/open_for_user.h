#pragma once

#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

#include <QString>

namespace ui {

// The temporary folder of the working files that only a word processor or a merge needs for
// the moment: TEMP when it is set; else the user's own runtime folder (XDG_RUNTIME_DIR), so
// that a fixed name of one user's never stands in another's way; else the system's temporary
// folder.
QString outputFolder();

// Hands a written file to the desktop's application for it; a box says so when none took it.
void openForUser(const QString& path, FileOpener& opener, Dialogs& dialogs);

} // namespace ui
