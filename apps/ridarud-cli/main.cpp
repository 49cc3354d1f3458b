// ridarud-cli: runs a saved listing template of ridarud and writes the listing to one of the
// listings' outputs (CSV, the printed report in PDF, the sheets, the Word table, the mail merge).

#include "cli_options.h"
#include "listings/printed_report.h"
#include "listings/template_run.h"
#include "platform/core/system_error.h"
#include "platform/core/user_error.h"
#include "platform/report/quick_report.h"
#include "platform/table/free_memory.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRefused = 2;
constexpr int kFailed = 1;

void say(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

// Qt's own notices (a missing runtime folder of the offscreen platform and the like) are no
// concern of a script reading our standard error; faults still show.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        say(message);
}

int exitCode(listings::RunStatus status) {
    switch (status) {
    case listings::RunStatus::Done:
        return 0;
    case listings::RunStatus::Refused:
    case listings::RunStatus::Cancelled: // nobody at the console presses "Anuluj"
        return kRefused;
    case listings::RunStatus::Failed:
        break;
    }
    return kFailed;
}

} // namespace

int main(int argc, char** argv) {
    table::mapLargeBlocksOnTheirOwn();
    qInstallMessageHandler(quietMessages);
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    auto options = parseCli(args, error);
    if (!options) {
        say(error);
        std::fputs(usageText().toLocal8Bit().constData(), stderr);
        return kRefused;
    }
    if (options->help) {
        std::fputs(helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    const listings::TemplateRun& request = options->run;
    // What is painted with fonts needs the GUI layer, never a window.
    std::unique_ptr<QCoreApplication> app;
    if (listings::listingOutput(request.output).paints) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    // The printed report as a PDF file.
    auto pdf = [&](listings::ListingState& s, const data::Program& program) {
        report::QuickReport quick =
            report::QuickReport::fromTable(listings::printedReportTable(s, program.xdane));
        const listings::ReportHeading heading = listings::printedReportHeading(s);
        quick.setHeading(heading.title, heading.date);
        QString failure;
        if (!quick.writePdf(request.plik, &failure))
            throw UserError(failure);
    };
    try {
        return exitCode(listings::runTemplate(request, pdf, stderr));
    } catch (const UserError& e) {
        say(e.message());
        return kFailed;
    } catch (const std::exception& e) { // memory and the like: never the library's English
        say(core::exceptionText(e));
        return kFailed;
    }
}
