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

// The file and type an accepted save dialog chose (see SaveFileAnswer): the type follows the
// name typed; a name without an extension, or with one no type has, gets the first extension
// of the type chosen in the list.
SaveFileAnswer saveAnswerOf(const QFileDialog& dialog, const QStringList& types);
// The same for a name and the type chosen in the list.
SaveFileAnswer saveAnswerFor(const QString& path, const QStringList& types, int chosen);

// The first extension of a type such as "Bitmap (*.bmp *.dib)": "bmp"; empty for "*" or none.
QString firstExtension(const QString& type);

// The type whose extensions hold the name's extension, in any case of letters; -1 for none.
int typeOfName(const QString& name, const QStringList& types);

// The name in the dialog's name line once the type `chosen` is picked in the list: a name
// with the extension of one of the types takes the chosen one's ("wykres.png" -> "wykres.jpg");
// any other name stays as typed.
QString nameForType(const QString& name, const QStringList& types, int chosen);

} // namespace ui
