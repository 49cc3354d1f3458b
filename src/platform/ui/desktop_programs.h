#pragma once

#include <QString>
#include <QStringList>

// Whether the desktop has an application for a file, read from where freedesktop.org desktops
// register them: the desktop entries (*.desktop) of the "applications" folders, with the file
// types each takes (MimeType=), and the mimeapps.list files that add, choose or remove
// applications for a type. On Linux the desktop's opener reports success as soon as it has
// started, whether or not anything opens the file; this says beforehand that nothing will.
// Windows and macOS answer that themselves and need none of it.
namespace ui {

struct DesktopFolders {
    // "<data dir>/applications" folders, the user's own first.
    QStringList applications;
    // mimeapps.list (and the older defaults.list) files, the user's own first.
    QStringList associations;

    // As the environment names them: XDG_DATA_HOME (~/.local/share), XDG_DATA_DIRS
    // (/usr/local/share:/usr/share), XDG_CONFIG_HOME (~/.config), XDG_CONFIG_DIRS (/etc/xdg).
    static DesktopFolders fromEnvironment();
};

// True when an application takes one of the types (a file's type and its parents, e.g.
// text/csv then text/plain): one that lists it in its desktop entry or that a mimeapps.list
// chooses or adds for it, with its entry there, not hidden, its program (TryExec) found and
// the type not removed from it.
bool hasDesktopProgram(const QStringList& types, const DesktopFolders& folders);

// The same for a file: its type as the file's name and contents tell it, and that type's
// parents; "application/octet-stream", any file's parent, is no type of its own.
bool hasDesktopProgramFor(const QString& path, const DesktopFolders& folders);

} // namespace ui
