// Times ridarud-cli writing CSV for every template of a program folder and for a listing of
// every field of the clients, policies and instalments without criteria, each run as a child
// process so that its wall time and peak resident memory are its own. Next to the large
// listing it prints how fast the same bytes are written from memory, plainly and committed as
// the programs commit every file (on the disk, then renamed over the target).

#include "listings/szablon.h"
#include "platform/core/safe_file.h"
#include "support/all_fields_template.h"
#include "support/child_run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void fail(const QString& why) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

using bench::kAllFields;

using bench::ChildRun;

// toNull: the child's standard output goes to /dev/null, for a run that writes no file.
ChildRun runChild(const std::vector<QByteArray>& args, bool toNull = false) {
    bench::ChildOptions options;
    if (toNull)
        options.stdoutTo = "/dev/null";
    return bench::runChild(args, options);
}

// The program folder copied, so that the extra template never touches the sample's own.
void copyFolder(const QString& from, const QString& to) {
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files)) {
        if (!QFile::copy(f.filePath(), QDir(to).filePath(f.fileName())))
            fail(QStringLiteral("cannot copy %1").arg(f.filePath()));
    }
}

// Seconds to write the bytes into a fresh file from memory, in 1 MiB writes.
double writeFromMemory(const QByteArray& bytes, const QString& path) {
    QElapsedTimer t;
    t.start();
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        fail(QStringLiteral("cannot write %1").arg(path));
    constexpr qsizetype kChunk = 1 << 20;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        const size_t n = static_cast<size_t>(std::min(kChunk, bytes.size() - at));
        if (std::fwrite(bytes.constData() + at, 1, n, f) != n)
            fail(QStringLiteral("cannot write %1").arg(path));
    }
    std::fclose(f);
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Seconds to write the bytes from memory the way ridarud-cli writes its CSV: through a safe
// file, sent to the disk every 64 MiB while it is written, committed once on the disk.
double writeSafelyFromMemory(const QByteArray& bytes, const QString& path) {
    QElapsedTimer t;
    t.start();
    core::SafeFile f(path);
    constexpr qsizetype kChunk = 1 << 20;
    constexpr qsizetype kWritebackStep = 64 << 20;
    for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
        const qsizetype n = std::min(kChunk, bytes.size() - at);
        if (f.device().write(bytes.constData() + at, n) != n)
            fail(QStringLiteral("cannot write %1").arg(path));
        if ((at + n) % kWritebackStep == 0)
            f.startWriteback();
    }
    f.commit();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    int runs = 3;
    bool large = true;
    if (int i = args.indexOf(QStringLiteral("--runs")); i > 0 && i + 1 < args.size()) {
        runs = std::max(1, args[i + 1].toInt());
        args.remove(i, 2);
    }
    if (args.removeAll(QStringLiteral("--no-large")) > 0)
        large = false;
    const bool keep = args.removeAll(QStringLiteral("--keep")) > 0;
    QByteArray cli = RIDARUD_CLI;
    if (int i = args.indexOf(QStringLiteral("--cli")); i > 0 && i + 1 < args.size()) {
        cli = QFile::encodeName(args[i + 1]);
        args.remove(i, 2);
    }
    const QString data = args.size() > 1 ? args[1] : QStringLiteral(DEFAULT_BENCH_DATA);
    if (!QFileInfo::exists(QDir(data).filePath(QStringLiteral("pol.dbf"))))
        fail(QStringLiteral("no sample in %1: make it with sample-data --out %1 --policies "
                            "1000000 --seed 1")
                 .arg(data));
    QTemporaryDir scratch;
    // --keep: the scratch folder stays, to run a listing again by hand.
    if (keep) {
        scratch.setAutoRemove(false);
        std::printf("Scratch folder: %s\n", scratch.path().toLocal8Bit().constData());
    }
    const QString programDir = scratch.filePath(QStringLiteral("program"));
    QDir().mkpath(programDir);
    copyFolder(QDir(data).filePath(QStringLiteral("program")), programDir);
    bench::addAllFieldsTemplate(programDir + QLatin1Char('/'));

    std::printf("Data: %s\nridarud-cli --wyjscie csv, best of %d runs (wall time of the "
                "process, peak RSS)\n\n",
                data.toLocal8Bit().constData(), runs);
    const QString out = scratch.filePath(QStringLiteral("out.csv"));
    auto command = [&](const QString& title) {
        return std::vector<QByteArray>{cli,
                                       "--program",
                                       QFile::encodeName(programDir),
                                       "--dane",
                                       QFile::encodeName(data),
                                       "--szablon",
                                       title.toUtf8(),
                                       "--wyjscie",
                                       "csv",
                                       "--plik",
                                       QFile::encodeName(out)};
    };
    auto report = [&](const QString& title, const ChildRun& r) {
        const qint64 bytes = QFileInfo(out).size();
        std::printf("  %-40s %8.2f s  %8.1f MB peak  %12lld bytes\n",
                    title.toLocal8Bit().constData(), r.seconds,
                    static_cast<double>(r.peakKb) / 1024.0, static_cast<long long>(bytes));
        std::fflush(stdout);
    };

    for (const auto& row : listings::Szablon(programDir).rows()) {
        if (row.isNowe() || row.tytul == kAllFields)
            continue;
        ChildRun best;
        for (int i = 0; i < runs; ++i) {
            QFile::remove(out);
            ChildRun r = runChild(command(row.tytul));
            if (r.status != 0)
                fail(QStringLiteral("%1: ridarud-cli ended with %2").arg(row.tytul).arg(r.status));
            if (i == 0 || r.seconds < best.seconds)
                best = r;
        }
        report(row.tytul, best);
    }
    if (!large)
        return 0;

    QFile::remove(out);
    const ChildRun r = runChild(command(kAllFields));
    if (r.status != 0)
        fail(QStringLiteral("%1: ridarud-cli ended with %2").arg(kAllFields).arg(r.status));
    report(kAllFields, r);
    // The same listing to standard output into /dev/null: what the run costs without a disk.
    // Run before the CSV is read back, so the forked child does not count its bytes as its own.
    std::vector<QByteArray> toStdout = command(kAllFields);
    toStdout.resize(toStdout.size() - 2);
    const ChildRun n = runChild(toStdout, true);
    if (n.status != 0)
        fail(QStringLiteral("%1 to standard output: ridarud-cli ended with %2")
                 .arg(kAllFields)
                 .arg(n.status));
    std::printf("    to standard output into /dev/null: %.2f s, %.1f MB peak\n", n.seconds,
                static_cast<double>(n.peakKb) / 1024.0);
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("no CSV of the large listing"));
    const QByteArray bytes = f.readAll();
    f.close();
    const double mb = static_cast<double>(bytes.size()) / 1e6;
    std::printf("    rows: %lld\n", static_cast<long long>(bytes.count('\n')) - 1);
    // The plain write is best of three: the first into a page cache still busy with the run's
    // own file can take three times as long, and the goal reads against the steady figure.
    const QString copy = scratch.filePath(QStringLiteral("copy.csv"));
    double memory = 0;
    for (int i = 0; i < 3; ++i) {
        const double s = writeFromMemory(bytes, copy);
        memory = i == 0 ? s : std::min(memory, s);
        QFile::remove(copy);
    }
    const double committed = writeSafelyFromMemory(bytes, copy);
    QFile::remove(copy);
    std::printf("    whole run: %.0f MB/s; the same bytes written from memory: %.0f MB/s "
                "(%.2f s), and committed on the disk as the programs do: %.0f MB/s (%.2f s)\n",
                mb / r.seconds, mb / memory, memory, mb / committed, committed);
    std::printf("    the run takes %.2f times the write from memory and %.2f times the committed "
                "write\n",
                r.seconds / memory, r.seconds / committed);
    return 0;
}
