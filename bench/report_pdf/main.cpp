// Times the printed report (PDF) of a template ("Polisy OC 2024" unless named) on a
// 1,000,000-policy sample: each step inside one process (the run to the result, the working
// copy yy written and read back, the report's cells, its layout, the PDF), then ridarud-cli end
// to end as a user runs it. The data folder is only read: the working copy goes into a scratch
// folder of links.
// The whole runs time the listing's CSV too, the yardstick of the goal (8 times the CSV run and
// 1 GB), and a build named as BEFORE in turn with this one.
//     report_pdf_bench [DATA [RUNS [TEMPLATE [BEFORE]]]]

#include "listings/printed_report.h"
#include "listings/run.h"
#include "listings/szablon.h"
#include "listings/working_copy.h"
#include "platform/report/quick_report.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/bench_sample.h"
#include "support/child_run.h"
#include "support/scratch_data.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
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

QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

// Runs the step once, on this thread, and returns its time in milliseconds. The steps hand back
// their results by writing to variables they capture by reference.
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
    const QString before = args.size() > 4 ? args[4] : QString();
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

    std::printf("Template: %s\nData: %s\n", kTemplate.toLocal8Bit().constData(),
                data.toLocal8Bit().constData());

    // End to end, as the command line runs it: the CSV run of the same listing (the
    // yardstick) and the PDF, in turn, best of `repeat`; a build before, when named, in turn
    // with them. Run first, while this process is small: a child's peak memory counts what
    // it was forked with.
    struct Build {
        QString name;
        QByteArray cli;
        bench::ChildRun csv, pdf;
    };
    std::vector<Build> builds = {{QStringLiteral("this build"), QByteArray(RIDARUD_CLI), {}, {}}};
    if (!before.isEmpty())
        builds.insert(builds.begin(),
                      {QStringLiteral("before"), QFile::encodeName(before), {}, {}});
    auto runOf = [&](const QByteArray& cli, const char* output) {
        const QByteArray file = QFile::encodeName(scratch.filePath(QStringLiteral("cli.out")));
        QFile::remove(QString::fromLocal8Bit(file));
        const bench::ChildRun run =
            bench::runChild({cli, "--program", QFile::encodeName(program.mypath), "--dane",
                             QFile::encodeName(program.xdane), "--szablon", kTemplate.toUtf8(),
                             "--wyjscie", output, "--plik", file});
        if (run.status != 0)
            fail(QStringLiteral("%1 --wyjscie %2 failed")
                     .arg(QString::fromLocal8Bit(cli), QLatin1String(output)));
        return run;
    };
    auto better = [](bench::ChildRun& best, const bench::ChildRun& run) {
        if (best.status != 0 || run.seconds < best.seconds)
            best = run;
    };
    for (int i = 0; i < repeat; ++i) {
        for (Build& b : builds) {
            better(b.csv, runOf(b.cli, "csv"));
            better(b.pdf, runOf(b.cli, "pdf"));
        }
    }
    std::printf("\nridarud-cli, best of %d (load average %s):\n", repeat,
                loadAverage().toLocal8Bit().constData());
    for (const Build& b : builds) {
        const double ratio = b.pdf.seconds / b.csv.seconds;
        const double peakMb = static_cast<double>(b.pdf.peakKb) / 1024.0;
        std::printf("  %-10s  csv %6.2f s %5.0f MB   pdf %6.2f s %5.0f MB   %5.1fx CSV  "
                    "(goal 8x CSV and 1 GB: %s)\n",
                    b.name.toLocal8Bit().constData(), b.csv.seconds,
                    static_cast<double>(b.csv.peakKb) / 1024.0, b.pdf.seconds, peakMb, ratio,
                    ratio <= 8 && peakMb <= 1024 ? "met" : "NOT met");
    }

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

    std::printf("\nInside one process: %d rows, %d pages, %lld bytes of PDF\n", rows, pages,
                static_cast<long long>(QFileInfo(pdf).size()));
    std::printf("  run to the result            %8.0f ms\n", runMs);
    std::printf("  working copy yy written      %8.0f ms\n", copyMs);
    std::printf("  yy written and read back     %8.0f ms (as the report takes it)\n", readMs);
    std::printf("  report cells                 %8.0f ms\n", cellsMs);
    std::printf("  layout alone                 %8.0f ms\n", layoutMs);
    std::printf("  PDF (layout, pages, file)    %8.0f ms\n", pdfMs);
    return 0;
}
