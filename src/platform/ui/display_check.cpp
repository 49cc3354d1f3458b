/*
 * Decides before the GUI starts whether a window could appear, and ends the process with one
 * Polish line when it could not. platformsToTry lists the candidates, canShow judges each from the
 * environment, and missingDisplay gives its line when none passes. The variables and the file test
 * come in as functions, so the decision can be made on invented values. StartingWindows makes this
 * check first, then installs a message handler for a display that is named but does not answer,
 * and its destructor puts the earlier handler back. It has to be made before the application
 * object.
 */
#include "platform/ui/display_check.h"

#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace ui {

namespace {

QStringList platformsToTry(const QStringList& arguments, const Environment& environment) {
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        // A -platform at the very end has no value after it and is passed over. What follows ':'
        // is plugin options, so "offscreen:a=b" gives "offscreen".
        if (arguments[i] == QLatin1String("-platform") ||
            arguments[i] == QLatin1String("--platform"))
            return {arguments[i + 1].section(u':', 0, 0)};
    }
    const QString chosen = environment("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        QStringList platforms;
        for (const QString& one : chosen.split(u';', Qt::SkipEmptyParts))
            platforms << one.section(u':', 0, 0).trimmed();
        return platforms;
    }
    if (environment("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    return {QStringLiteral("xcb")};
}

bool canShow(const QString& platform, const Environment& environment, const Exists& exists) {
    if (platform == QLatin1String("xcb"))
        return !environment("DISPLAY").isEmpty();
    // The prefix also takes in variants such as "wayland-egl". A named display is enough here
    // without trying to connect; one that is dead shows up later as Qt's fatal message.
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (!environment("WAYLAND_DISPLAY").isEmpty())
            return true;
        const QString runtime = environment("XDG_RUNTIME_DIR");
        return !runtime.isEmpty() && exists(runtime + QStringLiteral("/wayland-0"));
    }
    return true;
}

} // namespace

std::optional<QString> missingDisplay(const QStringList& arguments, const Environment& environment,
                                      const Exists& exists) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    for (const QString& platform : platformsToTry(arguments, environment)) {
        if (canShow(platform, environment, exists))
            return std::nullopt;
    }
    return QStringLiteral("Nie można uruchomić programu: brak ekranu, na którym mógłby pokazać "
                          "okna (nie ustawiono zmiennej DISPLAY ani WAYLAND_DISPLAY). Uruchom "
                          "program w sesji graficznej.");
#else
    // Windows and macOS always have their desktop.
    Q_UNUSED(arguments);
    Q_UNUSED(environment);
    Q_UNUSED(exists);
    return std::nullopt;
#endif
}

std::optional<QString> missingDisplay(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return missingDisplay(
        arguments, [](const char* name) { return qEnvironmentVariable(name); },
        [](const QString& path) { return QFileInfo::exists(path); });
}

QString unreachableDisplay(const QString& name) {
    return QStringLiteral("Nie można uruchomić programu: nie można połączyć się z ekranem %1. "
                          "Sprawdź, czy sesja graficzna działa.")
        .arg(name);
}

namespace {

void say(const QString& line) {
    std::fputs((line + u'\n').toLocal8Bit().constData(), stderr);
}

void startingMessages(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg)
        return;
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty()
                                ? qEnvironmentVariable("DISPLAY")
                                : qEnvironmentVariable("WAYLAND_DISPLAY");
    say(unreachableDisplay(display));
    // Qt aborts the process once the handler of a fatal message returns, so status 1 needs an exit
    // from here. _Exit runs no static destructors or exit handlers, which would meet an
    // application still half built.
    std::_Exit(1);
}

} // namespace

StartingWindows::StartingWindows(int argc, char** argv) {
    if (const auto missing = missingDisplay(argc, argv)) {
        say(*missing);
        std::exit(1);
    }
    previous_ = qInstallMessageHandler(startingMessages);
}

StartingWindows::~StartingWindows() {
    qInstallMessageHandler(previous_);
}

} // namespace ui
