#include "agency_fixture.h"
#include "listings/csv_export.h"
#include "listings/printed_report.h"
#include "listings/run.h"
#include "listings/working_copy.h"
#include "platform/report/quick_report.h"
#include "platform/table/dbf_reader.h"
#include "platform/ui/scripted_dialogs.h"
#include "qt_printers.h"
#include "read_back.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <ostream>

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
    r.state->sprawdzRow = 1;
    r.state->addSortEntry(); // by Przypis
    ASSERT_EQ(r.go(), listings::RunStatus::Done);
    // An old file of that name is replaced.
    fixture::writeTable(r.agency.dataFile(QStringLiteral("yy")),
                        {table::Column::character(QStringLiteral("stare"), 5)}, {});
    QString path = listings::makeWorkingCopy(
        *r.state->result, listings::workingCopyNames(listings::descriptionsOf(r.state->sprawdz)),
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
        EXPECT_EQ(quick.rowCount(), r.state->result->rowCount());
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
    QStringList lines = QString::fromUtf8(listings::listingCsv(*r.state->result, r.state->szkielet))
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

// The command-line tool on a fixture folder.
class Cli : public ::testing::Test {
protected:
    fixture::Agency agency;

    void SetUp() override {
        fixture::standardAgency(agency);
        listings::ListingState s(listings::DaneEx::load(agency.program.mypath, nullptr));
        s.choose(L({"Nazwisko klienta", "Miasto", "Przypis"}));
        s.addCriterion(QStringLiteral("Miasto"), QStringLiteral("="),
                       Value::text(QStringLiteral("Kraków")));
        listings::Szablon sz(agency.program.mypath);
        ui::ScriptedDialogs d;
        d.answerPromptNext(QStringLiteral("Krakowianie"));
        ASSERT_TRUE(s.saveAsNew(sz, d));
        s.clearCriteria();
        s.addCriterion(QStringLiteral("Miasto"), QStringLiteral("="),
                       Value::text(QStringLiteral("Łódź")));
        d.answerPromptNext(QStringLiteral("Nikt"));
        ASSERT_TRUE(s.saveAsNew(sz, d));
    }

    struct Result {
        int status;
        QString out, err;
    };
    Result cli(const QStringList& args) {
        QString bin = qEnvironmentVariable("TALVEN_BIN");
        EXPECT_FALSE(bin.isEmpty()) << "TALVEN_BIN is not set";
        QProcess p;
        p.start(bin + QStringLiteral("/ridarud-cli"), args);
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
        auto at = [&](const char* a) {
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

} // namespace
