// ridarud-cli run as a user runs it on a fixture folder: its listings, its refusals, its help,
// the files of every output and the data folder it never writes.

#include "listings/agency_fixture.h"
#include "listings/city_templates.h"
#include "listings/listing_outputs.h"
#include "platform/table/dbf_reader.h"
#include "support/cli_help.h"
#include "support/code_page_line.h"
#include "support/folder_contents.h"
#include "support/qt_printers.h"
#include "support/read_back.h"
#include "support/user_folders.h"

#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

// The command-line tool on a fixture folder.
class Cli : public ::testing::Test {
protected:
    // Names the temporary and kept folders that the tests look into after a run; as a member it
    // lives through all runs of one test.
    testing_user_folders::UserFolders user;
    fixture::Agency agency;

    // Adds two city templates to the standard tables: Krakowianie finds clients, while the tests
    // expect Nikt, with Łódź, to find none. A failed assertion here keeps the test body from
    // running.
    void SetUp() override {
        fixture::standardAgency(agency);
        ASSERT_TRUE(fixture::saveCityTemplates(
            agency, {{QStringLiteral("Krakowianie"), QStringLiteral("Kraków")},
                     {QStringLiteral("Nikt"), QStringLiteral("Łódź")}}));
    }

    // The status is the exit code, or -1 when the process crashed, which no test expects; both
    // streams are decoded as UTF-8.
    struct Result {
        int status;
        QString out, err;
    };
    // An empty setpriv list makes cliAs start the tool directly, as the current user.
    Result cli(const QStringList& args) { return cliAs({}, args); }
    // Through setpriv with these options when they are given (to run as another user).
    Result cliAs(const QStringList& setpriv, const QStringList& args) {
        QString bin = qEnvironmentVariable("TALVEN_BIN");
        EXPECT_FALSE(bin.isEmpty()) << "TALVEN_BIN is not set";
        QProcess p;
        if (setpriv.isEmpty())
            p.start(bin + QStringLiteral("/ridarud-cli"), args);
        else
            p.start(QStringLiteral("setpriv"),
                    setpriv + QStringList{bin + QStringLiteral("/ridarud-cli")} + args);
        // A run of more than a minute is recorded as a failure, but the method still returns what
        // was read so far.
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    // Each test appends its own options to these. No data folder is among them, so the tool finds
    // it through sciezka unless the test adds --dane.
    QStringList base() const { return {QStringLiteral("--program"), agency.program.mypath}; }
};

TEST_F(Cli, WritesTheTemplatesListingAsCsv) {
    auto r = cli(base() + L({"--szablon", "Krakowianie", "--sortuj", "Przypis"}));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // The sort goes by number: as text, 1200.50 would stand before 300.00. Amounts have a decimal
    // point and two places, and a zero premium is written as 0.00.
    EXPECT_EQ(r.out, QStringLiteral("Nazwisko klienta;Miasto;Przypis\n"
                                    "Nowak;Kraków;0.00\n"
                                    "Zieliński;Kraków;12.50\n"
                                    "Kowalski;Kraków;300.00\n"
                                    "Kowalski;Kraków;1200.50\n"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST_F(Cli, TakesTheDataFolderFromTheOptionOrFromSciezka) {
    // sciezka points at the fixture's data folder; --dane overrides it.
    auto viaSciezka = cli(base() + L({"--szablon", "Krakowianie"}));
    EXPECT_EQ(viaSciezka.status, 0) << viaSciezka.err.toStdString();
    // Naming the folder that sciezka already names must give the same listing.
    auto viaOption =
        cli(base() + QStringList{QStringLiteral("--dane"), agency.program.xdane,
                                 QStringLiteral("--szablon"), QStringLiteral("Krakowianie")});
    EXPECT_EQ(viaOption.out, viaSciezka.out);
    // A wrong --dane is not replaced by the folder from sciezka: the run ends with 1 and the
    // message mentions the KL table, which could not be had from there.
    auto missing = cli(base() + L({"--dane", "/nie/ma/takiego", "--szablon", "Krakowianie"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("KL"))) << missing.err.toStdString();
}

TEST_F(Cli, RefusalsGoToStandardErrorWithStatusTwo) {
    struct Case {
        QStringList args;
        QString err;
    };
    // Status 2 covers an empty result as well as wrong options. Nikt is a stored template whose
    // listing has no rows, while Nieznany is not stored at all. The output xls is refused although
    // xlsx exists, and pdf is refused for want of a file to write to.
    const std::vector<Case> cases = {
        {L({"--szablon", "Nikt"}), QStringLiteral("Brak pozycji spełniających podane kryteria")},
        {L({"--szablon", "Nowe"}), QStringLiteral("Nie wybrano żadnego pola z listy")},
        {L({"--szablon", "Nieznany"}), QStringLiteral("Brak szablonu zestawienia: Nieznany")},
        {L({"--szablon", "Krakowianie", "--sortuj", "Kolor"}),
         QStringLiteral("Nieznane pole sortowania: Kolor")},
        {L({"--szablon", "Krakowianie", "--wyjscie", "xls"}),
         QStringLiteral("Nieznana postać wyjścia: xls")},
        {L({"--szablon", "Krakowianie", "--wyjscie", "pdf"}),
         QStringLiteral("Wydruk PDF wymaga opcji --plik PLIK.")},
        {L({"--tytul", "x"}), QStringLiteral("Brak opcji --szablon NAZWA.")},
        {L({"--szablon", "Krakowianie", "--format", "csv"}),
         QStringLiteral("Nieznana opcja: --format")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        auto r = cli(base() + c.args);
        EXPECT_EQ(r.status, 2);
        // A refusal leaves standard output empty, so a redirected listing never holds part of a
        // result or the message.
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}

// The usage on standard output with status 0 wherever the help is asked for, before any
// check of the other options; every option the help names is one the command line takes.
TEST_F(Cli, HelpPrintsTheUsageAndNamesOnlyOptionsItTakes) {
    // The first two runs have no program folder. The last one has pdf without --plik and the
    // unknown --format, each of which is refused with status 2 when no help is asked for.
    for (const QStringList& args :
         {L({"--help"}), L({"-h"}), base() + L({"--szablon", "Krakowianie", "--help"}),
          L({"--wyjscie", "pdf", "-h", "--format"})}) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        auto r = cli(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Użycie: ridarud-cli ")))
            << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
    // Every output of the list has its line under "Wyjścia:".
    const QString outputs = cli(L({"--help"})).out.section(QStringLiteral("Wyjścia:\n"), 1);
    // The name must follow two blanks at the start of a line and be followed by a blank and some
    // text. So the line of xlsx-prosty does not count as the line of xlsx.
    for (const QString& name : listings::outputNames())
        EXPECT_TRUE(outputs.contains(QRegularExpression(QStringLiteral("^  %1 +\\S").arg(name),
                                                        QRegularExpression::MultilineOption)))
            << name.toStdString() << outputs.toStdString();
    const QStringList named = testing_cli::optionsNamedIn(cli(L({"--help"})).out);
    // These must be among the names found; otherwise the loop below could pass on an empty list.
    for (const char* option : {"--program", "--szablon", "--sortuj", "--wyjscie", "--dokument"})
        EXPECT_TRUE(named.contains(QLatin1String(option))) << option;
    // Each option is given alone, without a value or the others it needs, so the run may well be
    // refused. Only the message about an unknown option is a failure here.
    for (const QString& option : named) {
        auto r = cli({option});
        EXPECT_FALSE(r.err.contains(QStringLiteral("Nieznana opcja"))) << r.err.toStdString();
    }
    // A help that is a value is the value: the title "-h".
    auto asValue = cli(base() + L({"--szablon", "Krakowianie", "--tytul", "-h"}));
    EXPECT_EQ(asValue.status, 0) << asValue.err.toStdString();
    EXPECT_TRUE(asValue.out.startsWith(QStringLiteral("Nazwisko klienta;")))
        << asValue.out.toStdString();
}

// The page a table's mark names, or the one assumed for an unknown mark, said once on
// standard error; the listing is the same.
TEST_F(Cli, AnUnknownCodePageMarkIsNamedOnStandardError) {
    const QStringList args = base() + L({"--szablon", "Krakowianie"});
    // The check does its own runs through this lambda, which turns the fixture's Result into the
    // Run it works with.
    testing_code_page::checkCodePageLine(agency.dataFile(QStringLiteral("pol")), [&] {
        const Result r = cli(args);
        return testing_code_page::Run{r.status, r.out, r.err};
    });
}

// kl's mark says 866 while its bytes are Windows-1250, as the other tables' marks say: the
// clients of Kraków are not found. Said once on standard error with the pages; the page named
// on the command line, or stored with the data folder, reads every table in one page.
TEST_F(Cli, ALyingCodePageMarkIsSaidAndTheSettingReadsEveryTableInOnePage) {
    const QStringList args = base() + L({"--szablon", "Krakowianie"});
    // The reference run, with all marks in agreement. It must hold rows from Kraków, or the
    // comparisons with it further down would prove nothing.
    const Result honest = cli(args);
    ASSERT_EQ(honest.status, 0) << honest.err.toStdString();
    ASSERT_TRUE(honest.out.contains(QStringLiteral(";Kraków;"))) << honest.out.toStdString();

    QFile kl(agency.dataFile(QStringLiteral("kl")));
    ASSERT_TRUE(kl.open(QIODevice::ReadWrite));
    // Byte 29 of a DBF header holds the code page mark. Only this byte changes and the text of the
    // table stays as it was, so the mark no longer fits it.
    ASSERT_TRUE(kl.seek(29));
    ASSERT_EQ(kl.write("\x65", 1), 1);
    // Closing writes the byte out before another process reads the table.
    kl.close();
    // The tables are grouped by page: the seven that still agree come first, then kl alone.
    const QString said = QStringLiteral(
        "Tabele folderu danych podają różne strony kodowe: windows-1250 – agen.dbf, pol.dbf, "
        "rata.dbf, poj.dbf, obiekty.dbf, wsp.dbf, znizki.dbf; ibm-866 – kl.dbf. Każda "
        "jest czytana w swojej stronie, więc kody z jednej tabeli mogą nie odnaleźć się w "
        "drugiej. Jedną stronę dla wszystkich tabel ustala opcja --strona-kodowa (np. "
        "--strona-kodowa 1250) albo ustawienie folderu danych.\n");
    const Result lying = cli(args);
    // Read as 866, the ó of Kraków in kl is another letter, so the template's city matches no
    // client and the run ends like any empty listing.
    EXPECT_EQ(lying.status, 2);
    EXPECT_TRUE(lying.out.isEmpty()) << lying.out.toStdString();
    // Only the start is compared, as the message about the empty listing may follow the line on
    // code pages.
    EXPECT_TRUE(lying.err.startsWith(said)) << lying.err.toStdString();
    EXPECT_EQ(lying.err.count(QStringLiteral("różne strony kodowe")), 1);

    // With one page set for all tables the marks no longer matter: the rows are back and nothing
    // is said about differing pages.
    const Result set = cli(args + L({"--strona-kodowa", "1250"}));
    EXPECT_EQ(set.status, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, honest.out);
    EXPECT_TRUE(set.err.isEmpty()) << set.err.toStdString();
    const Result unknown = cli(args + L({"--strona-kodowa", "utf-8"}));
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.startsWith(QStringLiteral("Nieznana strona kodowa: \"utf-8\"")))
        << unknown.err.toStdString();

    // sciezka of the program folder names the data folder: its page holds for it, and the
    // option holds over it.
    startup::writeStoredDataFolder(agency.program.mypath, agency.program.xdane,
                                   table::CodePage::fromSetting(QStringLiteral("1250")));
    // The arguments are those of the run that failed; only the stored page is new.
    const Result stored = cli(args);
    EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out, honest.out);
    EXPECT_TRUE(stored.err.isEmpty()) << stored.err.toStdString();
    // The option wins over the stored 1250: with every table read as 866, Kraków is lost again and
    // the status is 2.
    EXPECT_EQ(cli(args + L({"--strona-kodowa", "866"})).status, 2);
}

TEST_F(Cli, WritesThePrintedReportAsPdfAndTheWorkingCopy) {
    // Names are joined to mypath without a slash, here and below, which relies on mypath ending in
    // one.
    const QString pdf = agency.program.mypath + QStringLiteral("raport.pdf");
    auto r = cli(base() + QStringList{QStringLiteral("--szablon"), QStringLiteral("Krakowianie"),
                                      QStringLiteral("--tytul"), QStringLiteral("mój raport"),
                                      QStringLiteral("--wyjscie"), QStringLiteral("pdf"),
                                      QStringLiteral("--plik"), pdf});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    // The PDF run also leaves its rows in yy.dbf of the data folder: the same four records as the
    // CSV listing. The field name is the column's heading cut to ten characters, the longest a DBF
    // field name can be.
    table::DbfReader yy(agency.dataFile(QStringLiteral("yy")));
    EXPECT_EQ(yy.recordCount(), 4);
    EXPECT_EQ(yy.field(0).name, QStringLiteral("NAZWISKOKL"));
}

TEST_F(Cli, WritesTheSheetsAndTheWordTableFromTheRun) {
    // The value given to --wyjscie, and the file's extension, which also tells readBack how to
    // read it. They differ for xlsx-prosty, whose file is an ordinary xlsx.
    struct Case {
        const char* wyjscie;
        const char* kind;
    };
    for (const Case& c :
         {Case{"xlsx", "xlsx"}, Case{"xlsx-prosty", "xlsx"}, Case{"docx", "docx"}}) {
        SCOPED_TRACE(c.wyjscie);
        const QString file = agency.program.mypath + QStringLiteral("wynik.") + c.kind;
        auto r = cli(base() +
                     QStringList{QStringLiteral("--szablon"), QStringLiteral("Krakowianie"),
                                 QStringLiteral("--tytul"), QString(), QStringLiteral("--sortuj"),
                                 QStringLiteral("Przypis"), QStringLiteral("--wyjscie"),
                                 QLatin1String(c.wyjscie), QStringLiteral("--plik"), file});
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        const QJsonObject back = testing_read_back::readBack(c.kind, file);
        if (QLatin1String(c.wyjscie) == QLatin1String("docx")) {
            // An empty title is a single blank; the rows follow the sort.
            EXPECT_EQ(back[QStringLiteral("paragraphs")]
                          .toArray()[1]
                          .toObject()[QStringLiteral("text")]
                          .toString(),
                      QStringLiteral(" "));
            const QJsonArray rows = back[QStringLiteral("tables")]
                                        .toArray()[0]
                                        .toObject()[QStringLiteral("rows")]
                                        .toArray();
            // The heading row and four records. The sort puts the largest premium last, and the
            // Word table writes it with a decimal comma where the CSV has a point.
            ASSERT_EQ(rows.size(), 5);
            EXPECT_EQ(rows[4].toArray(),
                      (QJsonArray{"Kowalski", QString::fromUtf8("Kraków"), "1200,50"}));
            continue;
        }
        const QJsonObject cells = back[QStringLiteral("cells")].toObject();
        // The value of a cell by its address. A missing cell gives an empty text or 0, so the
        // comparison fails instead of the test crashing.
        auto at = [&](const char* a) -> QJsonValue {
            return cells[QLatin1String(a)].toObject()[QStringLiteral("value")];
        };
        if (QLatin1String(c.wyjscie) == QLatin1String("xlsx")) {
            EXPECT_EQ(at("A1").toString(), QStringLiteral(" "));
            EXPECT_EQ(at("D7").toDouble(), 1200.5);
            // The formula and the result stored beside it are checked apart, as a reader that does
            // not recalculate shows the stored one: 0.00 + 12.50 + 300.00 + 1200.50 = 1513.00.
            EXPECT_EQ(at("D8").toString(), QStringLiteral("=SUM(D3:D7)"));
            EXPECT_DOUBLE_EQ(
                cells[QStringLiteral("D8")].toObject()[QStringLiteral("cached")].toDouble(),
                1513.0);
        } else {
            // The plain sheet has no title: the headings are in row 1 and the four records in rows
            // 2 to 5, so the largest premium is in C5.
            EXPECT_EQ(at("A1").toString(), QStringLiteral("Nazwisko klienta"));
            EXPECT_EQ(at("C5").toDouble(), 1200.5);
        }
    }
    // The mail merge into a new form letter beside the letters, which go to --plik; the rows
    // are a working file of the temporary folder, and nothing goes to the kept files' folder.
    QTemporaryDir own;
    const QString letters = own.filePath(QStringLiteral("listy.docx"));
    auto merged =
        cli(base() + QStringList{QStringLiteral("--szablon"), QStringLiteral("Krakowianie"),
                                 QStringLiteral("--wyjscie"), QStringLiteral("korespondencja"),
                                 QStringLiteral("--plik"), letters});
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
    const QJsonObject back = testing_read_back::readBack("docx", letters);
    // Four records make four letters, parted by three page breaks.
    EXPECT_EQ(back[QStringLiteral("pageBreaks")].toInt(), 3);
    // No --sortuj is given in this run, so Kowalski comes first; sorted by Przypis it would be
    // Nowak, with 0.00.
    EXPECT_EQ(back[QStringLiteral("paragraphs")]
                  .toArray()[0]
                  .toObject()[QStringLiteral("allText")]
                  .toString(),
              QStringLiteral("Nazwisko klienta: Kowalski"));
    // Hidden files are listed too, so a temporary file left by the write would show here. The form
    // letter takes its name from the letters' file.
    EXPECT_EQ(QDir(own.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"listy - list seryjny.docx", "listy.docx"}));
    const QJsonObject formLetter = testing_read_back::readBack(
        "docx", own.filePath(QStringLiteral("listy - list seryjny.docx")));
    EXPECT_TRUE(formLetter[QStringLiteral("paragraphs")]
                    .toArray()[0]
                    .toObject()[QStringLiteral("allText")]
                    .toString()
                    .startsWith(QStringLiteral("Nazwisko klienta: ")));
    // The letters hold the clients' values, while the form letter must still have merge fields to
    // fill.
    EXPECT_FALSE(formLetter[QStringLiteral("fields")].toArray().isEmpty());
    EXPECT_TRUE(QFileInfo(user.temp(QStringLiteral("yy.csv"))).isFile());
    // The folder must not even have been created, as --plik named another place.
    EXPECT_FALSE(QFileInfo::exists(user.kept()));
    EXPECT_FALSE(QFileInfo::exists(agency.program.mypath + QStringLiteral("korespondencja.docx")));
    // An agency table is never a target.
    auto refused =
        cli(base() + QStringList{QStringLiteral("--szablon"), QStringLiteral("Krakowianie"),
                                 QStringLiteral("--wyjscie"), QStringLiteral("xlsx"),
                                 QStringLiteral("--plik"), agency.dataFile(QStringLiteral("kl"))});
    // Status 1, not 2: the options are in order and it is the writing to this target that is
    // refused.
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(refused.err.isEmpty());
}

// Every file of a folder with what it holds, to show that a run left it exactly as it was.
std::map<QString, QByteArray> folderContents(const QString& folder) {
    return folder_contents::contents(folder, false);
}

TEST_F(Cli, NeverWritesOverOrThroughATableOfTheDataFolder) {
    const QString dane = agency.program.xdane;
    const QString pol = agency.dataFile(QStringLiteral("pol"));
    // A plain .csv name outside the data folder that leads to pol.dbf, for the case where only
    // following the link shows the table.
    ASSERT_TRUE(QFile::link(pol, agency.program.mypath + QStringLiteral("skrot.csv")));
    struct Case {
        const char* what;
        QString yyLink; // a link to pol.dbf made under this name in the data folder first
        QString wyjscie, plik;
        QString named; // the file the message names
    };
    // POL.DBF, YY.DBF and Pol.Fpt differ from the tables' own names in letter case only. Where the
    // file system tells case apart they are other names, and the refusal is expected all the same.
    const std::vector<Case> cases = {
        {"yy.dbf a link to pol.dbf", "yy.dbf", "pdf", agency.program.mypath + "r.pdf", "yy.dbf"},
        {"YY.DBF a link to pol.dbf", "YY.DBF", "pdf", agency.program.mypath + "r.pdf", "YY.DBF"},
        {"--plik pol.dbf as CSV", {}, "csv", dane + "/pol.dbf", "pol.dbf"},
        {"--plik POL.DBF as CSV", {}, "csv", dane + "/POL.DBF", "POL.DBF"},
        {"--plik pol.dbf as PDF", {}, "pdf", dane + "/pol.dbf", "pol.dbf"},
        {"--plik a memo file", {}, "csv", dane + "/Pol.Fpt", "Pol.Fpt"},
        {"--plik a link to pol.dbf", {}, "pdf", agency.program.mypath + "skrot.csv", "skrot.csv"},
        {"--plik the template table", {}, "csv", agency.programFile("szablon"), "szablon.dbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the link of the case before, in both spellings. Removing a link leaves pol.dbf
        // alone, and making one fails while its name is taken.
        for (const QString& name : {QStringLiteral("yy.dbf"), QStringLiteral("YY.DBF")})
            QFile::remove(dane + "/" + name);
        if (!c.yyLink.isEmpty()) {
            ASSERT_TRUE(QFile::link(pol, dane + "/" + c.yyLink));
        }
        // Taken after the link is made, so the link belongs to the state that must not change.
        const auto before = folderContents(dane);
        const auto templatesBefore = folderContents(agency.program.mypath);
        auto r = cli(base() + QStringList{"--szablon", "Krakowianie", "--wyjscie", c.wyjscie,
                                          "--plik", c.plik});
        EXPECT_EQ(r.status, 1);
        // The message names the file as it was given: POL.DBF in capitals, and skrot.csv rather
        // than the table behind it.
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Nie można zapisać pliku")) << r.err.toStdString();
        EXPECT_EQ(folderContents(dane), before);
        EXPECT_EQ(folderContents(agency.program.mypath), templatesBefore);
        // In the two yy cases the PDF's own path is free and only the working copy is refused; no
        // PDF may be left then either.
        EXPECT_FALSE(QFileInfo::exists(agency.program.mypath + "r.pdf"));
    }
}

// Root may write anywhere, so as root the tool runs as the user nobody: the folders are
// then read-only for it as they are for a user without rights.
TEST_F(Cli, AReadOnlyFolderIsAMessageAndLeavesTheDataAsItWas) {
    QStringList prefix;
    // For an ordinary user the prefix stays empty and the tool is started without setpriv.
    if (::geteuid() == 0)
        prefix = {"--reuid=65534", "--regid=65534", "--clear-groups"};
    const QString dane = agency.program.xdane;
    const QString wynik = agency.program.mypath + QStringLiteral("wynik");
    // Made now, since nothing can be created in the program folder once its rights are taken away
    // below.
    ASSERT_TRUE(QDir().mkpath(wynik));
    // Readable by everyone, writable by nobody.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The folder above the data folder is closed too. Others keep the right to read and enter it,
    // so the user nobody still reaches the tables.
    const QString root = QDir(dane + "/..").absolutePath();
    for (const QString& folder : {root, agency.program.mypath, dane, wynik})
        ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    QTemporaryDir outside;
    // A QTemporaryDir is open to its owner alone, so it is opened to everyone here. The PDF's
    // target can then be written, and the failure of that case comes from the working copy in the
    // data folder.
    ASSERT_TRUE(QFile::setPermissions(outside.path(), readOnly | QFileDevice::WriteOwner |
                                                          QFileDevice::WriteGroup |
                                                          QFileDevice::WriteOther));
    struct Case {
        const char* what;
        QString wyjscie, plik;
    };
    const std::vector<Case> cases = {
        {"CSV into a read-only folder", "csv", wynik + "/lista.csv"},
        {"PDF whose working copy cannot be written", "pdf", outside.filePath("raport.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = folderContents(dane);
        const QStringList args = base() + QStringList{"--szablon", "Krakowianie", "--wyjscie",
                                                      c.wyjscie,   "--plik",      c.plik};
        Result r = prefix.isEmpty() ? cli(args) : cliAs(prefix, args);
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Nie można zapisać pliku")) << r.err.toStdString();
        // The failed write must leave no started file among the tables.
        EXPECT_EQ(folderContents(dane), before);
        // This matters most for raport.pdf: its folder could be written, yet no report may appear
        // without its working copy.
        EXPECT_FALSE(QFileInfo::exists(c.plik));
    }
    // The owner gets the right to write back, without which an ordinary user could not delete the
    // folders' contents when the fixture is cleaned up.
    const auto writable = readOnly | QFileDevice::WriteOwner;
    for (const QString& folder : {root, agency.program.mypath, dane, wynik})
        QFile::setPermissions(folder, writable);
}

} // namespace
