// Times the formatted sheet, the plain sheet and the Word table of the broadest sample template
// on a 1,000,000-policy sample against writing the same rows as CSV, and prints the times and
// their ratios to the CSV.

#include "listings/csv_export.h"
#include "listings/listing_files.h"
#include "listings/output_delivery.h"
#include "listings/run.h"
#include "listings/szablon.h"
#include "platform/core/safe_file.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/bench_sample.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Ends the process with status 1, so callers such as broadestTemplate need no path of their own
// for going on after it.
void fail(const QString& why) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

// The template of the sample with the most listed fields.
listings::TemplateRow broadestTemplate(const QString& programDir) {
    // The comparison is strict, so the earliest row wins a tie: with 5, 9 and 9 fields the second
    // row is returned.
    listings::Szablon szablon(programDir);
    // Empty until the first row is seen, which lets even a template with no fields be chosen when
    // it is the only one.
    std::optional<listings::TemplateRow> best;
    for (const auto& row : szablon.rows())
        if (!best || row.definition.dd.size() > best->definition.dd.size())
            best = row;
    if (!best)
        fail(QStringLiteral("the sample has no listing template"));
    return *best;
}

// Nanoseconds are divided by 1e6 to keep the fraction of a millisecond: 2,500,000 ns gives 2.5.
double msOf(const std::function<void()>& step) {
    QElapsedTimer t;
    t.start();
    step();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// QFileInfo gives 0 for a file that does not exist, so an output that was not written shows as 0
// bytes.
qint64 sizeOf(const QString& path) {
    return QFileInfo(path).size();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString data = args.size() > 1 ? args[1] : QStringLiteral(DEFAULT_BENCH_DATA);
    // The sample has to be in place before the templates and the state are loaded from its folder
    // below.
    if (!bench::ensureMillionSample(QStringLiteral(SAMPLE_DATA_TOOL), data))
        fail(QStringLiteral("sample-data failed"));
    data::Program program;
    // filePath returns the folder without a closing separator, so one is added here.
    program.mypath = QDir(data).filePath(QStringLiteral("program")) + QLatin1Char('/');
    program.xdane = data;

    const listings::TemplateRow chosen = broadestTemplate(program.mypath);
    listings::ListingState state(
        listings::DaneEx::load(program.mypath, program.environment->sharedCollation()));
    state.pickTemplate(chosen);

    // The folder and the files in it are removed when this goes out of scope, so their sizes are
    // read before main returns.
    QTemporaryDir out;
    ui::ScriptedDialogs dialogs;
    struct Timing {
        const char* what;
        QString file;
        double ms = 0;
    };
    std::vector<Timing> timings;
    QElapsedTimer run;
    run.start();
    double runMs = 0;
    int rows = 0;
    int columns = 0;
    const auto status = listings::run(state, program, dialogs, [&](listings::ListingState& s) {
        // Taken first in the callback, so the time to the result holds none of the writing that
        // follows.
        runMs = static_cast<double>(run.nsecsElapsed()) / 1e6;
        // Built outside msOf, so its cost is charged to none of the files.
        const listings::ListingData listing = listings::listingOf(s);
        rows = static_cast<int>(listing.result.visibleRows().size());
        columns = listing.result.columnCount();
        Timing csv{"CSV", out.filePath(QStringLiteral("zestawienie.csv"))};
        // Covers both making the CSV text and writing it to disk.
        csv.ms = msOf([&] {
            core::writeFileSafely(csv.file,
                                  listings::listingCsv(*s.lastRun().result, s.lastRun().szkielet));
        });
        // The CSV must go in first: the ratios below take timings.front() as their base.
        timings.push_back(csv);
        const struct {
            const char* what;
            listings::OutputKind kind;
            const char* name;
        } files[] = {{"formatted sheet", listings::OutputKind::FormattedSheet, "formatted.xlsx"},
                     {"plain sheet", listings::OutputKind::PlainSheet, "zeszyt1.xlsx"},
                     {"Word table", listings::OutputKind::WordTable, "zestawienie.docx"}};
        for (const auto& f : files) {
            Timing t{f.what, out.filePath(QString::fromLatin1(f.name))};
            t.ms = msOf([&] { listings::writeListingFile(f.kind, listing, t.file, dialogs); });
            timings.push_back(t);
        }
    });
    // Checked before timings is used, as front() on an empty vector is undefined.
    if (status != listings::RunStatus::Done)
        fail(QStringLiteral("the listing did not run"));

    std::printf("Template: %s (%d columns, %d rows)\nData: %s\nRun to the result: %.1f ms\n\n",
                chosen.tytul.trimmed().toLocal8Bit().constData(), columns, rows,
                data.toLocal8Bit().constData(), runMs);
    const double csvMs = timings.front().ms;
    // With a CSV of 200 ms, a sheet of 900 ms prints 4.5 x CSV; the CSV's own line prints 1.0.
    for (const Timing& t : timings)
        std::printf("  %-16s %9.1f ms  %7.1f x CSV  %10lld bytes\n", t.what, t.ms, t.ms / csvMs,
                    static_cast<long long>(sizeOf(t.file)));
    return 0;
}
