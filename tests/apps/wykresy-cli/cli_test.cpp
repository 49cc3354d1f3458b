/*
 * Runs the command-line program as a separate process and checks its exit status, standard output
 * and standard error. Each test gets a fresh data folder written from the sales agency; args()
 * turns a short option list into a command line over that folder, and run() starts the program and
 * collects the outcome. Status 0 goes with a table, a request or the help on standard output, 2
 * with a refusal on standard error, and 1 with a folder that lacks its tables. The tests that need
 * a setting stored beside the program run a copy of it in a folder of its own.
 */
#include "agency_fixture.h"
#include "startup/sciezka.h"
#include "support/cli_help.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixture::Agency;
using fixture::expectedCsv;

namespace {

// With TALVEN_BIN unset QDir falls back to the working directory, so the program is then looked
// for there; SetUp stops each test if it is not found.
QString cliPath() {
    return QDir(qEnvironmentVariable("TALVEN_BIN")).filePath("wykresy-cli");
}

struct Outcome {
    // -1 means that no normal end was seen. It stays after a timeout and is set again for a crash,
    // so it cannot be mistaken for the statuses 0, 1 and 2 the tests expect.
    int status = -1;
    QString out, err;
};

// The program is a parameter so that a copy lying in another folder can be run; the default path
// is worked out anew at each call.
Outcome run(const QStringList& args, const QString& program = cliPath()) {
    QProcess p;
    p.start(program, args);
    Outcome r;
    // waitForFinished also returns false when the process could not start, so that ends here too.
    // The outcome then keeps status -1 and empty texts, and QProcess kills a process still running
    // when it is destroyed.
    if (!p.waitForFinished(60000)) {
        ADD_FAILURE() << "wykresy-cli did not finish";
        return r;
    }
    // exitCode() means something only after a normal exit, hence the check before it is used.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class Cli : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without the program
    // or its folder.
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(cliPath())) << cliPath().toStdString();
        ASSERT_TRUE(dir_.isValid());
        Agency::withSales().write(dir_.path());
    }
    // The data folder, then the first period (2010 unless `from` is given), then the rest.
    QStringList args(const QStringList& more, const QString& from = "01-01-2010") const {
        // The extra options come last, behind an --od that is already there. A case therefore sets
        // another start through `from`; an --od among the extras would be a repeated option, which
        // the program refuses.
        return QStringList{"--dane", dir_.path(), "--od", from, "--do", "31-12-2010"} + more;
    }
    // gtest builds a new fixture object for each test, so a test may alter its tables without
    // touching another's; the folder is deleted with the object.
    QTemporaryDir dir_;
};

} // namespace

TEST_F(Cli, everyModePrintsItsTable) {
    // `columns` counts the values in front of the legend in each row: 2 for "0.00;2.00;DEF", where
    // November and December 2010 have one each.
    struct Case {
        QStringList args;
        int columns;
        QStringList rows;
        QString from = "01-01-2010";
    };
    const QStringList second{"--po-od", "01-01-2011", "--po-do", "31-12-2011"};
    // The amounts can be checked against each other. For agent 07 measure 3 with the split gives
    // 725.00 and 100.00 as second and fourth values; measure 4 with a second period gives the same
    // two first, then that period's 150.00 and 0.00. The plain totals agree too: 1000.00 + 250.25
    // + 400.50 by kinds and 1300.50 + 350.25 by companies are both 1650.75.
    const std::vector<Case> cases = {
        {{},
         1,
         {"1000.00;101001OC posiadaczy pojazdów s", "250.25;201001Autocasco",
          "400.50;301001Mieszkanie"}},
        {{"--portfel", "--grupa", "agenci", "--miara", "3"},
         4,
         {"0.00;99.00;300.50;300.50;02Nowak Anna",
          "1250.25;725.00;100.00;100.00;07Dąbrowska-Kowalska"}},
        // The number of policies and the split group by companies unless told otherwise.
        {{"--miesiace", "--miara", "2"},
         2,
         {"0.00;0.00;ABC", "0.00;2.00;DEF", "0.00;0.00;ŁAD"},
         "01-11-2010"},
        {{"--miesiace", "--portfel", "--miara=1"},
         4,
         {"0;0;0;0;ABC", "0;250;0;100;DEF", "0;0;0;0;ŁAD"},
         "01-11-2010"},
        {second + QStringList{"--grupa", "firmy"},
         2,
         {"1300.50;999.00;ABC", "350.25;400.00;DEF", "0.00;0.00;ŁAD"}},
        {second + QStringList{"--portfel", "--miara", "4", "--grupa", "agenci"},
         4,
         {"99.00;300.50;900.00;800.00;02Nowak Anna",
          "725.00;100.00;150.00;0.00;07Dąbrowska-Kowalska"}},
        {{"--firmy", "ABC", "--agenci", "07", "--grupa", "firmy"}, 1, {"1000.00;ABC"}},
        {{"--rodzaje", "301001,201001", "--grupa", "agenci", "--miara", "2"},
         1,
         {"1.00;02Nowak Anna", "2.00;07Dąbrowska-Kowalska"}},
    };
    for (const auto& c : cases) {
        const QStringList a = args(c.args, c.from);
        const Outcome r = run(a);
        EXPECT_EQ(r.status, 0) << a.join(' ').toStdString() << ": " << r.err.toStdString();
        // The whole output is compared, so the order of rows and a row too many also fail the
        // case.
        EXPECT_EQ(r.out, expectedCsv(c.columns, c.rows)) << a.join(' ').toStdString();
        // Status 0 is not enough: a warning on standard error would fail the case as well.
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Cli, refusedInputEndsWithStatusTwoAndOneLine) {
    struct Case {
        QStringList args;
        QString message;
        QString from = "01-01-2010";
    };
    // The end date is fixed at 31-12-2010, so `from` alone makes two of these refusals: 01-01-2011
    // turns the range round, and 01-01-2000 gives 11 years, that is 132 months, more than the 99
    // columns allowed. A message is written without its line end, which the comparison adds.
    const std::vector<Case> cases = {
        {{"--grupa", "rodzaje", "--portfel"},
         "Struktury sprzedaży nie można pokazać w rozbiciu na rodzaje ubezpieczeń."},
        {{"--po-od", "01-01-2011", "--po-do", "31-12-2011", "--miesiace"},
         "Porównania okresów nie można rozbić na miesiące."},
        {{"--portfel", "--miesiace", "--miara", "3"},
         "Struktury sprzedaży w rozbiciu na miesiące nie można pokazać dla miary \"Przypis i "
         "Inkaso\"."},
        {{"--portfel", "--rodzaje", "101001"},
         "Struktura sprzedaży obejmuje wszystkie rodzaje ubezpieczeń; nie można wybrać rodzajów."},
        {{"--po-od", "01-01-2011"}, "Proszę wprowadzić daty"},
        {{"--firmy", "ABC,XYZ"}, "Nieznany kod firmy: XYZ"},
        {{"--agenci", "**"}, "Nieznany kod agenta: **"},
        {{"--rodzaje", "101001,"}, "Pusty kod w opcji --rodzaje."},
        {{"--agenci", "07,*Z"},
         "Nie można wybrać jednocześnie pozycji ogólnej (z gwiazdką) i pojedynczych pozycji."},
        {{"--po-od", "2011-01-01", "--po-do", "31-12-2011"},
         "Niepoprawna data w opcji --po-od: \"2011-01-01\" (oczekiwano DD-MM-RRRR)."},
        // The window's texts on one line.
        {{"--po-od", "31-12-2011", "--po-do", "01-01-2011"},
         "Niepoprawny zakres dat. 31-12-2011 - 01-01-2011 Proszę poprawić daty."},
        {{"--miesiace"},
         "Niepoprawny zakres dat. 01-01-2011 - 31-12-2010 Proszę poprawić daty.",
         "01-01-2011"},
        {{"--miara", "5"},
         "Nieznana miara: \"5\" (1 Przypis, 2 Ilość polis, 3 Przypis i Inkaso, 4 Inkaso)."},
        {{"--grupa", "klienci"}, "Nieznana grupa: \"klienci\" (rodzaje, agenci lub firmy)."},
        {{"--wykres"}, "Nieznana opcja: --wykres"},
        {{"--miara"}, "Brak wartości opcji --miara."},
        {{"--od", "01-01-2011"}, "Opcja --od podana więcej niż raz."},
        {{"extra"}, "Nieoczekiwany argument: extra"},
        {{"--miesiace", "--grupa", "firmy"},
         "Zbyt długi zakres dat: wykres w rozbiciu na miesiące mieści najwyżej 99 kolumn danych. "
         "Proszę skrócić zakres dat.",
         "01-01-2000"},
    };
    for (const auto& c : cases) {
        const QStringList a = args(c.args, c.from);
        const Outcome r = run(a);
        EXPECT_EQ(r.status, 2) << a.join(' ').toStdString();
        EXPECT_EQ(r.err, c.message + "\n") << a.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
    }
    // Without the first period's dates.
    const Outcome r = run({"--dane", dir_.path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Proszę wprowadzić daty\n");
}

// The usage on standard output with status 0 wherever the help is asked for, nothing run; and
// every option the help names is one the command line takes.
TEST_F(Cli, helpPrintsTheUsageAndNamesOnlyOptionsItTakes) {
    // The last command line has an unknown option after -h. Alone that option is refused, so this
    // shows that the help wins over an error further on.
    for (const QStringList& a : {QStringList{"--help"}, QStringList{"-h"}, args({"--help"}),
                                 args({"--miara", "2", "-h", "--wykres"})}) {
        const Outcome r = run(a);
        EXPECT_EQ(r.status, 0) << a.join(' ').toStdString();
        EXPECT_TRUE(r.out.startsWith("Użycie: wykresy-cli ")) << r.out.toStdString();
        EXPECT_EQ(r.err, "");
    }
    const QStringList named = testing_cli::optionsNamedIn(run({"--help"}).out);
    // Known names are checked first, because the loop below would pass without testing anything if
    // no option were found in the help.
    for (const char* option : {"--dane", "--od", "--po-do", "--grupa", "--obraz", "--rozmiar"})
        EXPECT_TRUE(named.contains(option)) << option;
    // An option on its own may well be refused, for a missing value or missing dates; only the
    // unknown-option message counts as a failure here.
    for (const QString& option : named) {
        const Outcome r = run({option});
        EXPECT_FALSE(r.err.contains("Nieznana opcja")) << r.err.toStdString();
    }
    // A help that is a value is the value.
    const Outcome asValue = run(args({"--firmy", "-h"}));
    EXPECT_EQ(asValue.status, 2);
    EXPECT_EQ(asValue.err, "Nieznany kod firmy: -h\n");
}

TEST_F(Cli, printsTheRequestInsteadOfTheTable) {
    const Outcome r = run(args({"--zadanie", "--firmy", "DEF", "--grupa", "agenci"}));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Skipping empty parts drops the piece after the last line end. A line with a name and an
    // empty value still holds the name and its tab, so it is kept and the indexes below hold.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // Fatal, since the lines are then read by index up to 26.
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0], "portfel\t0");
    EXPECT_EQ(lines[2], "xpo1\t  -  -    ");
    EXPECT_EQ(lines[6], "OP2\tPrzypis");
    EXPECT_EQ(lines[7], "yax\tWartość");
    EXPECT_EQ(lines[8], "yod\t01-01-2010");
    // The chosen company appears in three forms: the bare condition here, the same in brackets in
    // szlul, and in lul joined with the range of dates.
    EXPECT_EQ(lines[13], "xtul\ttu=\"DEF\" ");
    EXPECT_EQ(lines[19], "ytul\t(DEF Firma)");
    EXPECT_EQ(lines[22], "szlul\t(tu=\"DEF\" )");
    EXPECT_EQ(lines[23], "lul\t(tu=\"DEF\" ) and between(sdata,yod,ydo)");
    EXPECT_EQ(lines[24], "jaki1\t2");
    EXPECT_EQ(lines[25], "xax\tAgenci");
    EXPECT_EQ(lines[26], "xnazbazw\tpol2");
}

// The criteria's options reach the request, printed by their codes; a measure outside its
// codes is refused.
TEST_F(Cli, theCriteriaReachTheRequestByTheirCodes) {
    struct Case {
        QStringList args;
        // portfel, okres, ogolem, jaki2, OP2, jaki1, xax
        QStringList criteria;
    };
    // The first three values are switches: portfel is 1 with --portfel, okres with a second
    // period, ogolem with --miesiace. Blanks around a value, as in " firmy ", do not matter.
    const std::vector<Case> cases = {
        {{}, {"0", "0", "0", "1", "Przypis", "1", "Rodzaje ubezp."}},
        {{"--grupa", "agenci", "--miara", "4"}, {"0", "0", "0", "4", "Inkaso", "2", "Agenci"}},
        {{"--grupa", " firmy ", "--miara", " 3 "},
         {"0", "0", "0", "3", "Przypis i Inkaso", "3", "Firmy ubezp."}},
        // Ilość polis moves the grouping to companies, as in the window.
        {{"--miara", "2"}, {"0", "0", "0", "2", "Ilość polis", "3", "Firmy ubezp."}},
        {{"--grupa", "rodzaje", "--miara", "2"},
         {"0", "0", "0", "2", "Ilość polis", "1", "Rodzaje ubezp."}},
        {{"--portfel", "--grupa", "agenci"}, {"1", "0", "0", "1", "Przypis", "2", "Agenci"}},
        {{"--miesiace", "--portfel", "--miara", "4"},
         {"1", "0", "1", "4", "Inkaso", "3", "Firmy ubezp."}},
        {{"--po-od", "01-01-2011", "--po-do", "31-12-2011", "--miara", "3"},
         {"0", "1", "0", "3", "Przypis i Inkaso", "1", "Rodzaje ubezp."}},
    };
    for (const auto& c : cases) {
        const QStringList a = args(c.args + QStringList{"--zadanie"});
        const Outcome r = run(a);
        ASSERT_EQ(r.status, 0) << a.join(' ').toStdString() << ": " << r.err.toStdString();
        QStringList criteria;
        for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
            const QString name = line.section('\t', 0, 0);
            // The values are collected in the order in which they are printed, so the comparison
            // also fixes the order of the seven lines and that each comes once.
            if (QStringList{"portfel", "okres", "ogolem", "jaki2", "OP2", "jaki1", "xax"}.contains(
                    name))
                criteria << line.section('\t', 1);
        }
        EXPECT_EQ(criteria, c.criteria) << a.join(' ').toStdString();
    }
    // "+3" is here because a number parser would take it for 3, and the last entry because it is
    // the Arabic-Indic digit three, a digit in Unicode but not one of the codes.
    const QStringList refused = {"0", "5", "9", "12", "-1", "+3", "x", "", "\u0663"};
    for (const QString& measure : refused) {
        const Outcome r = run(args({"--miara", measure}));
        EXPECT_EQ(r.status, 2) << measure.toStdString();
        EXPECT_EQ(r.err, "Nieznana miara: \"" + measure +
                             "\" (1 Przypis, 2 Ilość polis, 3 Przypis i Inkaso, 4 Inkaso).\n");
    }
}

TEST_F(Cli, withoutDaneTheFolderStoredNextToTheProgram) {
    QTemporaryDir programDir;
    const QString copy = programDir.filePath("wykresy-cli");
    ASSERT_TRUE(QFile::copy(cliPath(), copy));
    // The copy needs the right to execute, or it could not be started.
    QFile(copy).setPermissions(QFile(cliPath()).permissions());

    Outcome r = run({"--od", "01-01-2010", "--do", "31-12-2010"}, copy);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "Nie podano folderu danych: brak opcji --dane i brak ścieżki w tabeli "
                     "sciezka folderu programu " +
                         programDir.path() + "/.\n");

    // The path is stored with blanks around it; the run below succeeds only if they are dropped
    // when it is read.
    startup::writeStoredDataFolder(programDir.path() + "/", "  " + dir_.path() + "  ");
    r = run({"--od", "01-01-2010", "--do", "31-12-2010", "--grupa", "firmy"}, copy);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, expectedCsv(1, {"1300.50;ABC", "350.25;DEF", "0.00;ŁAD"}));
}

TEST_F(Cli, aFolderWithoutTheTables) {
    QTemporaryDir empty;
    // A folder that exists but has no tables ends with status 1, while a path that does not exist
    // counts as refused input, status 2.
    Outcome r = run({"--dane", empty.path(), "--od", "01-01-2010", "--do", "31-12-2010"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith("Brak tabeli TUB w folderze danych")) << r.err.toStdString();
    r = run({"--dane", empty.path() + "/nie-ma", "--od", "01-01-2010", "--do", "31-12-2010"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith("Brak podanej ścieżki: ")) << r.err.toStdString();
}

// pol's mark says Windows-1252 while its bytes are Windows-1250, as the other tables' marks
// say: company ŁAD finds no policy by its code. Said once on standard error with the pages,
// and the page set on the command line, or stored with the data folder, reads every table in
// one page and counts it again.
TEST_F(Cli, aLyingCodePageMarkIsSaidAndTheSettingReadsEveryTableInOnePage) {
    // The range starts in 2009 because ŁAD has no policy in 2010, as the tables of the first test
    // show; the count of 1 is what the changed mark must make disappear.
    const QStringList count = args({"--miara", "2", "--grupa", "firmy"}, "01-01-2009");
    const Outcome honest = run(count);
    ASSERT_EQ(honest.status, 0) << honest.err.toStdString();
    ASSERT_TRUE(honest.out.contains(QStringLiteral("\n1.00;ŁAD;"))) << honest.out.toStdString();

    QFile pol(dir_.filePath("pol.dbf"));
    // ReadWrite keeps the table's content; opening it for writing only would empty the file.
    ASSERT_TRUE(pol.open(QIODevice::ReadWrite));
    // Byte 29 of a dBASE header holds the code page mark. Only the mark changes: the byte for Ł in
    // Windows-1250 reads as £ in Windows-1252, so the company's code no longer matches.
    ASSERT_TRUE(pol.seek(29));
    ASSERT_EQ(pol.write("\x03", 1), 1);
    pol.close();

    const Outcome lying = run(count);
    EXPECT_EQ(lying.status, 0);
    EXPECT_TRUE(lying.out.contains(QStringLiteral("\n0.00;ŁAD;"))) << lying.out.toStdString();
    EXPECT_EQ(lying.err,
              QStringLiteral("Tabele folderu danych podają różne strony kodowe: windows-1250 – "
                             "tub.dbf, rodz.dbf, agen.dbf, rata.dbf; windows-1252 – pol.dbf. "
                             "Każda jest czytana w swojej stronie, więc kody z jednej tabeli mogą "
                             "nie odnaleźć się w drugiej. Jedną stronę dla wszystkich tabel "
                             "ustala opcja --strona-kodowa (np. --strona-kodowa 1250) albo "
                             "ustawienie folderu danych.\n"));

    for (const QString& named : {QStringLiteral("1250"), QStringLiteral("windows-1250")}) {
        const Outcome set = run(count + QStringList{"--strona-kodowa", named});
        EXPECT_EQ(set.status, 0) << set.err.toStdString();
        EXPECT_EQ(set.out, honest.out);
        EXPECT_TRUE(set.err.isEmpty()) << set.err.toStdString();
    }
    const Outcome unknown = run(count + QStringList{"--strona-kodowa", "1250x"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("Nieznana strona kodowa: \"1250x\" (znane: "
                                                      "1250, 1251, 1252,")))
        << unknown.err.toStdString();

    // Stored with the folder next to the program: taken without --dane and with it.
    QTemporaryDir programDir;
    const QString copy = programDir.filePath("wykresy-cli");
    ASSERT_TRUE(QFile::copy(cliPath(), copy));
    QFile(copy).setPermissions(QFile(cliPath()).permissions());
    startup::writeStoredDataFolder(programDir.path() + "/", dir_.path(),
                                   table::CodePage::fromSetting(QStringLiteral("1250")));
    // Drops --dane and its value, the first two entries that args() puts in.
    const QStringList rest = count.mid(2);
    // The second round names the same folder with a slash at its end, so the stored page must be
    // found although the path is spelled differently.
    for (const QStringList& given : {rest, QStringList{"--dane", dir_.path() + "/"} + rest}) {
        const Outcome stored = run(given, copy);
        EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
        EXPECT_EQ(stored.out, honest.out);
        EXPECT_TRUE(stored.err.isEmpty()) << stored.err.toStdString();
    }
}
