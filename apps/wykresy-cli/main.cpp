// wykresy-cli: the statistics of wykresy from the command line, as CSV for scripts.
#include "cli.h"
#include "startup/program_folder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const wykresycli::CliOutcome outcome = wykresycli::runCli(arguments, startup::programFolder());
    const QByteArray out = outcome.out.toUtf8();
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    if (!outcome.err.isEmpty()) {
        const QByteArray err = outcome.err.toUtf8() + '\n';
        std::fwrite(err.constData(), 1, static_cast<size_t>(err.size()), stderr);
    }
    return outcome.status;
}
