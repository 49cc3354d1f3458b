/*
 * Looks for the documents folder in one source after another, an empty string meaning that a
 * source has no answer. Every source but the last passes through absoluteOrEmpty(), which drops
 * relative paths and tidies the others. Parsing is kept apart from reading: documentsDirIn() works
 * on the bytes and home path it is given, without touching the disk or the environment.
 */
#include "platform/core/documents_folder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace core {

namespace {

QString absoluteOrEmpty(const QString& path) {
    return !path.isEmpty() && QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QString();
}

// The value of a shell assignment: quoted ("...", with \" \\ \$ \` inside) or bare.
QString shellValue(QStringView text) {
    text = text.trimmed();
    if (!text.startsWith(u'"'))
        return text.toString();
    QString value;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"')
            break;
        // The backslash goes only before these four characters; before another it stays in the
        // value. The first unescaped quote ends the value, so "/a" followed by a remark gives /a.
        if (c == u'\\' && i + 1 < text.size() && QStringView(u"\"\\$`").contains(text[i + 1]))
            value += text[++i];
        else
            value += c;
    }
    return value;
}

QString userDirsFile() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as empty, which is not absolute either, so it too leads to the
    // default.
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/user-dirs.dirs");
}

} // namespace

QString documentsDirIn(const QByteArray& userDirs, const QString& home) {
    static const QString key = QStringLiteral("XDG_DOCUMENTS_DIR=");
    QString found;
    // The last assignment holds, as when the shell reads the file.
    for (const QString& line : QString::fromUtf8(userDirs).split(u'\n')) {
        const QString text = line.trimmed();
        if (text.startsWith(key))
            found = shellValue(QStringView(text).mid(key.size()));
    }
    for (const QString& variable : {QStringLiteral("${HOME}"), QStringLiteral("$HOME")}) {
        // The name must be the whole value or be followed by a slash: with home /h, $HOME/Docs
        // becomes /h/Docs, while $HOMEWORK/Docs stays as it is and is then dropped as relative.
        if (found == variable || found.startsWith(variable + u'/')) {
            found = home + found.mid(variable.size());
            break;
        }
    }
    return absoluteOrEmpty(found);
}

QString documentsFolder() {
    if (const QString set = absoluteOrEmpty(qEnvironmentVariable("XDG_DOCUMENTS_DIR"));
        !set.isEmpty())
        return set;
    QFile dirs(userDirsFile());
    if (dirs.open(QIODevice::ReadOnly)) {
        if (const QString named = documentsDirIn(dirs.readAll(), QDir::homePath());
            !named.isEmpty())
            return named;
    }
    if (const QString system =
            absoluteOrEmpty(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        !system.isEmpty())
        return system;
    return QDir::homePath() + QStringLiteral("/Documents");
}

QString keptFilesFolder() {
    return QDir(documentsFolder()).filePath(kKeptFolderName);
}

} // namespace core
