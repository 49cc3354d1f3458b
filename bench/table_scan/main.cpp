// Times a scan of the pol table of a 1,000,000-policy sample: reading the file's bytes, our
// select with a one-year date range on sdata (all fields copied), the same with a company
// prefix too, and a Python peer (dbfread + pandas) doing the same selection.
//
// table_scan_bench [--no-peer] [DATA_FOLDER]   (made with sample-data when it holds no pol.dbf)

#include "platform/table/condition.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/environment.h"
#include "platform/table/predicate.h"
#include "platform/table/selection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kRuns = 5;
// Our conditions and the peer's arguments both come from these, which is what makes their row
// counts comparable. The labels in main spell out 2024 and PZU by hand, so a change here needs
// them changed too.
const QDate kFrom(2024, 1, 1), kTo(2024, 12, 31);
const QString kCompany = QStringLiteral("PZU");

// The best of several runs: the file is in the page cache after the first, so every
// figure compares work on bytes in memory. What a run makes is freed after the clock
// stops: freeing a work table is not part of making it.
template <class Run>
double bestOf(const Run& run, std::int64_t& result) {
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        // `made` lives to the end of the loop body, past the clock reading below, so whatever its
        // second member owns is destroyed outside the measured time.
        auto made = run();
        best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e6);
        result = made.first;
    }
    return best;
}

// Unbuffered mode leaves out QFile's own buffer, so the bytes go straight into the 1 MiB vector. A
// file that cannot be opened gives -1, which equals no file size, so main's check of the byte
// count fails.
std::int64_t readBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    std::vector<char> buffer(1 << 20);
    std::int64_t total = 0, got = 0;
    // Stops on 0 at the end and on -1 at a read error; after an error the total stays short of the
    // file size main compares it with.
    while ((got = f.read(buffer.data(), static_cast<qint64>(buffer.size()))) > 0)
        total += got;
    return total;
}

// A count of -1 marks a peer that gave no result. innerMs is the time the script reports itself,
// wallMs the whole process as seen from here, interpreter start included.
struct Peer {
    std::int64_t count = -1;
    double innerMs = 0, wallMs = 0;
    QString error;
};

Peer runPeer(const QString& pol, const QStringList& extra) {
    Peer peer;
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(TALVEN_PYTHON),
            QStringList{QStringLiteral(PEER_SCRIPT), pol, kFrom.toString(Qt::ISODate),
                        kTo.toString(Qt::ISODate)} +
                extra);
    // There is no time limit. QProcess holds both output streams until they are read, so they can
    // be fetched after the exit.
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        peer.error = QString::fromUtf8(p.readAllStandardError());
        return peer;
    }
    peer.wallMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    // Output that is not a JSON object, or has no count, also ends as -1, which main treats as a
    // failed peer.
    peer.count = o.value(QStringLiteral("count")).toInteger(-1);
    peer.innerMs = o.value(QStringLiteral("seconds")).toDouble() * 1000.0;
    return peer;
}

bool ensureSample(const QString& folder) {
    // Only the presence of pol.dbf is looked at: a table of another size already in the folder is
    // measured as it stands.
    if (QFile::exists(QDir(folder).filePath(QStringLiteral("pol.dbf"))))
        return true;
    std::printf("Generuję próbkę 1 000 000 polis w %s ...\n", qPrintable(folder));
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(SAMPLE_DATA_TOOL),
            {QStringLiteral("--out"), folder, QStringLiteral("--policies"),
             QStringLiteral("1000000"), QStringLiteral("--seed"), QStringLiteral("1")});
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    // removeAll returns how many it removed: one call both reads the switch and takes it out, so
    // the first argument left is the folder wherever the switch stood.
    const bool withPeer = !args.removeAll(QStringLiteral("--no-peer"));
    const QString folder = args.isEmpty() ? QStringLiteral(DEFAULT_BENCH_DATA) : args.front();
    if (!ensureSample(folder)) {
        std::fprintf(stderr, "Nie udało się wygenerować próbki w %s\n", qPrintable(folder));
        return 1;
    }
    table::Environment env;
    table::DbfReader pol = table::openTable(folder, QStringLiteral("pol"));
    const QString path = pol.path();
    const std::int64_t fileBytes = QFile(path).size();
    std::printf("Tabela %s: %lld rekordów, %.1f MB; rdzeni: %d; najlepszy z %d przebiegów\n",
                qPrintable(path), static_cast<long long>(pol.recordCount()),
                static_cast<double>(fileBytes) / 1e6, QThread::idealThreadCount(), kRuns);

    std::int64_t bytes = 0, byDate = 0, byCompany = 0;
    const double readMs = bestOf([&] { return std::pair(readBytes(path), 0); }, bytes);
    const table::Condition year =
        table::Condition::dateBetween(QStringLiteral("sdata"), kFrom, kTo);
    const table::Condition yearAndCompany =
        table::Condition::all({table::Condition::startsWith(QStringLiteral("tu"), kCompany), year});
    auto selectCount = [&](const table::Condition& where) {
        table::SelectOptions o;
        o.name = QStringLiteral("pol2");
        o.where = where;
        // The work table sits on the heap so that the returned pair carries just a pointer, and
        // bestOf destroys the table after it has read the clock.
        auto made =
            std::make_unique<table::WorkTable>(table::select(pol, o, env.sharedCollation()));
        return std::pair(static_cast<std::int64_t>(made->rowCount()), std::move(made));
    };
    std::int64_t scanned = 0;
    const double scanMs = bestOf(
        [&] {
            // Built anew in each run, so preparing the condition counts in the time. Matches are
            // only counted and no work table is made, which sets the cost of testing records apart
            // from that of copying them in (b).
            table::RecordPredicate where(year, pol, env.collation());
            std::int64_t n = 0;
            pol.scan([&](const table::RecordRef& rec) { n += where(rec.data) ? 1 : 0; });
            return std::pair(n, 0);
        },
        scanned);
    const double dateMs = bestOf([&] { return selectCount(year); }, byDate);
    const double companyMs = bestOf([&] { return selectCount(yearAndCompany); }, byCompany);

    std::printf("\n%-44s %10s %9s %8s\n", "pomiar", "czas [ms]", "wierszy", "x odczyt");
    // The last column is the time over the plain read: 200 ms against a read of 50 ms prints 4.00.
    auto line = [&](const char* what, double ms, std::int64_t rows) {
        std::printf("%-44s %10.1f %9lld %8.2f\n", what, ms, static_cast<long long>(rows),
                    ms / readMs);
    };
    line("(a) odczyt bajtów pliku pol.dbf", readMs, 0);
    line("(b0) przegląd z warunkiem sdata w 2024", scanMs, scanned);
    line("(b) select: sdata w 2024, wszystkie pola", dateMs, byDate);
    line("(c) select: tu = PZU i sdata w 2024", companyMs, byCompany);

    // Two ways to the same number must agree: the bytes read with the file's size, and the rows
    // the bare scan counted with those select returned.
    bool ok = bytes == fileBytes && scanned == byDate;
    if (!ok)
        std::printf("BŁĄD: odczytano %lld z %lld bajtów\n", static_cast<long long>(bytes),
                    static_cast<long long>(fileBytes));
    Peer peerDate, peerCompany;
    if (withPeer) {
        peerDate = runPeer(path, {});
        peerCompany = runPeer(path, {kCompany});
    }
    for (const auto& [what, peer, ours] :
         {std::tuple{"(d) peer dbfread+pandas: sdata w 2024", peerDate, byDate},
          std::tuple{"(d) peer dbfread+pandas: tu = PZU, 2024", peerCompany, byCompany}}) {
        if (!withPeer)
            break;
        // A failed peer makes the exit code 1, but the loop goes on, so the other selection is
        // still compared.
        if (peer.count < 0) {
            std::printf("%-44s BŁĄD: %s\n", what, qPrintable(peer.error));
            ok = false;
            continue;
        }
        line(what, peer.innerMs, peer.count);
        std::printf("%-44s %10.1f  (z uruchomieniem interpretera)\n", "", peer.wallMs);
        if (peer.count != ours) {
            std::printf("BŁĄD: peer wybrał %lld wierszy, my %lld\n",
                        static_cast<long long>(peer.count), static_cast<long long>(ours));
            ok = false;
        }
    }
    std::printf("\nprzegląd / odczyt: %.2f; select / odczyt: %.2f (data), %.2f (firma i data)\n",
                scanMs / readMs, dateMs / readMs, companyMs / readMs);
    if (withPeer && peerDate.count >= 0 && peerCompany.count >= 0)
        std::printf("peer / select: %.1f (data), %.1f (firma i data)\n", peerDate.innerMs / dateMs,
                    peerCompany.innerMs / companyMs);
    if (scanned != byDate)
        std::printf("BŁĄD: przegląd znalazł %lld wierszy, select %lld\n",
                    static_cast<long long>(scanned), static_cast<long long>(byDate));
    if (withPeer)
        std::printf("liczby wierszy zgodne z peerem: %s\n", ok ? "tak" : "NIE");
    return ok ? 0 : 1;
}
