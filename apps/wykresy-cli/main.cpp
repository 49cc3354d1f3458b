// wykresy-cli: the statistics of wykresy from the command line, as CSV for scripts.
#include "cli.h"
#include "startup/program_folder.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Notices of the offscreen platform (a missing runtime folder) would mix into the errors a
    // script reads; only Qt's faults are kept.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    });
    // The chart's pictures are drawn with fonts, which need a GUI application; no window opens.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const wykresycli::CliOutcome outcome = wykresycli::runCli(
        arguments, [] { return startup::programFolder(QStringLiteral("wykresy")); });
    const QByteArray out = outcome.out.toUtf8();
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    if (!outcome.err.isEmpty()) {
        const QByteArray err = outcome.err.toUtf8() + '\n';
        std::fwrite(err.constData(), 1, static_cast<size_t>(err.size()), stderr);
    }
    return outcome.status;
}
