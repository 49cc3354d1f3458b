/*
 * Builds file dialogs from requests and turns what they chose back into answers. The builders
 * return configured dialogs without running them, and the caller owns each one. After a save
 * dialog is accepted, saveAnswerOf() needs the same type list that built it, since the index it
 * returns refers to that list.
 */
#include "platform/ui/widgets/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ui {

namespace {

QString startFolder(const QString& folder) {
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

} // namespace

std::unique_ptr<QFileDialog> buildFolderDialog(const FolderRequest& request, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    // A file dialog has no line for a prompt: an untitled picker shows the prompt as its title.
    dialog->setWindowTitle(request.title.trimmed().isEmpty() ? request.prompt : request.title);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setDirectory(startFolder(request.start));
    return dialog;
}

std::unique_ptr<QFileDialog> buildSaveDialog(const SaveFileRequest& request, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setWindowTitle(request.title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDirectory(startFolder(request.folder));
    if (!request.types.isEmpty()) {
        dialog->setNameFilters(request.types);
        // An index outside the list selects the first type; the filters are set before one of them
        // is selected.
        const int index = request.typeIndex >= 0 && request.typeIndex < request.types.size()
                              ? request.typeIndex
                              : 0;
        dialog->selectNameFilter(request.types[index]);
    }
    if (!request.proposedName.isEmpty())
        dialog->selectFile(request.proposedName);
    return dialog;
}

std::unique_ptr<QFileDialog> buildOpenDialog(const OpenFileRequest& request, QWidget* parent) {
    auto dialog = std::make_unique<QFileDialog>(parent);
    dialog->setWindowTitle(request.title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDirectory(startFolder(request.folder));
    if (!request.types.isEmpty())
        dialog->setNameFilters(request.types);
    if (!request.acceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.acceptLabel);
    return dialog;
}

QString folderWithSeparator(const QString& folder) {
    QString f = QDir::toNativeSeparators(folder);
    // The test keeps a root such as "C:/" from ending in two separators on Windows, while
    // "C:/Dane" becomes "C:\Dane\".
    if (!f.endsWith(QDir::separator()))
        f += QDir::separator();
    return f;
}

QString firstExtension(const QString& type) {
    // Takes the first "*." followed by a letter, digit or underscore and stops at other
    // characters: "*.tar.gz" gives "tar" and "*.*" gives nothing.
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([A-Za-z0-9_]+))"));
    const auto match = pattern.match(type);
    return match.hasMatch() ? match.captured(1) : QString();
}

SaveFileAnswer saveAnswerOf(const QFileDialog& dialog, const QStringList& types) {
    SaveFileAnswer answer;
    const QStringList files = dialog.selectedFiles();
    answer.path = files.isEmpty() ? QString() : files.front();
    // indexOf() gives -1 for a filter that is not in the list, which becomes 0; the size test
    // below still guards an empty list.
    answer.typeIndex =
        std::max<int>(0, static_cast<int>(types.indexOf(dialog.selectedNameFilter())));
    // Only a name without a suffix is completed: with "Bitmap (*.bmp)" chosen, "raport" becomes
    // "raport.bmp", but "raport.v2" already has the suffix "v2" and stays.
    if (!answer.path.isEmpty() && QFileInfo(answer.path).suffix().isEmpty() &&
        answer.typeIndex < types.size()) {
        const QString ext = firstExtension(types[answer.typeIndex]);
        if (!ext.isEmpty())
            answer.path += QLatin1Char('.') + ext;
    }
    answer.path = QDir::toNativeSeparators(answer.path);
    return answer;
}

} // namespace ui
