#pragma once

#include "platform/ui/dialogs.h"
#include "platform/ui/file_opener.h"

#include <QString>

namespace ui {

// The folder of the files handed to the desktop's applications: TEMP when it is set, else the
// system's temporary folder.
QString outputFolder();

// Hands a written file to the desktop's application for it; a box says so when none took it.
void openForUser(const QString& path, FileOpener& opener, Dialogs& dialogs);

} // namespace ui
