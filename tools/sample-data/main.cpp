// sample-data: writes a sample insurance agency (data folder and ridarud's program tables).

#include "platform/table/table_error.h"
#include "tools/sample-data/sample_agency.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// Prints one summary block: the title and folder, a header, then a line per table with its row and
// deleted counts. Padding to ten characters does not cut, so a longer table name would push its
// counts to the right.
void printTables(QTextStream& out, const QString& title, const QString& folder,
                 const std::vector<sample::TableCount>& tables) {
    out << title << ": " << folder << "\n";
    out << "  " << QStringLiteral("tabela").leftJustified(10)
        << QStringLiteral("wiersze").rightJustified(10)
        << QStringLiteral("usunięte").rightJustified(10) << "\n";
    for (const auto& t : tables) {
        out << "  " << t.name.leftJustified(10) << QString::number(t.rows).rightJustified(10)
            << QString::number(t.deleted).rightJustified(10) << "\n";
    }
}

} // namespace

// Returns 0 when the tables are written, 1 when a table::TableError stopped the work and 2 when an
// option is refused. The option checks come before generateSample, so status 2 means that no table
// was touched.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sample-data"));
    QTextStream out(stdout), err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Zapisuje przykładową agencję: tabele KALMOR (CP1250) i tabele programu "
                       "ridarud."));
    parser.addHelpOption();
    QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder danych agencji."),
                                 QStringLiteral("DIR"));
    QCommandLineOption policiesOption(QStringLiteral("policies"),
                                      QStringLiteral("Liczba polis (domyślnie 5000)."),
                                      QStringLiteral("N"), QStringLiteral("5000"));
    QCommandLineOption seedOption(QStringLiteral("seed"),
                                  QStringLiteral("Ziarno losowania (domyślnie 1)."),
                                  QStringLiteral("S"), QStringLiteral("1"));
    QCommandLineOption programOption(
        QStringLiteral("program"),
        QStringLiteral("Folder programu ridarud (domyślnie DIR/program)."), QStringLiteral("PDIR"));
    QCommandLineOption defaultsOption(
        QStringLiteral("domyslne"),
        QStringLiteral("Zamiast agencji zapisuje tabele programów nowej instalacji w "
                       "DDIR/wykresy i DDIR/ridarud (pusta ścieżka danych, szablon \"Nowe\")."),
        QStringLiteral("DDIR"));
    QCommandLineOption alikeOption(
        QStringLiteral("alike-instalments"),
        QStringLiteral("Liczba polis pakietowych, w których raty drugiego rodzaju są takie same "
                       "jak raty pierwszego (numer, termin, data zapłaty, kwoty; domyślnie 0)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOptions(
        {outOption, policiesOption, seedOption, programOption, defaultsOption, alikeOption});
    // process ends the program itself for --help and for unknown options, so the code below sees a
    // command line that parsed.
    parser.process(app);

    // This mode wins over the agency options: with --domyslne given, --out is not needed and the
    // values of --policies, --seed and --alike-instalments are not checked.
    if (parser.isSet(defaultsOption)) {
        try {
            const sample::InstalledDefaults d =
                sample::writeInstalledDefaults(parser.value(defaultsOption));
            printTables(out, QStringLiteral("Tabele programu wykresy"), d.wykresyFolder,
                        d.wykresyTables);
            printTables(out, QStringLiteral("Tabele programu ridarud"), d.ridarudFolder,
                        d.ridarudTables);
        } catch (const table::TableError& e) {
            err << e.message() << "\n";
            return 1;
        }
        return 0;
    }

    // The second test catches --out given with an empty value, which isSet alone would accept.
    if (!parser.isSet(outOption) || parser.value(outOption).isEmpty()) {
        err << "Podaj folder danych: --out DIR\n";
        return 2;
    }
    bool ok = false;
    // Text that is not a number, or does not fit 64 bits, leaves ok false. The default "5000"
    // takes the same road as a typed value. The later conversions overwrite ok, so it has to be
    // tested before the next one.
    const qlonglong policies = parser.value(policiesOption).toLongLong(&ok);
    if (!ok || policies < 1 || policies > sample::kMaxPolicies) {
        err << "Liczba polis musi być liczbą od 1 do " << sample::kMaxPolicies << ": "
            << parser.value(policiesOption) << "\n";
        return 2;
    }
    const qulonglong seed = parser.value(seedOption).toULongLong(&ok);
    if (!ok) {
        err << "Ziarno musi być liczbą całkowitą nieujemną: " << parser.value(seedOption) << "\n";
        return 2;
    }

    const qlonglong alike = parser.value(alikeOption).toLongLong(&ok);
    // The ceiling is the policy count, so that count must have been checked first: with --policies
    // 200, 200 passes and 201 is refused. The number is an upper limit, since PolicyWriter takes
    // just the packages whose first two rows are kinds paid in instalments.
    if (!ok || alike < 0 || alike > policies) {
        err << "Liczba polis z takimi samymi ratami musi być liczbą od 0 do " << policies << ": "
            << parser.value(alikeOption) << "\n";
        return 2;
    }

    sample::SampleOptions options;
    options.dataFolder = parser.value(outOption);
    // Without --program this is an empty string; the DIR/program default told in the help is not
    // worked out here.
    options.programFolder = parser.value(programOption);
    options.policies = policies;
    options.seed = seed;
    options.alikeInstalments = alike;
    QElapsedTimer timer;
    timer.start();
    try {
        // The counts are printed once everything is generated; if generateSample throws a
        // TableError, the user sees just its message.
        sample::SampleSummary s = sample::generateSample(options);
        printTables(out, QStringLiteral("Dane agencji (CP1250)"), s.dataFolder, s.agencyTables);
        printTables(out, QStringLiteral("Tabele programu ridarud"), s.programFolder,
                    s.programTables);
        out << "Polis: " << policies << ", ziarno: " << seed
            << ", czas: " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
    } catch (const table::TableError& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
