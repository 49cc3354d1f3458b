// Both window programs started where there is nothing to show them on: one Polish line on
// standard error and status 1, never Qt's own English lines or an abort.
#include "cli_agency.h"

namespace {

TEST(NoDisplay, BothProgramsSayItInPolishAndEndWithStatusOne) {
    QTemporaryDir runtime; // holds no Wayland socket
    const struct {
        const char* what;
        QStringList set; // NAME=VALUE
        const char* says;
    } cases[] = {
        {"no display at all", {}, "brak ekranu"},
        {"X chosen without a display", {"QT_QPA_PLATFORM=xcb"}, "brak ekranu"},
        {"Wayland chosen without a socket",
         {"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR=" + runtime.path()},
         "brak ekranu"},
        {"an X display that is not there", {"DISPLAY=:97"}, "nie można połączyć się z ekranem :97"},
    };
    for (const char* program : {"wykresy", "ridarud"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(program) + ": " + c.what);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Variables inherited from the desktop running the tests would give the programs a
            // screen after all. They are removed before the case's own are set, so the first case
            // runs with none of the four.
            for (const char* name :
                 {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
                env.remove(QLatin1String(name));
            // Splits at the first equals sign and keeps the rest whole: "DISPLAY=:97" sets DISPLAY
            // to ":97".
            for (const QString& pair : c.set)
                env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(cli_agency::bin(QLatin1String(program)), {});
            // A program that did find a screen would stay open, so the wait ends in a failure
            // after 30 seconds.
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 1);
            const QString err = QString::fromLocal8Bit(p.readAllStandardError());
            EXPECT_TRUE(err.startsWith(QStringLiteral("Nie można uruchomić programu: ")))
                << err.toStdString();
            EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
            // One newline in all means the message is a single finished line; anything a library
            // added on a line of its own would raise the count.
            EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
            EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        }
    }
}

} // namespace
