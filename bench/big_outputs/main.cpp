// The big outputs of the listings on samples of growing size, each run as ridarud-cli as a
// user runs it (a whole process, best of N, wall time and peak memory): the CSV (the
// yardstick), both sheets, the Word table, the printed report and the mail merge, next to
// their floors (libxlsxwriter's constant_memory writing the same cells from memory, zip
// putting the same Word parts together) and their peers (openpyxl in write-only mode,
// LibreOffice headless), then the listing of every client, policy and instalment field with
// and without alike instalments. Figures and goals are printed, never checked.

#include "floors_peers.h"
#include "listing_facts.h"
#include "measured.h"
#include "support/all_fields_template.h"
#include "support/bench_sample.h"
#include "support/scratch_data.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

using bigoutputs::Measured;

// These names are passed to the program as they stand and are the keys of the result maps. Their
// order is the order of the runs and of the printed rows, with csv first because the others are
// measured against it.
const QStringList kOutputs = {QStringLiteral("csv"),         QStringLiteral("xlsx"),
                              QStringLiteral("xlsx-prosty"), QStringLiteral("docx"),
                              QStringLiteral("pdf"),         QStringLiteral("korespondencja")};
// The two broad listings, and one that a Word document takes on the 1,000,000-policy sample.
const QStringList kDefaultTemplates = {QStringLiteral("Klienci z Krakowa"),
                                       QStringLiteral("Raty nieopłacone"),
                                       QStringLiteral("Polisy OC 2024")};
constexpr double kTimesCsvGoal = 8.0;
// In kilobytes, the unit of the measured peak: 1,048,576 KB.
constexpr long kMemoryGoalKb = 1024L * 1024L;
// The most the all-fields listing may slow down when the sample has alike instalments, as a
// multiple of the run without them.
constexpr double kAlikeGoal = 1.3;
// Samples from this size are made and run only with enough of the disk free.
constexpr qint64 kLargeSample = 2000000;

// Ends the whole benchmark, not one case. Being noreturn, it lets callers go on after it as if the
// check had passed, as `value` in the option parser does.
[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

// The width is counted in characters before the text becomes bytes, so a Polish letter that takes
// two bytes does not shift the column, as a printf width would. Longer text is not cut.
QByteArray padded(const QString& s, int width) {
    return s.leftJustified(width).toLocal8Bit();
}

QByteArray right(const QString& s, int width) {
    return s.rightJustified(width).toLocal8Bit();
}

QString number(double d, int decimals = 2) {
    return QString::number(d, 'f', decimals);
}

QString grouped(std::int64_t n) {
    QString digits = QString::number(n);
    // Commas go in from the right: 1234567 becomes 1234,567 and then 1,234,567. For a negative
    // number the loop stops at 1, so -123456 becomes -123,456 without a comma behind the sign.
    for (qsizetype at = digits.size() - 3; at > (n < 0 ? 1 : 0); at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// The label is also the name of the sample's folder, so different sizes must not share one:
// 4000000 gives 4m, 100000 gives 100k, 1500000 gives 1500k and 1234 stays 1234.
QString sizeLabel(qint64 n) {
    if (n % 1000000 == 0)
        return QString::number(n / 1000000) + QLatin1Char('m');
    if (n % 1000 == 0)
        return QString::number(n / 1000) + QLatin1Char('k');
    return QString::number(n);
}

QString extensionOf(const QString& output) {
    if (output == QLatin1String("csv") || output == QLatin1String("pdf") ||
        output == QLatin1String("docx"))
        return output;
    // The mail merge ends in a Word file, and both sheets are workbooks. Names with the same
    // extension stay apart because the file name also holds the output's name.
    return output == QLatin1String("korespondencja") ? QStringLiteral("docx")
                                                     : QStringLiteral("xlsx");
}

struct Settings {
    int runs = 2;
    int peerRuns = -1; // -1: as runs
    // Policies per sample, run in this order. Growing sizes matter: the memory forecast scales
    // from the samples already run, and the summary compares the first with the last.
    std::vector<qint64> sizes = {100000, 1000000, 4000000};
    QString dataRoot = QStringLiteral(DEFAULT_BENCH_ROOT);
    QStringList templates = kDefaultTemplates;
    QByteArray cli = RIDARUD_CLI;
    bool peers = true;
    bool allFields = true;
    bool keep = false;
    // In units of 10^9 bytes; looked at only for samples of kLargeSample policies or more.
    double minFreeGb = 25;
};

QString usage() {
    return QStringLiteral(
        "big_outputs_bench [--runs N] [--peer-runs N] [--sizes N,N,...] [--data-root DIR]\n"
        "                  [--szablon NAME]... [--cli RIDARUD-CLI] [--no-peers] [--no-all-fields]\n"
        "                  [--min-free-gb G] [--keep]\n");
}

// Later options win over earlier ones, except that --szablon adds up. An unknown option, a missing
// value or a bad size ends the program with a message.
Settings parse(QStringList args) {
    Settings s;
    bool ownTemplates = false;
    // Moves the caller's index on to the value, so the loop's own step then passes over it.
    auto value = [&](qsizetype& i) {
        if (i + 1 >= args.size())
            fail(QStringLiteral("%1 needs a value\n%2").arg(args[i], usage()));
        return args[++i];
    };
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // toInt gives 0 for text that is not a number, so "--runs abc" and "--runs 0" both mean
        // one run.
        if (a == QLatin1String("--runs"))
            s.runs = std::max(1, value(i).toInt());
        else if (a == QLatin1String("--peer-runs"))
            s.peerRuns = std::max(1, value(i).toInt());
        else if (a == QLatin1String("--sizes")) {
            // The list given replaces the default sizes. Empty parts are dropped, so "1000,,5000"
            // is two samples.
            s.sizes.clear();
            for (const QString& n : value(i).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const qint64 policies = n.trimmed().toLongLong(&ok);
                if (!ok || policies < 1)
                    fail(QStringLiteral("not a number of policies: %1").arg(n));
                s.sizes.push_back(policies);
            }
        } else if (a == QLatin1String("--data-root"))
            s.dataRoot = value(i);
        else if (a == QLatin1String("--szablon")) {
            // Only the first --szablon clears the default templates; the next ones are added to
            // it.
            if (!ownTemplates)
                s.templates.clear();
            ownTemplates = true;
            s.templates.append(value(i));
        } else if (a == QLatin1String("--cli"))
            s.cli = QFile::encodeName(value(i));
        else if (a == QLatin1String("--no-peers"))
            s.peers = false;
        else if (a == QLatin1String("--no-all-fields"))
            s.allFields = false;
        else if (a == QLatin1String("--min-free-gb"))
            s.minFreeGb = value(i).toDouble();
        else if (a == QLatin1String("--keep"))
            s.keep = true;
        else
            fail(QStringLiteral("unknown option %1\n%2").arg(a, usage()));
    }
    // Settled after the loop because --runs may stand after other options. A negative value can
    // only mean that --peer-runs was not given, since a given one is raised to at least 1.
    if (s.peerRuns < 0)
        s.peerRuns = s.runs;
    return s;
}

// What one listing gave on one sample. When the template is missing, the maps stay empty and
// `rows` stays -1, so a reader must check one of them before looking up an output.
struct ListingResult {
    QString title;
    // Stays -1 when the CSV run was not done, since the rows are counted in its file.
    std::int64_t rows = -1;
    int columns = 0;
    std::map<QString, Measured> outputs;
    std::map<QString, Measured> floors; // by the output they are the floor of
    Measured openpyxl, officeXlsx, officePdf;
};

// One run of the listing with every field. The pairs are counted even when the run fails, while
// `rows` then stays -1.
struct AllFields {
    Measured run;
    std::int64_t rows = -1;
    std::int64_t alikePairs = -1;
};

struct SampleResult {
    qint64 policies = 0;
    QString label;
    QString load;
    std::vector<ListingResult> listings;
    // `alike` is left empty for samples of kLargeSample policies or more, and both are empty with
    // --no-all-fields.
    std::optional<AllFields> plain, alike;
};

// Runs the samples one after another and keeps their results. The results serve twice: during the
// run as the history that decides whether a larger case would need too much memory, and at the end
// as the source of the summary. Failed cases are added up on the way and decide the exit status.
class Bench {
public:
    // Only the tools' paths are set here; LibreOffice's profile folder is set when the first
    // sample that needs it runs.
    explicit Bench(Settings settings) : s_(std::move(settings)) {
        helpers_.xlsxFloor = XLSX_FLOOR;
        helpers_.python = TALVEN_PYTHON;
        helpers_.peerScript = PEER_OPENPYXL;
        bigoutputs::findOnPath(helpers_);
    }

    int run();

private:
    void runSample(qint64 policies);
    ListingResult runListing(const QString& data, const QString& work, const QString& title,
                             int index);
    Measured runOutput(const QString& data, const QString& title, const QString& output,
                       const QString& file, const QString& work);
    std::optional<AllFields> runAllFields(const QString& sampleFolder, const QString& work,
                                          const QString& what);
    void printListing(const ListingResult& l) const;
    void printSummary() const;
    void printAllFields() const;

    // Why a case is skipped: its peak memory, scaled from the same case on the last smaller
    // sample by the rows, would pass half of the memory the system has available.
    QString tooBig(const QString& title, std::int64_t rows,
                   const std::function<const Measured*(const ListingResult&)>& pick) const;
    const ListingResult* earlier(const QString& title) const;

    Settings s_;
    bigoutputs::Helpers helpers_;
    // Once true it holds for the samples that follow, as they share one profile. While it is
    // false, each sample that is run tries again.
    bool officeWarm_ = false;
    // A sample is appended only when all of it has run, so the one in progress is not part of the
    // history. Appending may move the elements, so pointers into them must not be kept across it.
    std::vector<SampleResult> samples_;
    int failures_ = 0;
};

int Bench::run() {
    QDir().mkpath(s_.dataRoot);
    std::printf("Big outputs of the listings, %s, %d cores, load average %s\n",
                QDateTime::currentDateTime().toString(Qt::ISODate).toLocal8Bit().constData(),
                QThread::idealThreadCount(), bigoutputs::loadAverage().toLocal8Bit().constData());
    std::printf("ridarud-cli: %s; ours best of %d, peers and floors best of %d\n",
                s_.cli.constData(), s_.runs, s_.peerRuns);
    std::printf("Floors: the sheets' is libxlsxwriter in constant_memory mode writing the "
                "listing's cells from memory\n(the CSV read first, the writing alone timed); the "
                "Word table's and the merge's is zip (level 6) putting\nthe parts of the file we "
                "wrote back together. The printed report has no floor. Goals: every output\n"
                "within %.0f times the CSV run and 1 GB; the merge's memory bounded whatever "
                "the count.\n",
                kTimesCsvGoal);
    // The samples run in the order given, and each one can lean on those before it.
    for (qint64 policies : s_.sizes)
        runSample(policies);
    printSummary();
    if (s_.allFields)
        printAllFields();
    std::printf("\nLoad average at the end: %s\n",
                bigoutputs::loadAverage().toLocal8Bit().constData());
    if (failures_ > 0)
        std::printf("%d case(s) failed: see above.\n", failures_);
    // Only failed cases give status 1; a missed goal, a refused case or a skipped one does not.
    return failures_ > 0 ? 1 : 0;
}

// Makes or finds the sample, prepares scratch data from it, runs the listings and then the
// all-fields runs. The result is stored last, so a sample that is skipped leaves no trace in the
// summary.
void Bench::runSample(qint64 policies) {
    SampleResult sample;
    sample.policies = policies;
    sample.label = sizeLabel(policies);
    const QString folder = QDir(s_.dataRoot).filePath(sample.label);
    std::printf("\n=== Sample of %s policies (%s)\n", grouped(policies).toLocal8Bit().constData(),
                folder.toLocal8Bit().constData());
    const double freeGb = static_cast<double>(bigoutputs::freeDisk(s_.dataRoot)) / 1e9;
    // Checked before the sample is made, so nothing is written to a disk that is too full. With 20
    // GB free and the default limit, 4,000,000 policies are skipped while 1,000,000 go on.
    if (policies >= kLargeSample && freeGb < s_.minFreeGb) {
        std::printf("Skipped: %.1f GB free on the disk of %s, under the %.0f GB this sample, its "
                    "outputs and its largest listing need (--min-free-gb).\n",
                    freeGb, s_.dataRoot.toLocal8Bit().constData(), s_.minFreeGb);
        return;
    }
    if (!bench::ensureSample(QStringLiteral(SAMPLE_DATA_TOOL), folder, policies))
        fail(QStringLiteral("sample-data failed for %1").arg(folder));
    sample.load = bigoutputs::loadAverage();
    std::printf("Load average %s\n", sample.load.toLocal8Bit().constData());
    // Output that goes to a file or a pipe is buffered; flushing shows the progress before the
    // long runs begin.
    std::fflush(stdout);

    // Placed under the data root, so the outputs land on the disk whose free space was looked at
    // above.
    QTemporaryDir scratch(QDir(s_.dataRoot).filePath(QStringLiteral("scratch-XXXXXX")));
    if (!scratch.isValid())
        fail(QStringLiteral("cannot make a scratch folder in %1").arg(s_.dataRoot));
    scratch.setAutoRemove(!s_.keep);
    if (s_.keep)
        std::printf("Scratch folder: %s\n", scratch.path().toLocal8Bit().constData());
    // The runs use this scratch data and not the sample's folder, because a template is added to
    // its program folder further down.
    const QString data = scratch.filePath(QStringLiteral("dane"));
    QDir().mkpath(data);
    if (QString why; !bench::makeScratchData(folder, data, why))
        fail(why);
    // Done before any LibreOffice peer is timed, since making the profile would otherwise be
    // counted in the first run.
    if (s_.peers && !helpers_.soffice.isEmpty() && !officeWarm_) {
        helpers_.profile = QDir(s_.dataRoot).filePath(QStringLiteral("libreoffice-profile"));
        officeWarm_ = bigoutputs::warmLibreOffice(helpers_, scratch.path());
        if (!officeWarm_)
            std::printf("LibreOffice did not start: its peers are left out.\n");
    }
    // The index becomes part of the output files' names, which keeps the listings apart without
    // using their titles as file names.
    for (int i = 0; i < s_.templates.size(); ++i)
        sample.listings.push_back(runListing(data, scratch.path(), s_.templates[i], i));

    // The template is added once the sample's other listings are done, and must be there before
    // the run that asks for it by name.
    if (s_.allFields) {
        bench::addAllFieldsTemplate(QDir(data).filePath(QStringLiteral("program")) +
                                    QLatin1Char('/'));
        std::printf("\n  %s\n", bench::kAllFields.toLocal8Bit().constData());
        sample.plain = runAllFields(data, scratch.path(), QStringLiteral("as sampled"));
        // One alike package for every thousand policies, and at least one: 100,000 policies get
        // 100 packages, 500 policies get 1.
        if (policies < kLargeSample) {
            // The same sample with alike instalments: the rows that must be compared whole.
            const qint64 alike = std::max<qint64>(1, policies / 1000);
            // A folder of its own, such as 100k-alike, so that the sample with alike instalments
            // does not take the place of the plain one.
            const QString alikeFolder =
                QDir(s_.dataRoot).filePath(sample.label + QStringLiteral("-alike"));
            if (!bench::ensureSample(
                    QStringLiteral(SAMPLE_DATA_TOOL), alikeFolder, policies,
                    {QStringLiteral("--alike-instalments"), QString::number(alike)}))
                fail(QStringLiteral("sample-data failed for %1").arg(alikeFolder));
            const QString alikeData = scratch.filePath(QStringLiteral("dane-alike"));
            QDir().mkpath(alikeData);
            if (QString why; !bench::makeScratchData(alikeFolder, alikeData, why))
                fail(why);
            bench::addAllFieldsTemplate(QDir(alikeData).filePath(QStringLiteral("program")) +
                                        QLatin1Char('/'));
            sample.alike = runAllFields(
                alikeData, scratch.path(),
                QStringLiteral("with %1 alike packages (sample-data --alike-instalments %1)")
                    .arg(alike));
        }
    }
    samples_.push_back(std::move(sample));
}

// Searches from the newest sample back and takes the first with rows for this title. A listing
// that failed or came out empty is passed over, as nothing can be scaled from zero rows.
const ListingResult* Bench::earlier(const QString& title) const {
    for (auto s = samples_.rbegin(); s != samples_.rend(); ++s) {
        for (const ListingResult& l : s->listings) {
            if (l.title == title && l.rows > 0)
                return &l;
        }
    }
    return nullptr;
}

// `pick` chooses the measurement within the earlier listing, so outputs and peers share this
// forecast. An empty result means that the case should run.
QString Bench::tooBig(const QString& title, std::int64_t rows,
                      const std::function<const Measured*(const ListingResult&)>& pick) const {
    const ListingResult* before = earlier(title);
    const Measured* m = before ? pick(*before) : nullptr;
    // Without a finished earlier run there is nothing to scale. A listing no larger than the
    // earlier one is simply run, and so is one whose count is -1.
    if (!m || !m->done() || rows <= before->rows)
        return {};
    // Memory is taken to grow in step with the rows: 1,000,000 KB at 100,000 rows makes about 10.2
    // GB at 1,000,000. With 16 GB available the half is 8 GB, and the case is skipped.
    const double expected = static_cast<double>(m->peakKb) * 1024.0 * static_cast<double>(rows) /
                            static_cast<double>(before->rows);
    const auto available = static_cast<double>(bigoutputs::availableMemory());
    // A figure of 0 or less gives nothing to compare with, so the case runs.
    if (available <= 0 || expected <= available / 2)
        return {};
    return QStringLiteral("skipped: about %1 GB expected (%2 MB for %3 rows before), over half "
                          "of the %4 GB available")
        .arg(number(expected / 1e9, 1), number(m->peakMb(), 0), grouped(before->rows),
             number(available / 1e9, 1));
}

// Builds the command for one output and has it timed. The mail merge takes the same command with a
// main document added, and needs that document ready before it starts.
Measured Bench::runOutput(const QString& data, const QString& title, const QString& output,
                          const QString& file, const QString& work) {
    std::vector<QByteArray> command = {
        s_.cli,
        "--program",
        QFile::encodeName(QDir(data).filePath(QStringLiteral("program"))),
        "--dane",
        QFile::encodeName(data),
        "--szablon",
        title.toUtf8(),
        "--wyjscie",
        output.toUtf8(),
        "--plik",
        QFile::encodeName(file)};
    // Removing the old file first means that the check after the run can only find what that run
    // wrote.
    std::function<void()> before = [file] { QFile::remove(file); };
    if (output == QLatin1String("korespondencja")) {
        // The main document, made anew before each run: the merge connects it to yy.csv.
        const QString letterDir = QDir(work).filePath(QStringLiteral("letter"));
        QDir().mkpath(letterDir);
        const QString letter = QDir(letterDir).filePath(QStringLiteral("list.docx"));
        // The letter's merge fields are made from the template's columns, so an unknown template
        // fails here, before anything is run.
        const auto columns =
            bigoutputs::templateColumns(QDir(data).filePath(QStringLiteral("program")), title);
        if (!columns)
            return Measured::failed(QStringLiteral("no template %1").arg(title));
        command.push_back("--dokument");
        command.push_back(QFile::encodeName(letter));
        // The columns are copied into the step because the local variable is gone by the time
        // bestOf calls it. The letter is written in this step and not as part of the command being
        // timed.
        before = [file, letter, cols = *columns] {
            QFile::remove(file);
            bigoutputs::writeFormLetter(cols, letter);
        };
    }
    // The last argument is the check: an empty string means the file is there and not empty, any
    // other text says what is wrong.
    return bigoutputs::bestOf(
        command, s_.runs, {}, QDir(work).filePath(QStringLiteral("ridarud-cli.err")), before,
        [file] {
            return QFileInfo(file).size() > 0 ? QString() : QStringLiteral("no file %1").arg(file);
        });
}

// Runs one template in a fixed order: the CSV, the other outputs, the floors, then the peers. The
// later steps need the CSV's row count and file, and the Word floors need the files our runs
// wrote. Failures are counted once all has run, then the table is printed and the files are
// removed.
ListingResult Bench::runListing(const QString& data, const QString& work, const QString& title,
                                int index) {
    ListingResult l;
    l.title = title;
    const auto columns =
        bigoutputs::templateColumns(QDir(data).filePath(QStringLiteral("program")), title);
    // A missing template counts as one failed case, and the sample goes on with the next listing.
    if (!columns) {
        std::printf("\n  \"%s\": no such template in the sample\n",
                    title.toLocal8Bit().constData());
        ++failures_;
        return l;
    }
    l.columns = static_cast<int>(columns->descriptions.size());
    const QString out = QDir(work).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // Index, output and extension make the name: 0-csv.csv, 1-korespondencja.docx.
    auto fileOf = [&](const QString& output) {
        return QDir(out).filePath(
            QStringLiteral("%1-%2.%3").arg(index).arg(output, extensionOf(output)));
    };
    const QString csv = fileOf(QStringLiteral("csv"));
    l.outputs[QStringLiteral("csv")] = runOutput(data, title, QStringLiteral("csv"), csv, work);
    // The rows are counted from the file just written; -1 marks that there is no CSV to build on,
    // which also leaves out the sheet floor and the peers.
    l.rows = l.outputs[QStringLiteral("csv")].done() ? bigoutputs::csvRows(csv) : -1;
    for (const QString& output : kOutputs) {
        if (output == QLatin1String("csv"))
            continue;
        // An output is compared with its own earlier run, as each has its own use of memory. A
        // null pointer says there was none, and the output then runs.
        const QString skip = tooBig(title, l.rows, [&](const ListingResult& e) -> const Measured* {
            const auto it = e.outputs.find(output);
            return it == e.outputs.end() ? nullptr : &it->second;
        });
        l.outputs[output] = skip.isEmpty() ? runOutput(data, title, output, fileOf(output), work)
                                           : Measured::skipped(skip);
    }

    // Floors.
    if (l.rows >= 0) {
        const Measured sheet =
            bigoutputs::sheetFloor(helpers_, csv, l.rows, columns->types,
                                   QDir(out).filePath(QStringLiteral("floor.xlsx")), s_.peerRuns);
        // Both sheets hold the same cells, so one measurement is the floor of the two.
        l.floors[QStringLiteral("xlsx")] = sheet;
        l.floors[QStringLiteral("xlsx-prosty")] = sheet;
        QFile::remove(QDir(out).filePath(QStringLiteral("floor.xlsx")));
    }
    for (const QString& word : {QStringLiteral("docx"), QStringLiteral("korespondencja")}) {
        // The floor zips the parts of the file our run wrote, so it needs that run to have
        // finished.
        if (l.outputs[word].done())
            l.floors[word] = bigoutputs::zipFloor(helpers_, fileOf(word), out, s_.peerRuns);
    }

    // Peers.
    if (s_.peers && l.rows >= 0) {
        // The pointer to a member names which peer to look at in the earlier listing, so one
        // helper serves all three.
        auto peerSkip = [&](Measured ListingResult::*member) {
            return tooBig(title, l.rows, [member](const ListingResult& e) { return &(e.*member); });
        };
        const QString py = peerSkip(&ListingResult::openpyxl);
        l.openpyxl = py.isEmpty()
                         ? bigoutputs::openpyxlPeer(
                               helpers_, csv, columns->types,
                               QDir(out).filePath(QStringLiteral("openpyxl.xlsx")), s_.peerRuns)
                         : Measured::skipped(py);
        // The workbook and the PDF are separate cases with separate forecasts: one may be skipped
        // for its memory while the other runs.
        if (officeWarm_) {
            const QString x = peerSkip(&ListingResult::officeXlsx);
            l.officeXlsx = x.isEmpty()
                               ? bigoutputs::libreOfficePeer(
                                     helpers_, csv, QStringLiteral("xlsx"),
                                     QDir(work).filePath(QStringLiteral("office")), s_.peerRuns)
                               : Measured::skipped(x);
            const QString p = peerSkip(&ListingResult::officePdf);
            l.officePdf = p.isEmpty()
                              ? bigoutputs::libreOfficePeer(
                                    helpers_, csv, QStringLiteral("pdf"),
                                    QDir(work).filePath(QStringLiteral("office")), s_.peerRuns)
                              : Measured::skipped(p);
        } else {
            // Tells a LibreOffice that was not found from one that was found but did not get
            // through its first conversion.
            const QString why = helpers_.soffice.isEmpty()
                                    ? QStringLiteral("soffice missing (LibreOffice not installed)")
                                    : QStringLiteral("LibreOffice did not start");
            l.officeXlsx = Measured::skipped(why);
            l.officePdf = Measured::skipped(why);
        }
    }
    for (const auto& [what, m] : l.outputs)
        failures_ += m.state == Measured::State::Failed ? 1 : 0;
    // The floor of xlsx-prosty is the same measurement as that of xlsx; counting it too would make
    // two failures of one.
    for (const auto& [what, m] : l.floors)
        failures_ +=
            m.state == Measured::State::Failed && what != QLatin1String("xlsx-prosty") ? 1 : 0;
    for (const Measured* m : {&l.openpyxl, &l.officeXlsx, &l.officePdf})
        failures_ += m->state == Measured::State::Failed ? 1 : 0;
    printListing(l);
    // Removed after each listing, so that the large files do not pile up on the disk until the
    // sample ends.
    if (!s_.keep) {
        QDir(out).removeRecursively();
        QDir(QDir(work).filePath(QStringLiteral("office"))).removeRecursively();
    }
    return l;
}

// The text printed in place of figures; a finished run gives an empty one.
QString stateNote(const Measured& m) {
    switch (m.state) {
    case Measured::State::NotRun:
        return QStringLiteral("not run");
    case Measured::State::Refused:
        return QStringLiteral("refused: ") + m.note;
    case Measured::State::Skipped:
        // The memory forecast already begins its text with "skipped", while other reasons, such as
        // a missing zip, do not; the prefix is added only to those.
        return m.note.startsWith(QLatin1String("skipped")) ? m.note
                                                           : QStringLiteral("skipped: ") + m.note;
    case Measured::State::Failed:
        return QStringLiteral("FAILED: ") + m.note;
    case Measured::State::Done:
        break;
    }
    return {};
}

// Judges time and memory separately and gives no verdict unless both runs finished. With a CSV of
// 2 s, an output of 15 s is 7.5 times and meets the goal, while 17 s is 8.5 times and does not.
QString goalOf(const Measured& m, const Measured& csv) {
    if (!m.done() || !csv.done())
        return {};
    const double times = m.seconds / csv.seconds;
    return QStringLiteral("%1x CSV %2, 1 GB %3")
        .arg(number(kTimesCsvGoal, 0),
             times <= kTimesCsvGoal ? QStringLiteral("met") : QStringLiteral("NOT met"),
             m.peakKb <= kMemoryGoalKb ? QStringLiteral("met") : QStringLiteral("NOT met"));
}

// Expects a result whose outputs are all filled in, finished or not: a listing without a template
// returns before this is called.
void Bench::printListing(const ListingResult& l) const {
    std::printf("\n  \"%s\": %s rows, %d columns\n", l.title.toLocal8Bit().constData(),
                grouped(l.rows).toLocal8Bit().constData(), l.columns);
    std::printf("    %s %s %s %s %s %s %s  %s\n", padded(QStringLiteral("output"), 15).constData(),
                right(QStringLiteral("time s"), 8).constData(),
                right(QStringLiteral("x CSV"), 7).constData(),
                right(QStringLiteral("floor s"), 8).constData(),
                right(QStringLiteral("x floor"), 8).constData(),
                right(QStringLiteral("peak MB"), 8).constData(),
                right(QStringLiteral("s/100k rows"), 11).constData(), "goal");
    const Measured& csv = l.outputs.at(QStringLiteral("csv"));
    for (const QString& output : kOutputs) {
        const auto it = l.outputs.find(output);
        if (it == l.outputs.end())
            continue;
        const Measured& m = it->second;
        // A case without figures gets its state in their place and does not disturb the other
        // rows.
        if (!m.done()) {
            std::printf("    %s %s\n", padded(output, 15).constData(),
                        stateNote(m).toLocal8Bit().constData());
            continue;
        }
        const auto floor = l.floors.find(output);
        // A floor may be in the map and still be skipped or failed; then a dash is printed and no
        // ratio is worked out.
        const bool hasFloor = floor != l.floors.end() && floor->second.done();
        // The seconds per 100,000 rows make listings of different length comparable: 3 s for
        // 250,000 rows is 1.200. The goal is left blank for the CSV, which is the yardstick
        // itself.
        std::printf(
            "    %s %s %s %s %s %s %s  %s\n", padded(output, 15).constData(),
            right(number(m.seconds), 8).constData(),
            right(csv.done() ? number(m.seconds / csv.seconds) : QString(), 7).constData(),
            right(hasFloor ? number(floor->second.seconds) : QStringLiteral("-"), 8).constData(),
            right(hasFloor ? number(m.seconds / floor->second.seconds) : QString(), 8).constData(),
            right(number(m.peakMb(), 0), 8).constData(),
            right(l.rows > 0 ? number(m.seconds * 1e5 / static_cast<double>(l.rows), 3) : QString(),
                  11)
                .constData(),
            (output == QLatin1String("csv") ? QString() : goalOf(m, csv))
                .toLocal8Bit()
                .constData());
    }
    // Says why a floor has no figure, or what limits one that has, such as a sheet that could not
    // hold all the rows. The floor shared by both sheets is reported once.
    for (const auto& [output, f] : l.floors) {
        if (output == QLatin1String("xlsx-prosty"))
            continue;
        if (!f.done() || !f.note.isEmpty())
            std::printf("    floor of %s: %s\n", output.toLocal8Bit().constData(),
                        (f.done() ? f.note : stateNote(f)).toLocal8Bit().constData());
    }
    if (!s_.peers)
        return;
    std::printf("    %s %s %s  %s\n", padded(QStringLiteral("peer"), 38).constData(),
                right(QStringLiteral("time s"), 8).constData(),
                right(QStringLiteral("peak MB"), 8).constData(), "ours / peer");
    // The pointers lead into the listing being printed, so these entries are good only within this
    // call. `ours` names the outputs set against the peer.
    struct Peer {
        const char* what;
        const Measured* m;
        QStringList ours;
    };
    const Peer peers[] = {
        {"openpyxl write-only, CSV to xlsx",
         &l.openpyxl,
         {QStringLiteral("xlsx"), QStringLiteral("xlsx-prosty")}},
        {"LibreOffice headless, CSV to xlsx",
         &l.officeXlsx,
         {QStringLiteral("xlsx"), QStringLiteral("xlsx-prosty")}},
        {"LibreOffice headless, CSV to pdf", &l.officePdf, {QStringLiteral("pdf")}},
    };
    for (const Peer& p : peers) {
        if (!p.m->done()) {
            std::printf("    %s %s\n", padded(QString::fromLatin1(p.what), 38).constData(),
                        stateNote(*p.m).toLocal8Bit().constData());
            continue;
        }
        QStringList ratios;
        // Below 1 ours was faster: 5 s against a peer's 10 s prints 0.50. Outputs that did not
        // finish are left out of the list.
        for (const QString& o : p.ours) {
            const Measured& m = l.outputs.at(o);
            if (m.done())
                ratios.append(o + QLatin1Char(' ') + number(m.seconds / p.m->seconds));
        }
        std::printf("    %s %s %s  %s\n", padded(QString::fromLatin1(p.what), 38).constData(),
                    right(number(p.m->seconds), 8).constData(),
                    right(number(p.m->peakMb(), 0), 8).constData(),
                    ratios.join(QStringLiteral(", ")).toLocal8Bit().constData());
    }
    std::fflush(stdout);
}

std::optional<AllFields> Bench::runAllFields(const QString& data, const QString& work,
                                             const QString& what) {
    AllFields a;
    const QString csv = QDir(work).filePath(QStringLiteral("all-fields.csv"));
    // Counted before the run and outside its time, so that the scan does not weigh on the figure.
    a.alikePairs = bigoutputs::alikeInstalmentPairs(data);
    a.run = runOutput(data, bench::kAllFields, QStringLiteral("csv"), csv, work);
    if (a.run.done())
        a.rows = bigoutputs::csvRows(csv);
    else
        ++failures_;
    // Both runs of a sample use this name, and the file of a listing with every field is large, so
    // it goes as soon as its rows are counted.
    QFile::remove(csv);
    std::printf("    %s: %s alike instalment pairs, ", what.toLocal8Bit().constData(),
                grouped(a.alikePairs).toLocal8Bit().constData());
    if (a.run.done())
        std::printf("%s rows, %.2f s, %.0f MB peak\n", grouped(a.rows).toLocal8Bit().constData(),
                    a.run.seconds, a.run.peakMb());
    else
        std::printf("%s\n", stateNote(a.run).toLocal8Bit().constData());
    std::fflush(stdout);
    return a;
}

// Works only from the stored results, in three steps: growth from sample to sample, the goals on
// the last sample where each output finished, and whether the merge's memory stays bounded.
void Bench::printSummary() const {
    std::printf("\n=== Growth: seconds per 100,000 rows of the listing, sample by sample\n");
    for (const QString& title : s_.templates) {
        QStringList labels, rows;
        // `found`, `labels` and `rows` are filled together, so the same position in each is the
        // same column of the table.
        std::vector<const ListingResult*> found;
        for (const SampleResult& s : samples_) {
            for (const ListingResult& l : s.listings) {
                if (l.title == title && l.rows > 0) {
                    found.push_back(&l);
                    labels.append(s.label);
                    rows.append(grouped(l.rows));
                }
            }
        }
        if (found.empty())
            continue;
        std::printf("\n  \"%s\"\n    %s", title.toLocal8Bit().constData(),
                    padded(QStringLiteral("output"), 15).constData());
        for (int i = 0; i < labels.size(); ++i)
            std::printf(" %s",
                        right(labels[i] + QStringLiteral(" (") + rows[i] + QLatin1Char(')'), 20)
                            .constData());
        std::printf("  last / first\n");
        for (const QString& output : kOutputs) {
            std::printf("    %s", padded(output, 15).constData());
            std::optional<double> first, last;
            for (const ListingResult* l : found) {
                const Measured& m = l->outputs.at(output);
                // A case without figures still prints a cell of full width, which keeps the later
                // samples under their headings.
                if (!m.done()) {
                    std::printf(" %s", right(m.state == Measured::State::Refused
                                                 ? QStringLiteral("refused")
                                                 : QStringLiteral("-"),
                                             20)
                                           .constData());
                    continue;
                }
                const double per = m.seconds * 1e5 / static_cast<double>(l->rows);
                // value_or keeps the first figure once it is set, while `last` is replaced each
                // time. With 1.2 s and then 1.5 s per 100,000 rows the ratio is 1.25; near 1 the
                // time grows in step with the rows.
                first = first.value_or(per);
                last = per;
                std::printf(" %s", right(number(per, 3), 20).constData());
            }
            // When no sample finished this output there is no ratio, and the cell stays blank.
            std::printf("  %s\n", first && *first > 0
                                      ? number(*last / *first).toLocal8Bit().constData()
                                      : "");
        }
    }

    std::printf("\n=== Goals on the largest sample each output ran on\n");
    for (const QString& title : s_.templates) {
        for (const QString& output : kOutputs) {
            if (output == QLatin1String("csv"))
                continue;
            // The last match in the order of the runs is kept, which is the largest sample when
            // the sizes were given in growing order.
            const ListingResult* last = nullptr;
            QString label;
            for (const SampleResult& s : samples_) {
                for (const ListingResult& l : s.listings) {
                    // The count comes first because a listing without a template has an empty map,
                    // on which at() would throw.
                    if (l.title == title && l.outputs.count(output) &&
                        l.outputs.at(output).done()) {
                        last = &l;
                        label = s.label;
                    }
                }
            }
            if (!last)
                continue;
            const Measured& m = last->outputs.at(output);
            const Measured& csv = last->outputs.at(QStringLiteral("csv"));
            std::printf("  %s %s %s: %.1fx CSV, %.0f MB: %s\n",
                        padded(QLatin1Char('"') + title + QLatin1Char('"'), 20).constData(),
                        padded(output, 15).constData(), padded(label, 5).constData(),
                        m.seconds / csv.seconds, m.peakMb(),
                        goalOf(m, csv).toLocal8Bit().constData());
        }
        // The merge's own memory (over the CSV run's) from the smallest to the largest sample.
        std::vector<std::pair<const ListingResult*, QString>> merges;
        for (const SampleResult& s : samples_) {
            for (const ListingResult& l : s.listings) {
                if (l.title == title && l.outputs.count(QStringLiteral("korespondencja")) &&
                    l.outputs.at(QStringLiteral("korespondencja")).done())
                    merges.emplace_back(&l, s.label);
            }
        }
        // Growth needs two points, so with fewer finished merges the reason is printed and no
        // verdict given.
        if (merges.size() < 2) {
            std::printf("  %s merge's memory bounded: not judged (%s)\n",
                        padded(QLatin1Char('"') + title + QLatin1Char('"'), 20).constData(),
                        merges.empty() ? "no merge ran" : "the merge ran on one sample only");
            continue;
        }
        // The CSV run of the same listing stands for the memory that is not the merge's own. The
        // difference is held at 0 for a merge that peaked below it.
        auto own = [](const ListingResult& l) {
            return std::max(0.0, l.outputs.at(QStringLiteral("korespondencja")).peakMb() -
                                     l.outputs.at(QStringLiteral("csv")).peakMb());
        };
        // The first and last samples in running order are compared. With 100 MB of its own on the
        // first, the merge may use 200 MB on the last; from 0 MB it may still use 50. The whole
        // peak on the last sample must also stay within the memory goal.
        const ListingResult& a = *merges.front().first;
        const ListingResult& b = *merges.back().first;
        // Bounded: at most half as much again (and 50 MB) for ever so many more letters.
        const bool bounded = own(b) <= own(a) * 1.5 + 50 &&
                             b.outputs.at(QStringLiteral("korespondencja")).peakKb <= kMemoryGoalKb;
        std::printf("  %s merge's memory bounded: %s (%.0f MB over the CSV run for %s letters on "
                    "%s, %.0f MB for %s on %s)\n",
                    padded(QLatin1Char('"') + title + QLatin1Char('"'), 20).constData(),
                    bounded ? "met" : "NOT met", own(a), grouped(a.rows).toLocal8Bit().constData(),
                    merges.front().second.toLocal8Bit().constData(), own(b),
                    grouped(b.rows).toLocal8Bit().constData(),
                    merges.back().second.toLocal8Bit().constData());
    }
}

// Sets the two all-fields runs of each sample side by side; a sample whose plain run did not
// finish is left out, as there is nothing to compare with.
void Bench::printAllFields() const {
    std::printf("\n=== %s, as CSV: alike instalments against none\n",
                bench::kAllFields.toLocal8Bit().constData());
    for (const SampleResult& s : samples_) {
        if (!s.plain || !s.plain->run.done())
            continue;
        std::printf("  %s: %s rows in %.2f s (%.3f s per 100k rows), %.0f MB, %s alike pairs",
                    padded(s.label, 5).constData(),
                    grouped(s.plain->rows).toLocal8Bit().constData(), s.plain->run.seconds,
                    s.plain->rows > 0
                        ? s.plain->run.seconds * 1e5 / static_cast<double>(s.plain->rows)
                        : 0.0,
                    s.plain->run.peakMb(), grouped(s.plain->alikePairs).toLocal8Bit().constData());
        // A sample without a finished second run ends its line here with the plain figures alone.
        if (s.alike && s.alike->run.done()) {
            // 12 s against 10 s is 1.20 and meets the goal of 1.3. If the plain sample has alike
            // pairs of its own, its time already includes that extra work, so the ratio is shown
            // but not judged.
            const double ratio = s.alike->run.seconds / s.plain->run.seconds;
            std::printf("; with %s alike pairs %.2f s, %.0f MB: %.2fx, goal %.1fx %s",
                        grouped(s.alike->alikePairs).toLocal8Bit().constData(),
                        s.alike->run.seconds, s.alike->run.peakMb(), ratio, kAlikeGoal,
                        s.plain->alikePairs > 0 ? "(not judged: the sample has alike pairs itself)"
                        : ratio <= kAlikeGoal   ? "met"
                                                : "NOT met");
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Child processes inherit the environment, so this has to be set before the first run. A
    // platform chosen by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the printed report's children paint
    return Bench(parse(app.arguments())).run();
}
