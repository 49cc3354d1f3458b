#include "platform/core/kept_file.h"

#include "platform/core/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace core {

namespace {

// Cuts `text` to `length` characters, never inside a character of two UTF-16 units.
QString cutAt(const QString& text, qsizetype length) {
    if (length >= text.size())
        return text;
    if (length > 0 && text[length - 1].isHighSurrogate())
        --length;
    return text.left(length);
}

QString tidyEnds(QString name) {
    while (name.startsWith(u'.') || name.startsWith(u' '))
        name.remove(0, 1);
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name;
}

bool taken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink() || hasTemporaryFile(path);
}

} // namespace

QString fileTitle(const QString& title, int length) {
    static const QRegularExpression refused(QStringLiteral(R"([\\/:*?"<>|\x00-\x1f\x7f]+)"));
    static const QRegularExpression blanks(QStringLiteral(R"(\s+)"));
    QString name = title.normalized(QString::NormalizationForm_C);
    name =
        tidyEnds(name.replace(refused, QStringLiteral(" ")).replace(blanks, QStringLiteral(" ")));
    if (name.size() > length) {
        // At the last blank of the second half, so that no word is cut where that can be.
        const qsizetype blank = name.lastIndexOf(u' ', length);
        name = blank > length / 2 ? name.left(blank) : cutAt(name, length);
    }
    // With the time, the counter, the extension and the temporary file's mark, a name of 80
    // characters stays well within the 255 bytes of a name on Linux file systems.
    while (name.toUtf8().size() > 2 * qsizetype{length})
        name = cutAt(name, name.size() - 1);
    return tidyEnds(name);
}

QString keptFileName(const QString& title, const QString& extension, const QDateTime& when, int n) {
    QString name = fileTitle(title);
    if (!name.isEmpty())
        name += u' ';
    name += when.toString(QStringLiteral("yyyy-MM-dd HH.mm"));
    if (n > 1)
        name += QStringLiteral(" (%1)").arg(n);
    return name + u'.' + extension;
}

QString newKeptFile(const QString& folder, const QString& title, const QString& extension,
                    const QDateTime& when) {
    QDir().mkpath(folder);
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString path = dir.absoluteFilePath(keptFileName(title, extension, when, n));
        if (!taken(path))
            return path;
    }
}

} // namespace core
