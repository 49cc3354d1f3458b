#pragma once

#include "platform/ui/dialogs.h"

#include <QFileDialog>
#include <memory>

namespace ui {

// The platform's folder, save and open-file dialogs set up from a request. A folder or file
// dialog with no folder opens at the current folder.
std::unique_ptr<QFileDialog> buildFolderDialog(const FolderRequest& request, QWidget* parent);
std::unique_ptr<QFileDialog> buildSaveDialog(const SaveFileRequest& request, QWidget* parent);
std::unique_ptr<QFileDialog> buildOpenDialog(const OpenFileRequest& request, QWidget* parent);

// A chosen folder in native form ending with a separator.
QString folderWithSeparator(const QString& folder);

// The file and type an accepted save dialog chose. A name typed without an extension gets the
// first extension of the chosen type, as the system dialog adds it.
SaveFileAnswer saveAnswerOf(const QFileDialog& dialog, const QStringList& types);

// The first extension of a type such as "Bitmap (*.bmp *.dib)": "bmp"; empty for "*" or none.
QString firstExtension(const QString& type);

} // namespace ui
