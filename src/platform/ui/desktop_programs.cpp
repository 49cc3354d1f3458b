/*
 * Works out whether an installed application would open a file of given MIME types, by reading the
 * desktop's own registration files. DesktopFolders::fromEnvironment turns the XDG variables into
 * search paths, the user's folders before the system's. desktopEntries scans the application
 * folders into a map of entries by id, and hasDesktopProgram matches that map against the
 * association lists. Nothing is kept between calls, so each call reads the files afresh.
 */
#include "platform/ui/desktop_programs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <map>

namespace ui {

namespace {

// "[group]" -> key -> value, of a desktop entry or a mimeapps.list.
using KeyFile = std::map<QString, std::map<QString, QString>>;

// A file that cannot be opened gives an empty map, the same as an empty file, so callers pass
// paths without checking that they exist. A key that appears twice in a group keeps its last
// value.
KeyFile readKeyFile(const QString& path) {
    KeyFile out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // The first '=' splits the line, so a value may hold more of them: "Exec=a --b=c" gives
        // the key "Exec" and the value "a --b=c". A line without '=' or with nothing before it is
        // dropped.
        if (eq > 0)
            out[group][line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return out;
}

QStringList listOf(const QString& value) {
    return value.split(u';', Qt::SkipEmptyParts);
}

// The fallback stands in for an unset or empty variable only; one that holds just relative folders
// gives an empty list.
QStringList pathList(const char* variable, const QString& otherwise) {
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty())
        value = otherwise;
    QStringList out;
    for (const QString& folder : value.split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder)) // relative ones are to be ignored
            out.append(QDir::cleanPath(folder));
    }
    return out;
}

// An empty value is not an absolute path, so unset, empty and relative values all lead to the
// folder below home.
QString homeFolder(const char* variable, const QString& below) {
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QDir::homePath() + below;
}

struct Entry {
    bool usable = false;
    QStringList types;
};

// Desktop entries by their id: the path below "applications" with '/' turned into '-'; the
// first folder that has an id wins.
std::map<QString, Entry> desktopEntries(const QStringList& folders) {
    std::map<QString, Entry> out;
    for (const QString& folder : folders) {
        const QDir root(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = root.relativeFilePath(path);
            id.replace(u'/', u'-');
            if (out.count(id) != 0)
                continue;
            const auto keys = readKeyFile(path)[QStringLiteral("Desktop Entry")];
            auto value = [&keys](const char* key) {
                const auto found = keys.find(QLatin1String(key));
                return found == keys.end() ? QString() : found->second;
            };
            Entry entry;
            // TryExec may be a path, tested as a file, or a bare name, looked up in PATH; an entry
            // without one passes.
            const QString tryExec = value("TryExec");
            entry.usable = value("Type") == QLatin1String("Application") &&
                           value("Hidden") != QLatin1String("true") &&
                           (tryExec.isEmpty() || QFileInfo(tryExec).isExecutable() ||
                            !QStandardPaths::findExecutable(tryExec).isEmpty());
            entry.types = listOf(value("MimeType"));
            // Unusable entries are stored too and hold their id, so a user's copy with Hidden=true
            // masks the system's entry of the same id instead of letting it through.
            out[id] = entry;
        }
    }
    return out;
}

} // namespace

DesktopFolders DesktopFolders::fromEnvironment() {
    DesktopFolders out;
    QStringList data{homeFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"))};
    data += pathList("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
    QStringList config{homeFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"))};
    config += pathList("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    for (const QString& folder : config)
        out.associations.append(folder + QStringLiteral("/mimeapps.list"));
    for (const QString& folder : data) {
        out.applications.append(folder + QStringLiteral("/applications"));
        out.associations.append(folder + QStringLiteral("/applications/mimeapps.list"));
        out.associations.append(folder + QStringLiteral("/applications/defaults.list"));
    }
    return out;
}

bool hasDesktopProgram(const QStringList& types, const DesktopFolders& folders) {
    const std::map<QString, Entry> entries = desktopEntries(folders.applications);
    std::vector<KeyFile> lists;
    for (const QString& path : folders.associations)
        lists.push_back(readKeyFile(path));
    // Gathers the ids that the lists name for the type in one group; they are pooled, so the order
    // of the lists has no effect here.
    auto named = [&lists](const char* group, const QString& type) {
        QSet<QString> ids;
        for (const KeyFile& list : lists) {
            const auto g = list.find(QLatin1String(group));
            if (g == list.end())
                continue;
            const auto found = g->second.find(type);
            if (found != g->second.end()) {
                for (const QString& id : listOf(found->second))
                    ids.insert(id);
            }
        }
        return ids;
    };
    for (const QString& type : types) {
        const QSet<QString> removed = named("Removed Associations", type);
        QSet<QString> chosen = named("Default Applications", type);
        chosen.unite(named("Added Associations", type));
        // Walking the entries, not the chosen ids, makes an id without a desktop entry count for
        // nothing. A removal in any list outweighs both a choice and the entry's own MimeType.
        for (const auto& [id, entry] : entries) {
            if (!entry.usable || removed.contains(id))
                continue;
            if (chosen.contains(id) || entry.types.contains(type))
                return true;
        }
    }
    return false;
}

bool hasDesktopProgramFor(const QString& path, const DesktopFolders& folders) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QStringList types{type.name()};
    types += type.allAncestors();
    // Left in, an application registered for this type would count for files of any kind. When it
    // is the file's own type, the list ends up empty and the answer is false.
    types.removeAll(QStringLiteral("application/octet-stream"));
    return hasDesktopProgram(types, folders);
}

} // namespace ui
