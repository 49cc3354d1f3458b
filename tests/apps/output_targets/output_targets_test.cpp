// Every output of both command-line tools against one table of hostile targets: each is
// refused with one Polish line naming the file, and nothing anywhere changes. A new output
// joins the table of outputs and meets every target.
#include "cli_agency.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using cli_agency::Agency;
using cli_agency::Outcome;

enum class Tool { Wykresy, Ridarud };

// What an output takes on its command line.
enum class Line {
    Option,     // wykresy-cli: the option and the file
    HtmlFolder, // wykresy-cli --html: the target's folder
    Wyjscie,    // ridarud-cli --wyjscie <option> --plik <file>
    Letters,    // ridarud-cli's merge into the main document, the letters to the file
    Main,       // ridarud-cli's merge into the file as main document
};

struct Output {
    const char* what;
    Tool tool;
    Line line;
    const char* option;
    const char* fileName;        // the name the output writes (fixed for --html)
    // When false, the tables under their own names are not tried, because the command line can't
    // point the output at pol.dbf or sciezka.dbf; hard links bearing the output's fixed name still
    // are.
    bool anyName = true;         // the output takes whatever name it is given
    const char* extra = nullptr; // one more option
};

// The position in this table is the test's parameter. --html has two rows because one run writes
// both the page and the picture, and each of them has to be refused in turn.
const Output kOutputs[] = {
    {"wykresy-cli --html, the page", Tool::Wykresy, Line::HtmlFolder, "--html", "Charts.html",
     false},
    {"wykresy-cli --html, the picture", Tool::Wykresy, Line::HtmlFolder, "--html", "_TempChart.Png",
     false},
    {"wykresy-cli --docx", Tool::Wykresy, Line::Option, "--docx", "w.docx"},
    {"wykresy-cli --xlsx", Tool::Wykresy, Line::Option, "--xlsx", "w.xlsx"},
    {"wykresy-cli --xlsx --procenty", Tool::Wykresy, Line::Option, "--xlsx", "p.xlsx", true,
     "--procenty"},
    {"wykresy-cli --obraz png", Tool::Wykresy, Line::Option, "--obraz", "w.png"},
    {"wykresy-cli --obraz bmp", Tool::Wykresy, Line::Option, "--obraz", "w.bmp"},
    {"wykresy-cli --obraz jpg", Tool::Wykresy, Line::Option, "--obraz", "w.jpg"},
    {"wykresy-cli --obraz gif", Tool::Wykresy, Line::Option, "--obraz", "w.gif"},
    {"wykresy-cli --obraz tif", Tool::Wykresy, Line::Option, "--obraz", "w.tif"},
    {"wykresy-cli --obraz emf", Tool::Wykresy, Line::Option, "--obraz", "w.emf"},
    {"wykresy-cli --pdf", Tool::Wykresy, Line::Option, "--pdf", "w.pdf"},
    {"ridarud-cli csv", Tool::Ridarud, Line::Wyjscie, "csv", "r.csv"},
    {"ridarud-cli pdf", Tool::Ridarud, Line::Wyjscie, "pdf", "r.pdf"},
    {"ridarud-cli xlsx", Tool::Ridarud, Line::Wyjscie, "xlsx", "r.xlsx"},
    {"ridarud-cli xlsx-prosty", Tool::Ridarud, Line::Wyjscie, "xlsx-prosty", "r.xlsx"},
    {"ridarud-cli docx", Tool::Ridarud, Line::Wyjscie, "docx", "r.docx"},
    {"ridarud-cli korespondencja, the letters", Tool::Ridarud, Line::Letters, "korespondencja",
     "listy.docx"},
    {"ridarud-cli korespondencja, the main document", Tool::Ridarud, Line::Main, "korespondencja",
     "glowny.docx"},
};

// The command line writing output `o` to `target`; `main` is a mail merge's main document.
QStringList argsOf(const Output& o, const Agency& a, const QString& target, const QString& main) {
    const QString option = QLatin1String(o.option);
    switch (o.line) {
    case Line::Option:
        // The extra option follows the file: the --procenty row ends in --xlsx, the target,
        // --procenty.
        return a.wykresyArgs(QStringList{option, target} +
                             (o.extra ? QStringList{QLatin1String(o.extra)} : QStringList{}));
    case Line::HtmlFolder:
        // Only the folder is passed, as the tool picks the file name itself: a target of
        // cel/Charts.html becomes the absolute path of cel.
        return a.wykresyArgs({option, QFileInfo(target).absolutePath()});
    case Line::Wyjscie:
        return a.ridarudArgs({"--wyjscie", option, "--plik", target});
    case Line::Letters:
        return a.ridarudArgs({"--wyjscie", option, "--dokument", main, "--plik", target});
    case Line::Main:
        // The letters go to a plain file in the root, so the main document is the only hostile
        // path on this line.
        return a.ridarudArgs(
            {"--wyjscie", option, "--dokument", target, "--plik", a.root() + "/listy.docx"});
    }
    return {};
}

// The first four are things other than a plain file standing at the output's name. The next four
// are tables in use, reached by their own name or through a hard link. The last makes a merge
// write its letters over the document it reads.
enum class Kind {
    Link,
    Dangling,
    Fifo,
    Folder,
    Agency,
    AgencyLinked,
    Program,
    ProgramLinked,
    Main
};

const struct {
    const char* what;
    Kind kind;
} kTargets[] = {
    {"a link to the user's file", Kind::Link},
    {"a link to nothing", Kind::Dangling},
    {"a FIFO", Kind::Fifo},
    {"a folder", Kind::Folder},
    {"an agency table by its name", Kind::Agency},
    {"an agency table under another name", Kind::AgencyLinked},
    {"a program table by its name", Kind::Program},
    {"a program table under another name", Kind::ProgramLinked},
    {"the merge's main document", Kind::Main},
};

// The parameter is an index into kOutputs. Each output gets a fixture, and so an agency, of its
// own, but all targets tried for that output share it; a run that changed something would
// therefore affect the targets after it.
class OutputTargets : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        victim = agency.root() + QStringLiteral("/ofiara.txt");
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own text");
        f.close();
        // A main document of the user's: the form letter a merge makes, copied.
        const Outcome made = agency.ridarud(
            {"--wyjscie", "korespondencja", "--plik", agency.root() + QStringLiteral("/l.docx")});
        ASSERT_EQ(made.status, 0) << made.err.toStdString();
        mainDocument = agency.root() + QStringLiteral("/glowny.docx");
        // The copy gives the tests a main document apart from the one the merge made, at a path
        // that is handed to --dokument or used as the target itself.
        ASSERT_TRUE(
            QFile::copy(agency.root() + QStringLiteral("/l - list seryjny.docx"), mainDocument));
    }

    // The agency's own wrappers would add their standard arguments again, so the complete line
    // from argsOf goes straight to Agency::run.
    Outcome runOutput(const Output& o, const QString& target) const {
        const QStringList args = argsOf(o, agency, target, mainDocument);
        return o.tool == Tool::Wykresy
                   ? Agency::run(agency.wykresyCli(), args)
                   : Agency::run(cli_agency::bin(QStringLiteral("ridarud-cli")), args);
    }

    // Emptied for every target, so a link, FIFO or folder left under the output's name can't stand
    // in the way of the next one. Deleting a link here removes only that name; the victim or table
    // it leads to stays.
    QString freshScratch() const {
        QDir(agency.scratch()).removeRecursively();
        QDir().mkpath(agency.scratch());
        return agency.scratch();
    }

    // The target of `kind` for output `o`, made in a fresh scratch folder; empty when the
    // kind does not apply to the output.
    QString makeTarget(const Output& o, Kind kind) const {
        // The scratch folder is emptied here even for kinds that then return a path outside it or
        // nothing.
        const QString named = freshScratch() + u'/' + QLatin1String(o.fileName);
        const QString agencyTable = agency.dane() + QStringLiteral("/pol.dbf");
        // Each tool is pointed at a table from its own program folder: wykresy-cli's lies beside
        // its executable, ridarud-cli's in the folder given with --program.
        const QString programTable = o.tool == Tool::Wykresy
                                         ? agency.wykresyFolder() + QStringLiteral("/sciezka.dbf")
                                         : agency.ridarudFolder() + QStringLiteral("/szablon.dbf");
        // A hard link is the same file under a second name, with no link to resolve, so comparing
        // paths can't reveal that w.pdf is really pol.dbf. Both names are under the agency's root,
        // as hard links can't cross file systems.
        auto hardLink = [&](const QString& to) {
            return ::link(QFile::encodeName(to).constData(),
                          QFile::encodeName(named).constData()) == 0
                       ? named
                       : QString();
        };
        switch (kind) {
        case Kind::Link:
            return QFile::link(victim, named) ? named : QString();
        case Kind::Dangling:
            // Nothing creates "stworzony", so if it exists after a run, the tool wrote through the
            // link.
            return QFile::link(agency.scratch() + QStringLiteral("/stworzony"), named) ? named
                                                                                       : QString();
        case Kind::Fifo:
            // Opening a FIFO for writing normally blocks until someone reads it, and nobody does
            // here. A tool that tried would run into the timeout and come back with -1.
            return ::mkfifo(QFile::encodeName(named).constData(), 0600) == 0 ? named : QString();
        case Kind::Folder:
            return QDir().mkpath(named) ? named : QString();
        case Kind::Agency:
            return o.anyName ? agencyTable : QString();
        case Kind::AgencyLinked:
            return hardLink(agencyTable);
        case Kind::Program:
            return o.anyName ? programTable : QString();
        case Kind::ProgramLinked:
            return hardLink(programTable);
        case Kind::Main:
            // Only this line names a main document separately from the file it writes, so only
            // here can the two be made the same.
            return o.line == Line::Letters ? mainDocument : QString();
        }
        return {};
    }

    QByteArray victimBytes() const {
        QFile f(victim);
        // A file that can't be opened gives empty bytes, which differ from the expected text, so a
        // deleted victim fails the check too.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    Agency agency;
    QString victim, mainDocument;
};

TEST_P(OutputTargets, RefusesEveryHostileTargetAndChangesNothing) {
    // A reference into the constant table, which outlives the test.
    const Output& o = kOutputs[GetParam()];
    SCOPED_TRACE(o.what);
    // Written to a plain new name, so a refusal below is the target's and not the line's.
    const QString plain = freshScratch() + u'/' + QLatin1String(o.fileName);
    if (o.line == Line::Main) { // it rewrites a document of the user's that must be there
        ASSERT_TRUE(QFile::copy(mainDocument, plain));
    }
    const Outcome written = runOutput(o, plain);
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    ASSERT_TRUE(QFileInfo(plain).isFile());

    // How many targets apply depends on the output: all nine for the letters, eight for a plain
    // option such as --docx, and six for each --html row, which has neither the tables by name nor
    // the main document.
    for (const auto& t : kTargets) {
        const QString target = makeTarget(o, t.kind);
        if (target.isEmpty())
            continue;
        SCOPED_TRACE(t.what);
        // Snapshots come after makeTarget, which itself clears and fills the scratch folder, and
        // before the run, so any difference later is the tool's doing.
        const auto dane = cli_agency::contents(agency.dane());
        const auto wykresy = cli_agency::contents(agency.wykresyFolder());
        const auto cel = cli_agency::contents(agency.scratch());
        const auto own = cli_agency::contents(agency.root(), false);

        const Outcome r = runOutput(o, target);
        EXPECT_NE(r.status, 0) << "written: " << r.out.toStdString();
        // The refusal has to be the tool's own decision: -1 stands for a timeout or a crash, which
        // the check for a nonzero status alone would let through.
        EXPECT_NE(r.status, -1) << "hung or crashed";
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nie można zapisać pliku")))
            << r.err.toStdString();
        // The name expected is the one given on the command line, or the fixed one for --html. For
        // a hard link that is the output's name, such as w.docx, not the table's.
        EXPECT_TRUE(r.err.contains(QFileInfo(target).fileName())) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();

        // Shows that nothing was written through the link and that the victim itself was not
        // replaced.
        EXPECT_EQ(victimBytes(), QByteArray("the user's own text"));
        EXPECT_FALSE(QFileInfo::exists(agency.scratch() + QStringLiteral("/stworzony")));
        EXPECT_EQ(cli_agency::contents(agency.dane()), dane);
        EXPECT_EQ(cli_agency::contents(agency.wykresyFolder()), wykresy);
        // Covers the target's own folder, so a temporary file left beside the refused target
        // counts as a change.
        EXPECT_EQ(cli_agency::contents(agency.scratch()), cel);
        EXPECT_EQ(cli_agency::contents(agency.root(), false), own);
    }
}

// Range leaves out its upper end, so the 19 rows give the parameters 0 to 18, and a new row is
// picked up without a change here.
INSTANTIATE_TEST_SUITE_P(EachOutput, OutputTargets,
                         ::testing::Range(0, static_cast<int>(std::size(kOutputs))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest wants parameter names that are unique and made of
                             // letters, digits and underscores. Each run of other characters
                             // becomes one underscore, and the index in front keeps names apart
                             // even if two descriptions came out alike: the first row is
                             // 0_wykresy_cli_html_the_page.
                             QString name = QString::fromLatin1(kOutputs[info.param].what);
                             name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")),
                                          QStringLiteral("_"));
                             return QString::number(info.param).toStdString() + '_' +
                                    name.toStdString();
                         });

} // namespace
