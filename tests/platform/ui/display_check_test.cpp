// Whether a window program has a display to start on, told from the command line and the
// environment as Qt would pick its platform.
#include "platform/ui/display_check.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// The rows give missingDisplay its arguments and, through two lambdas, the variables and files it
// asks about, so those answers come from the table and not from the session the test runs in.
TEST(DisplayCheck, EachPlatformQtWouldTryNeedsItsOwnDisplay) {
    const struct {
        const char* what;
        // A variable left out of the map is read as a null QString, the default that QMap::value
        // returns.
        QMap<QString, QString> environment;
        QStringList arguments;
        bool socket; // $XDG_RUNTIME_DIR/wayland-0 exists
        bool starts;
    } cases[] = {
        {"nothing set", {}, {}, false, false},
        {"an X display", {{"DISPLAY", ":0"}}, {}, false, true},
        {"X chosen, no X display",
         {{"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", "w"}},
         {},
         false,
         false},
        {"Wayland chosen, no socket",
         {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
         {},
         false,
         false},
        {"Wayland chosen, its display named",
         {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w"}},
         {},
         false,
         true},
        {"Wayland chosen, the default socket",
         {{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", "/run/user/1"}},
         {},
         true,
         true},
        {"Wayland then X, only X there",
         {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}},
         {},
         false,
         true},
        {"a Wayland session falls back on X",
         {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}},
         {},
         false,
         true},
        {"a Wayland session without either", {{"XDG_SESSION_TYPE", "wayland"}}, {}, false, false},
        {"offscreen needs none", {{"QT_QPA_PLATFORM", "offscreen"}}, {}, false, true},
        {"-platform wins over the variable",
         {{"QT_QPA_PLATFORM", "xcb"}},
         {"wykresy", "-platform", "offscreen"},
         false,
         true},
        {"-platform xcb without a display",
         {{"QT_QPA_PLATFORM", "offscreen"}},
         {"ridarud", "-platform", "xcb"},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto missing = ui::missingDisplay(
            c.arguments,
            [&](const char* name) { return c.environment.value(QString::fromLatin1(name)); },
            [&](const QString& path) {
                // One path alone counts as present, so a row with socket set also needs
                // XDG_RUNTIME_DIR to be /run/user/1. The row that names WAYLAND_DISPLAY starts
                // with no socket reported.
                return c.socket && path == QStringLiteral("/run/user/1/wayland-0");
            });
        // An empty optional means the program can start, hence the negation: for "wayland;xcb"
        // with DISPLAY=:0 one usable platform of the list is enough and nothing is missing.
        EXPECT_EQ(!missing.has_value(), c.starts);
        if (missing) {
            // Only the beginning of the message is fixed here; the words after it can change
            // without failing the test.
            EXPECT_TRUE(missing->startsWith(QStringLiteral("Nie można uruchomić programu: brak "
                                                           "ekranu")))
                << missing->toStdString();
        }
    }
}

} // namespace
