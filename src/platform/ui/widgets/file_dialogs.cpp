/*
 * Turns requests into file dialogs that are set up but not yet shown, and turns the selection of a
 * save dialog back into a path and a type index. The list of types ties the two halves together:
 * its strings serve as name filters, as the source of extensions and, by position, as the index in
 * the answer. So saveAnswerOf needs the same list the dialog was built with. Both the name line,
 * when the type is switched, and the final answer rest on typeOfName and firstExtension.
 */
#include "platform/ui/widgets/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>

namespace ui {

namespace {

QString startFolder(const QString& folder) {
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

// The extensions of a type such as "Bitmap (*.bmp *.dib)": "bmp", "dib".
QStringList extensionsOf(const QString& type) {
    // Letters, digits or an underscore must follow the "*.", so "*.*" and "*" give no extension,
    // and "*.tar.gz" gives only "tar".
    static const QRegularExpression pattern(QStringLiteral(R"(\*\.([A-Za-z0-9_]+))"));
    QStringList out;
    for (auto it = pattern.globalMatch(type); it.hasNext();)
        out.append(it.next().captured(1));
    return out;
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
        // An index outside the list falls back to the first type: with three types, both -1 and 3
        // select types[0].
        const int index = request.typeIndex >= 0 && request.typeIndex < request.types.size()
                              ? request.typeIndex
                              : 0;
        dialog->selectNameFilter(request.types[index]);
    }
    if (!request.proposedName.isEmpty())
        dialog->selectFile(request.proposedName);
    // Picking another type changes the extension of the name in the line, so that the name and
    // the type shown agree. Qt's own dialog only: the platform's keeps its name line to itself.
    QObject::connect(dialog.get(), &QFileDialog::filterSelected, dialog.get(),
                     [d = dialog.get(), types = request.types](const QString& filter) {
                         // The lambda holds its own copy of the types, because the request is only
                         // a reference and the signal fires after this function has returned. A
                         // filter that is not in the list gives -1, for which nameForType leaves
                         // the name alone.
                         auto* line = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                         if (line != nullptr)
                             line->setText(nameForType(line->text(), types,
                                                       static_cast<int>(types.indexOf(filter))));
                     });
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
    // A root such as "/" already ends with the separator and does not get a second one.
    QString f = QDir::toNativeSeparators(folder);
    if (!f.endsWith(QDir::separator()))
        f += QDir::separator();
    return f;
}

QString firstExtension(const QString& type) {
    const QStringList all = extensionsOf(type);
    return all.isEmpty() ? QString() : all.front();
}

int typeOfName(const QString& name, const QStringList& types) {
    // Only the part after the last dot counts: "a.tar.gz" is looked up as "gz". If two types share
    // an extension, the earlier one wins.
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.isEmpty())
        return -1;
    for (int i = 0; i < types.size(); ++i) {
        if (extensionsOf(types[i]).contains(suffix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

QString nameForType(const QString& name, const QStringList& types, int chosen) {
    if (chosen < 0 || chosen >= types.size() || typeOfName(name, types) < 0)
        return name;
    const QString ext = firstExtension(types[chosen]);
    if (ext.isEmpty())
        return name;
    // The suffix is cut but its dot stays: "wykres.png" has 10 characters, 3 of them suffix, so
    // the first 7, "wykres.", are kept and "jpg" follows.
    return name.left(name.size() - QFileInfo(name).suffix().size()) + ext;
}

SaveFileAnswer saveAnswerFor(const QString& path, const QStringList& types, int chosen) {
    SaveFileAnswer answer;
    answer.path = path;
    // The list gives -1 when its filter is not among the types; the answer's index is never
    // negative.
    answer.typeIndex = std::max(0, chosen);
    if (const int named = typeOfName(path, types); named >= 0) {
        answer.typeIndex = named; // the name decides, whatever the list showed
    } else if (!path.isEmpty() && chosen >= 0 && chosen < types.size()) {
        // An extension that no type has stays part of the name: "dane.v2" with "*.txt" chosen
        // becomes "dane.v2.txt". A type without an extension, such as "*", adds nothing.
        const QString ext = firstExtension(types[chosen]);
        if (!ext.isEmpty()) {
            // "wykres." is "wykres": the dot a name ends with is no extension of its own.
            while (answer.path.endsWith(u'.'))
                answer.path.chop(1);
            answer.path += QLatin1Char('.') + ext;
        }
    }
    answer.path = QDir::toNativeSeparators(answer.path);
    return answer;
}

SaveFileAnswer saveAnswerOf(const QFileDialog& dialog, const QStringList& types) {
    // With nothing selected the path is empty, and saveAnswerFor puts no extension on an empty
    // path.
    const QStringList files = dialog.selectedFiles();
    return saveAnswerFor(files.isEmpty() ? QString() : files.front(), types,
                         static_cast<int>(types.indexOf(dialog.selectedNameFilter())));
}

} // namespace ui
