#pragma once

#include <QString>
#include <QStringList>
#include <QtMessageHandler>
#include <functional>
#include <optional>

// Whether a window program can show anything at all, told before the GUI application is made:
// without a display Qt ends the program itself with its own English lines.
namespace ui {

// Reads one environment variable (empty when unset).
using Environment = std::function<QString(const char* name)>;
// Whether a file exists (the Wayland socket).
using Exists = std::function<bool(const QString& path)>;

// The Polish line to print and exit with status 1 when none of the platforms Qt would try
// (`-platform NAME` on the command line, else QT_QPA_PLATFORM, a list separated by ';', else
// the session's own: Wayland in a Wayland session, then X11) has a display to show on. X11
// needs DISPLAY; Wayland needs WAYLAND_DISPLAY or the default socket in XDG_RUNTIME_DIR. Other
// platforms (offscreen, vnc, eglfs...) are taken as they are. Nothing when a window can open.
std::optional<QString> missingDisplay(const QStringList& arguments, const Environment& environment,
                                      const Exists& exists);

// The same on this process's command line and environment.
std::optional<QString> missingDisplay(int argc, char** argv);

// The line for a display that is named but cannot be reached.
QString unreachableDisplay(const QString& name);

// Lives while a window program makes its application. Made, it ends the program with status
// 1 and missingDisplay's line when there is no display; while it lives, Qt's own start-up
// notices are kept off standard error and its fatal fault (a display named but out of reach)
// becomes one Polish line and status 1.
class StartingWindows {
public:
    StartingWindows(int argc, char** argv);
    ~StartingWindows();
    StartingWindows(const StartingWindows&) = delete;
    StartingWindows& operator=(const StartingWindows&) = delete;

private:
    QtMessageHandler previous_ = nullptr;
};

} // namespace ui
