// Times the printed report (PDF) of a template ("Polisy OC 2024" unless named) on a
// 1,000,000-policy sample: each step inside one process (the run to the result, the working
// copy yy written and read back, the report's cells, its layout, the PDF), then ridarud-cli end
// to end as a user runs it. The data folder is only read: the working copy goes into a scratch
// folder of links.
//     report_pdf_bench [DATA [RUNS [TEMPLATE]]]

#include "listings/printed_report.h"
#include "listings/run.h"
#include "listings/szablon.h"
#include "listings/working_copy.h"
#include "platform/report/quick_report.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/bench_sample.h"
#include "support/scratch_data.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString kDefaultTemplate = QStringLiteral("Polisy OC 2024");

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

double msOf(const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString data = args.size() > 1 ? args[1] : QStringLiteral(DEFAULT_BENCH_DATA);
    const int repeat = args.size() > 2 ? std::max(1, args[2].toInt()) : 3;
    const QString kTemplate = args.size() > 3 ? args[3] : kDefaultTemplate;
    if (!bench::ensureMillionSample(QStringLiteral(SAMPLE_DATA_TOOL), data))
        fail(QStringLiteral("sample-data failed"));
    QTemporaryDir scratch;
    if (QString why; !bench::makeScratchData(data, scratch.path(), why))
        fail(why);
    data::Program program;
    program.mypath = scratch.filePath(QStringLiteral("program")) + QLatin1Char('/');
    program.xdane = scratch.path();

    listings::Szablon szablon(program.mypath);
    std::optional<listings::TemplateRow> chosen;
    for (const auto& row : szablon.rows())
        if (!chosen && row.tytul.trimmed() == kTemplate)
            chosen = row;
    if (!chosen)
        fail(QStringLiteral("the sample has no template %1").arg(kTemplate));

    // The steps inside one process, once.
    listings::ListingState state(
        listings::DaneEx::load(program.mypath, program.environment->sharedCollation()));
    state.pickTemplate(*chosen);
    ui::ScriptedDialogs dialogs;
    const QString pdf = scratch.filePath(QStringLiteral("raport.pdf"));
    double runMs = 0, copyMs = 0, readMs = 0, cellsMs = 0, layoutMs = 0, pdfMs = 0;
    int rows = 0, pages = 0;
    QElapsedTimer run;
    run.start();
    const auto status = listings::run(state, program, dialogs, [&](listings::ListingState& s) {
        runMs = static_cast<double>(run.nsecsElapsed()) / 1e6;
        const QStringList names = listings::workingCopyNames(listings::descriptionsOf(s.sprawdz()));
        copyMs =
            msOf([&] { listings::makeWorkingCopy(*s.lastRun().result, names, program.xdane); });
        std::optional<table::WorkTable> table;
        readMs = msOf([&] { table = listings::printedReportTable(s, program.xdane); });
        std::optional<report::QuickReport> quick;
        cellsMs = msOf([&] { quick = report::QuickReport::fromTable(*table); });
        rows = quick->rowCount();
        layoutMs = msOf([&] {
            QPdfWriter writer(scratch.filePath(QStringLiteral("miara.pdf")));
            writer.setResolution(300);
            writer.setPageLayout(quick->pageLayout());
            pages = static_cast<int>(quick->layoutFor(writer).pages.size());
        });
        pdfMs = msOf([&] {
            if (!quick->writePdf(pdf))
                fail(QStringLiteral("the PDF was not written"));
        });
    });
    if (status != listings::RunStatus::Done)
        fail(QStringLiteral("the listing did not run"));

    std::printf("Template: %s, %d rows, %d pages, %lld bytes of PDF\nData: %s\n\n",
                kTemplate.toLocal8Bit().constData(), rows, pages,
                static_cast<long long>(QFileInfo(pdf).size()), data.toLocal8Bit().constData());
    std::printf("  run to the result            %8.0f ms\n", runMs);
    std::printf("  working copy yy written      %8.0f ms\n", copyMs);
    std::printf("  yy written and read back     %8.0f ms (as the report takes it)\n", readMs);
    std::printf("  report cells                 %8.0f ms\n", cellsMs);
    std::printf("  layout alone                 %8.0f ms\n", layoutMs);
    std::printf("  PDF (layout, pages, file)    %8.0f ms\n\n", pdfMs);

    // End to end, as the command line runs it: best of `repeat`.
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        QProcess cli;
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer t;
        t.start();
        cli.start(QStringLiteral(RIDARUD_CLI),
                  {QStringLiteral("--program"), program.mypath, QStringLiteral("--dane"),
                   program.xdane, QStringLiteral("--szablon"), kTemplate,
                   QStringLiteral("--wyjscie"), QStringLiteral("pdf"), QStringLiteral("--plik"),
                   scratch.filePath(QStringLiteral("cli.pdf"))});
        if (!cli.waitForFinished(-1) || cli.exitCode() != 0)
            fail(QStringLiteral("ridarud-cli failed"));
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::printf("ridarud-cli --wyjscie pdf, best of %d: %.0f ms (target 3000 ms: %s)\n", repeat,
                best, best <= 3000 ? "met" : "NOT MET");
    return 0;
}
