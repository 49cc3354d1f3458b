#include "agency_fixture.h"
#include "city_templates.h"
#include "cli_help.h"
#include "code_page_line.h"
#include "folder_contents.h"
#include "listings/csv_export.h"
#include "listings/listing_outputs.h"
#include "listings/printed_report.h"
#include "listings/run.h"
#include "listings/working_copy.h"
#include "platform/report/quick_report.h"
#include "platform/table/condition.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/table_error.h"
#include "platform/ui/scripted_dialogs.h"
#include "qt_printers.h"
#include "read_back.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <unistd.h>

namespace {

using table::Value;

TEST(WorkingCopy, ColumnNamesAreTheDescriptionsWithoutBlanksMadeSafe) {
    EXPECT_EQ(listings::workingCopyNames(
                  L({"Przypis", "Nr polisy", "Nazwisko klienta", "Imię", "Data/sprzedaży",
                     "Nazwisko klientki", "2 rata", "***", "Łączna suma", "przypis"})),
              L({"Przypis", "Nrpolisy", "Nazwiskokl", "Imie", "Datasprzed", "Nazwisko_2", "P2rata",
                 "POLE", "Lacznasuma", "przypis_2"}));
}

struct ListingRun {
    fixture::Agency agency;
    std::unique_ptr<listings::ListingState> state;
    ui::ScriptedDialogs dialogs;
    explicit ListingRun(const QStringList& fields) {
        fixture::standardAgency(agency);
        state = std::make_unique<listings::ListingState>(
            listings::DaneEx::load(agency.program.mypath, nullptr));
        state->choose(fields);
    }
    listings::RunStatus go() { return listings::run(*state, agency.program, dialogs); }
};

TEST(WorkingCopy, HoldsTheListingInItsOrderUnderTheNewNames) {
    ListingRun r(
        L({"Nazwisko klienta", "Przypis", "Data sprzedaży", "Zielona Karta", "Uwagi do polisy"}));
    r.state->setSortPickerRow(1);
    r.state->addSortEntry(); // by Przypis
    ASSERT_EQ(r.go(), listings::RunStatus::Done);
    // An old file of that name is replaced.
    fixture::writeTable(r.agency.dataFile(QStringLiteral("yy")),
                        {table::Column::character(QStringLiteral("stare"), 5)}, {});
    QString path = listings::makeWorkingCopy(
        *r.state->lastRun().result,
        listings::workingCopyNames(listings::descriptionsOf(r.state->sprawdz())),
        r.agency.program.xdane);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("yy.dbf"));
    table::DbfReader yy(path);
    QStringList names;
    for (const auto& f : yy.fields())
        names.append(f.name);
    EXPECT_EQ(names, L({"NAZWISKOKL", "PRZYPIS", "DATASPRZED", "ZIELONAKAR", "UWAGIDOPOL"}));
    EXPECT_EQ(yy.field(1).letter, 'N');
    EXPECT_EQ(yy.field(1).decimals, 2);
    EXPECT_EQ(yy.field(2).letter, 'D');
    QStringList przyp;
    yy.scan([&](const table::RecordRef& rec) {
        przyp.append(QString::number(yy.value(rec.data, 1).toNumber(), 'f', 2));
    });
    EXPECT_EQ(przyp, L({"0.00", "12.50", "50.00", "99.00", "300.00", "800.00", "1200.50"}));
}

TEST(WorkingCopy, HoldsAtMost255FieldsAndABiggerListingLeavesTheOldCopy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("yy.dbf"));
    fixture::writeTable(old, {table::Column::character(QStringLiteral("stare"), 5)}, {});
    for (int fields : {255, 256}) {
        SCOPED_TRACE(fields);
        std::vector<table::Column> columns;
        QStringList descriptions;
        for (int i = 1; i <= fields; ++i) {
            columns.push_back(table::Column::character(QStringLiteral("p%1").arg(i), 1));
            descriptions.append(QStringLiteral("Pole %1").arg(i));
        }
        table::WorkTable result(QStringLiteral("wynik"), columns);
        result.appendRow();
        const QStringList names = listings::workingCopyNames(descriptions);
        if (fields == 255) {
            listings::makeWorkingCopy(result, names, dir.path());
            EXPECT_EQ(table::DbfReader(old).fields().size(), 255u);
            continue;
        }
        const QByteArray before = [&] {
            QFile f(old);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        try {
            listings::makeWorkingCopy(result, names, dir.path());
            ADD_FAILURE() << "a working copy of 256 fields was written";
        } catch (const table::TableError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Kopia robocza yy.dbf może mieć najwyżej 255 "
                                                  "pól, a zestawienie ma ich 256."));
        }
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("yy.dbf")});
    }
}

TEST(PrintedReport, ElevenColumnsGoLandscapeInTheirOwnTypeFewerAsTheyFit) {
    auto eleven =
        L({"Nazwisko klienta", "Imię klienta", "Miasto", "Data urodzenia", "Numer polisy",
           "Towarzystwo", "Data sprzedaży", "Przypis", "Agent", "Marka pojazdu", "Numer raty"});
    struct Case {
        int columns;
        bool wide;                       // landscape "Arial CE" 8 points, in colour
        QPageLayout::Orientation orient; // ten ten-letter headings do not fit a portrait page
    };
    for (const Case c :
         {Case{4, false, QPageLayout::Portrait}, Case{10, false, QPageLayout::Landscape},
          Case{11, true, QPageLayout::Landscape}}) {
        const int n = c.columns;
        SCOPED_TRACE(n);
        ListingRun r(eleven.mid(0, n));
        ASSERT_EQ(r.go(), listings::RunStatus::Done);
        report::QuickReport quick = report::QuickReport::fromTable(
            listings::printedReportTable(*r.state, r.agency.program.xdane));
        EXPECT_EQ(quick.columnCount(), n);
        EXPECT_EQ(quick.rowCount(), r.state->lastRun().result->rowCount());
        EXPECT_EQ(quick.isWide(), c.wide);
        EXPECT_EQ(quick.wantsColour(), c.wide);
        EXPECT_EQ(quick.pageLayout().orientation(), c.orient);
        // The working copy it was made from is in the data folder.
        table::DbfReader yy(r.agency.dataFile(QStringLiteral("yy")));
        EXPECT_EQ(yy.fieldCount(), n);
    }
}

TEST(CsvExport, HeadingsFromSzkieletAndFieldsInScriptForm) {
    ListingRun r(L({"Nazwisko współwłaściciela", "Nazwisko klienta", "Przypis", "Data sprzedaży"}));
    r.state->addCriterion(QStringLiteral("Miasto"), QStringLiteral("#"),
                          Value::text(QStringLiteral("Gd")));
    ASSERT_EQ(r.go(), listings::RunStatus::Done);
    QStringList lines = QString::fromUtf8(listings::listingCsv(*r.state->lastRun().result,
                                                               r.state->lastRun().szkielet))
                            .split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    // Headings are cut to 20 characters by the skeleton.
    EXPECT_EQ(lines[0],
              QStringLiteral("Nazwisko współwłaści;Nazwisko klienta;Przypis;Data sprzedaży"));
    EXPECT_EQ(lines[1], QStringLiteral(";Kowalski;1200.50;01-03-2024"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Nowicka;Kowal;800.00;15-06-2023")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("\"O'Neil \"\"Bob\"\"; DROP TABLE kl;--\";99.00;05-05-2021")
                           .prepend(QLatin1Char(';'))));
    EXPECT_TRUE(lines.contains(QStringLiteral(";Nowak;0.00;")));
    EXPECT_TRUE(lines.back().isEmpty()); // the last line ends with \n
}

TEST(CsvExport, DatesAreDayMonthAndFourDigitYear) {
    const table::Column opis = table::Column::character(QStringLiteral("opis"), 20);
    table::WorkTable szkielet(QStringLiteral("szkielet"), {opis});
    szkielet.appendRow({Value::text(QStringLiteral("Data"))});
    table::WorkTable result(QStringLiteral("wynik"), {table::Column::date(QStringLiteral("d"))});
    for (const QDate& d :
         {QDate(2024, 12, 31), QDate(999, 1, 5), QDate(1, 2, 3), QDate(), QDate(12345, 6, 7)})
        result.appendRow({Value::date(d)});
    EXPECT_EQ(listings::listingCsv(result, szkielet),
              QByteArray("Data\n31-12-2024\n05-01-0999\n03-02-0001\n\n07-06-1234\n"));
}

// Cells written from their stored form must read as the general path writes them: texts
// without trailing blanks (a no-break space is one), quoted when they hold ';', '"' or a line
// break, Polish letters as UTF-8; numbers as QString::number writes them; a column that had
// to keep plain values (a NULL) still gives its cells.
TEST(CsvExport, StoredCellsReadAsTheirValues) {
    const table::Column opis = table::Column::character(QStringLiteral("opis"), 20);
    table::WorkTable szkielet(QStringLiteral("szkielet"), {opis});
    for (const char* h : {"T", "N0", "N2", "N4", "Z"})
        szkielet.appendRow({Value::text(QString::fromLatin1(h))});
    table::WorkTable result(QStringLiteral("wynik"),
                            {table::Column::character(QStringLiteral("t"), 12),
                             table::Column::numeric(QStringLiteral("n0"), 12, 0),
                             table::Column::numeric(QStringLiteral("n2"), 14, 2),
                             table::Column::numeric(QStringLiteral("n4"), 18, 4),
                             table::Column::numeric(QStringLiteral("z"), 8, 2, true)});
    const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("Łódź   "), QStringLiteral("Łódź")},
        {QStringLiteral("a;b"), QStringLiteral("\"a;b\"")},
        {QStringLiteral("say \"hi\"  "), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("  lead\u00a0\u00a0"), QStringLiteral("  lead")},
        {QStringLiteral("ŻÓŁW źdźbło"), QStringLiteral("ŻÓŁW źdźbło")},
        {QString(), QString()},
    };
    std::vector<double> numbers = {0.5,   1.5,   2.5,      -0.5,       -1.005, 1.005,
                                   0.125, -7.25, 1e15 + 1, 123456.789, 0.0,    99.995,
                                   1e-9,  -1e-9, 2.675,    1234567.891};
    // Many more, spread over magnitudes and signs, as a listing's amounts are.
    std::uint64_t x = 88172645463325252ull;
    for (int i = 0; i < 2000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const double mantissa = static_cast<double>(x % 100000000) / 1000.0;
        numbers.push_back((x & 1 ? -mantissa : mantissa) * std::pow(10.0, int(x >> 40) % 7 - 2));
    }
    std::vector<QString> lines; // each row's line
    for (size_t i = 0; i < numbers.size(); ++i) {
        const auto& text = texts[i % texts.size()];
        const bool null = i % 5 == 0;
        const int row = result.appendRow({Value::text(text.first), Value::number(numbers[i]),
                                          Value::number(numbers[i]), Value::number(numbers[i]),
                                          null ? Value() : Value::number(numbers[i])});
        QString line = text.second;
        for (int c = 1; c <= 3; ++c)
            line += QLatin1Char(';') + QString::number(result.value(row, c).toNumber(), 'f',
                                                       result.column(c).decimals);
        line += QLatin1Char(';');
        if (!null)
            line += QString::number(result.value(row, 4).toNumber(), 'f', 2);
        lines.push_back(line + QLatin1Char('\n'));
    }
    QString expected = QStringLiteral("T;N0;N2;N4;Z\n");
    for (const QString& line : lines)
        expected += line;
    EXPECT_EQ(QString::fromUtf8(listings::listingCsv(result, szkielet)), expected);

    // Rows left out by the filter are left out here too, in a batch appended to earlier text.
    result.setFilter(
        table::Condition::compareNumber(QStringLiteral("n2"), table::Compare::Greater, 0));
    QString shown = QStringLiteral("earlier\n");
    for (size_t i = 0; i < lines.size(); ++i)
        if (result.value(static_cast<int>(i), 2).toNumber() > 0)
            shown += lines[i];
    QByteArray more("earlier\n");
    listings::appendListingCsvRows(more, result);
    EXPECT_LT(more.size(), expected.toUtf8().size());
    EXPECT_EQ(QString::fromUtf8(more), shown);
}

// The command-line tool on a fixture folder.
class Cli : public ::testing::Test {
protected:
    fixture::Agency agency;

    void SetUp() override {
        fixture::standardAgency(agency);
        ASSERT_TRUE(fixture::saveCityTemplates(
            agency, {{QStringLiteral("Krakowianie"), QStringLiteral("Kraków")},
                     {QStringLiteral("Nikt"), QStringLiteral("Łódź")}}));
    }

    struct Result {
        int status;
        QString out, err;
    };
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
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    QStringList base() const { return {QStringLiteral("--program"), agency.program.mypath}; }
};

TEST_F(Cli, WritesTheTemplatesListingAsCsv) {
    auto r = cli(base() + L({"--szablon", "Krakowianie", "--sortuj", "Przypis"}));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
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
    auto viaOption =
        cli(base() + QStringList{QStringLiteral("--dane"), agency.program.xdane,
                                 QStringLiteral("--szablon"), QStringLiteral("Krakowianie")});
    EXPECT_EQ(viaOption.out, viaSciezka.out);
    auto missing = cli(base() + L({"--dane", "/nie/ma/takiego", "--szablon", "Krakowianie"}));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("KL"))) << missing.err.toStdString();
}

TEST_F(Cli, RefusalsGoToStandardErrorWithStatusTwo) {
    struct Case {
        QStringList args;
        QString err;
    };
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
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
}

// The usage on standard output with status 0 wherever the help is asked for, before any
// check of the other options; every option the help names is one the command line takes.
TEST_F(Cli, HelpPrintsTheUsageAndNamesOnlyOptionsItTakes) {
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
    for (const QString& name : listings::outputNames())
        EXPECT_TRUE(outputs.contains(QRegularExpression(QStringLiteral("^  %1 +\\S").arg(name),
                                                        QRegularExpression::MultilineOption)))
            << name.toStdString() << outputs.toStdString();
    const QStringList named = testing_cli::optionsNamedIn(cli(L({"--help"})).out);
    for (const char* option : {"--program", "--szablon", "--sortuj", "--wyjscie", "--dokument"})
        EXPECT_TRUE(named.contains(QLatin1String(option))) << option;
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
    const Result honest = cli(args);
    ASSERT_EQ(honest.status, 0) << honest.err.toStdString();
    ASSERT_TRUE(honest.out.contains(QStringLiteral(";Kraków;"))) << honest.out.toStdString();

    QFile kl(agency.dataFile(QStringLiteral("kl")));
    ASSERT_TRUE(kl.open(QIODevice::ReadWrite));
    ASSERT_TRUE(kl.seek(29));
    ASSERT_EQ(kl.write("\x65", 1), 1);
    kl.close();
    const QString said = QStringLiteral(
        "Tabele folderu danych podają różne strony kodowe: windows-1250 – agen.dbf, pol.dbf, "
        "rata.dbf, poj.dbf, obiekty.dbf, wsp.dbf, znizki.dbf; ibm-866 – kl.dbf. Każda "
        "jest czytana w swojej stronie, więc kody z jednej tabeli mogą nie odnaleźć się w "
        "drugiej. Jedną stronę dla wszystkich tabel ustala opcja --strona-kodowa (np. "
        "--strona-kodowa 1250) albo ustawienie folderu danych.\n");
    const Result lying = cli(args);
    EXPECT_EQ(lying.status, 2);
    EXPECT_TRUE(lying.out.isEmpty()) << lying.out.toStdString();
    EXPECT_TRUE(lying.err.startsWith(said)) << lying.err.toStdString();
    EXPECT_EQ(lying.err.count(QStringLiteral("różne strony kodowe")), 1);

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
    const Result stored = cli(args);
    EXPECT_EQ(stored.status, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.out, honest.out);
    EXPECT_TRUE(stored.err.isEmpty()) << stored.err.toStdString();
    EXPECT_EQ(cli(args + L({"--strona-kodowa", "866"})).status, 2);
}

TEST_F(Cli, WritesThePrintedReportAsPdfAndTheWorkingCopy) {
    const QString pdf = agency.program.mypath + QStringLiteral("raport.pdf");
    auto r = cli(base() + QStringList{QStringLiteral("--szablon"), QStringLiteral("Krakowianie"),
                                      QStringLiteral("--tytul"), QStringLiteral("mój raport"),
                                      QStringLiteral("--wyjscie"), QStringLiteral("pdf"),
                                      QStringLiteral("--plik"), pdf});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    table::DbfReader yy(agency.dataFile(QStringLiteral("yy")));
    EXPECT_EQ(yy.recordCount(), 4);
    EXPECT_EQ(yy.field(0).name, QStringLiteral("NAZWISKOKL"));
}

TEST_F(Cli, WritesTheSheetsAndTheWordTableFromTheRun) {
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
            ASSERT_EQ(rows.size(), 5);
            EXPECT_EQ(rows[4].toArray(),
                      (QJsonArray{"Kowalski", QString::fromUtf8("Kraków"), "1200,50"}));
            continue;
        }
        const QJsonObject cells = back[QStringLiteral("cells")].toObject();
        auto at = [&](const char* a) -> QJsonValue {
            return cells[QLatin1String(a)].toObject()[QStringLiteral("value")];
        };
        if (QLatin1String(c.wyjscie) == QLatin1String("xlsx")) {
            EXPECT_EQ(at("A1").toString(), QStringLiteral(" "));
            EXPECT_EQ(at("D7").toDouble(), 1200.5);
            EXPECT_EQ(at("D8").toString(), QStringLiteral("=SUM(D3:D7)"));
            EXPECT_DOUBLE_EQ(
                cells[QStringLiteral("D8")].toObject()[QStringLiteral("cached")].toDouble(),
                1513.0);
        } else {
            EXPECT_EQ(at("A1").toString(), QStringLiteral("Nazwisko klienta"));
            EXPECT_EQ(at("C5").toDouble(), 1200.5);
        }
    }
    // The mail merge into a new form letter in the program folder, letters to --plik.
    const QString letters = agency.program.mypath + QStringLiteral("listy.docx");
    auto merged =
        cli(base() + QStringList{QStringLiteral("--szablon"), QStringLiteral("Krakowianie"),
                                 QStringLiteral("--wyjscie"), QStringLiteral("korespondencja"),
                                 QStringLiteral("--plik"), letters});
    ASSERT_EQ(merged.status, 0) << merged.err.toStdString();
    const QJsonObject back = testing_read_back::readBack("docx", letters);
    EXPECT_EQ(back[QStringLiteral("pageBreaks")].toInt(), 3);
    EXPECT_EQ(back[QStringLiteral("paragraphs")]
                  .toArray()[0]
                  .toObject()[QStringLiteral("allText")]
                  .toString(),
              QStringLiteral("Nazwisko klienta: Kowalski"));
    EXPECT_TRUE(QFile::exists(agency.program.mypath + QStringLiteral("korespondencja.docx")));
    EXPECT_TRUE(QFile::exists(agency.program.mypath + QStringLiteral("yy.csv")));
    // An agency table is never a target.
    auto refused =
        cli(base() + QStringList{QStringLiteral("--szablon"), QStringLiteral("Krakowianie"),
                                 QStringLiteral("--wyjscie"), QStringLiteral("xlsx"),
                                 QStringLiteral("--plik"), agency.dataFile(QStringLiteral("kl"))});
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
    ASSERT_TRUE(QFile::link(pol, agency.program.mypath + QStringLiteral("skrot.csv")));
    struct Case {
        const char* what;
        QString yyLink; // a link to pol.dbf made under this name in the data folder first
        QString wyjscie, plik;
        QString named; // the file the message names
    };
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
        for (const QString& name : {QStringLiteral("yy.dbf"), QStringLiteral("YY.DBF")})
            QFile::remove(dane + "/" + name);
        if (!c.yyLink.isEmpty()) {
            ASSERT_TRUE(QFile::link(pol, dane + "/" + c.yyLink));
        }
        const auto before = folderContents(dane);
        const auto templatesBefore = folderContents(agency.program.mypath);
        auto r = cli(base() + QStringList{"--szablon", "Krakowianie", "--wyjscie", c.wyjscie,
                                          "--plik", c.plik});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.named)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Nie można zapisać pliku")) << r.err.toStdString();
        EXPECT_EQ(folderContents(dane), before);
        EXPECT_EQ(folderContents(agency.program.mypath), templatesBefore);
        EXPECT_FALSE(QFileInfo::exists(agency.program.mypath + "r.pdf"));
    }
}

// Root may write anywhere, so as root the tool runs as the user nobody: the folders are
// then read-only for it as they are for a user without rights.
TEST_F(Cli, AReadOnlyFolderIsAMessageAndLeavesTheDataAsItWas) {
    QStringList prefix;
    if (::geteuid() == 0)
        prefix = {"--reuid=65534", "--regid=65534", "--clear-groups"};
    const QString dane = agency.program.xdane;
    const QString wynik = agency.program.mypath + QStringLiteral("wynik");
    ASSERT_TRUE(QDir().mkpath(wynik));
    // Readable by everyone, writable by nobody.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    const QString root = QDir(dane + "/..").absolutePath();
    for (const QString& folder : {root, agency.program.mypath, dane, wynik})
        ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
    QTemporaryDir outside;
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
        EXPECT_EQ(folderContents(dane), before);
        EXPECT_FALSE(QFileInfo::exists(c.plik));
    }
    const auto writable = readOnly | QFileDevice::WriteOwner;
    for (const QString& folder : {root, agency.program.mypath, dane, wynik})
        QFile::setPermissions(folder, writable);
}

} // namespace
