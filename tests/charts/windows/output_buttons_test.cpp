// The chart window's output buttons, pressed on a real chart with scripted dialogs and a
// recording opener; the files they write are read back by independent readers.
#include "chart_cases.h"
#include "charts/windows/moja.h"
#include "charts/windows/output_actions.h"
#include "charts/windows/table_window.h"
#include "classes/work_table_model.h"
#include "platform/core/kept_file.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/poppler.h"
#include "support/read_back.h"
#include "support/user_folders.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace chartcases;
using testing_read_back::readBack;
using testing_user_folders::titleOfKept;

namespace {

// The order passed to the table windows, in which Ł follows L and Ż follows Z: Lis, Łukasiewicz,
// Zając, Żak.
ui::TextOrder polishOrder() {
    return classes::collationOrder(std::make_shared<const table::Collation>());
}

// TEMP names a fresh folder for the test's outputs.
class TempFolder {
public:
    // Both members are set before the body runs, so the old value of TEMP is saved before it is
    // replaced.
    TempFolder() : before_(qgetenv("TEMP")) { qputenv("TEMP", dir_.path().toLocal8Bit()); }
    // Puts the old value back while the folder still exists, since members are destroyed only
    // after this body. A variable that was empty is treated like one that was not set, and is
    // removed.
    ~TempFolder() {
        if (before_.isEmpty())
            qunsetenv("TEMP");
        else
            qputenv("TEMP", before_);
    }
    // With no name it gives the folder itself. The file named need not exist; the path is only put
    // together.
    QString path(const QString& name = {}) const {
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }

private:
    QTemporaryDir dir_;
    QByteArray before_;
};

// The order of the members matters. The user's folders and TEMP come first, so they are in place
// before the press and the chart window; the window comes last, so it goes before the opener and
// the dialogs it works with.
struct Window {
    explicit Window(const stats::PressInput& input) : pressed(agency().press(input)) {
        // The program's folder and TEMP are the same folder here, so a table placed in TEMP counts
        // as one of the program's tables. The slash is added because path() gives the folder
        // without one.
        program.mypath = temp.path() + u'/';
        moja = std::make_unique<charts::Moja>(pressed.request, pressed.sales, program, dialogs);
        // The recorder only notes the paths, so no test starts a viewer and the files can be read
        // back afterwards.
        moja->outputs().setOpener(opener);
        // Takes the place of the table window: the view that would be shown is stored, and the
        // button's handler runs on without a window to close.
        moja->outputs().showTable = [this](const charts::TableView& view) {
            shown.push_back(view);
        };
        // Forgets what the opening recorded, so each test counts its events from zero.
        dialogs.clear();
    }
    // The handler has finished when this returns. Answers for the dialogs must therefore be queued
    // before the press, in the order in which they will be asked for.
    void press(const char* name) { moja->outputButton(QLatin1String(name))->click(); }
    const chart::Chart& chart() const { return moja->chartWidget()->chart(); }
    // A copy of the list, which stays as it is when the dialogs are cleared or show more boxes.
    std::vector<ui::Message> messages() const { return dialogs.messages(); }

    testing_user_folders::UserFolders user;
    TempFolder temp;
    stats::PressResult pressed;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    ui::RecordingOpener opener;
    std::vector<charts::TableView> shown;
    std::unique_ptr<charts::Moja> moja;
};

// Compared as a whole, so the tabs, the two spaces after Procentowo and the missing Polish letters
// are part of what is expected.
const QString kFirstQuestion =
    QStringLiteral("Dane pokazać:\t\nWartosciowo - TAK\t\nProcentowo  - NIE\t\n");

} // namespace

TEST(OutputButtons, CancellingTheFirstQuestionShowsNoTableWindow) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    w.dialogs.answerNext(ui::Answer::Cancel);
    w.press("Command9");
    // A single box means that the question about the workbook was not asked after the cancel.
    ASSERT_EQ(w.messages().size(), 1u);
    const ui::Message q = w.messages()[0];
    EXPECT_EQ(q.text, kFirstQuestion);
    EXPECT_EQ(q.title, QStringLiteral("UWAGA"));
    EXPECT_EQ(q.icon, ui::Icon::Question);
    EXPECT_EQ(q.buttons, ui::Buttons::YesNoCancel);
    EXPECT_TRUE(w.shown.empty());
    EXPECT_TRUE(w.opener.opened().empty());
}

TEST(OutputButtons, ValuesGoToTheTableWindowAndTheWorkbookWhileTheWaitMessageShows) {
    Window w(fixture::input(
        stats::Grouping::Agents,
        stats::Measure::PremiumAndCollections)); // agents, premium and collections: two series
    // The answers are used up in order: the first Yes chooses values over percentages, the second
    // agrees to the workbook.
    w.dialogs.answerNext(ui::Answer::Yes);
    w.dialogs.answerNext(ui::Answer::Yes);
    w.press("Command9");

    const chart::Settings& s = w.chart().settings();
    ASSERT_EQ(w.shown.size(), 1u);
    const charts::TableView& view = w.shown[0];
    EXPECT_EQ(view.title, s.title + u'/' + s.subtitle + QStringLiteral("/Wartosciowo"));
    EXPECT_EQ(view.cot, QStringLiteral("Agenci"));
    // One row more than the chart has, for the totals at the end.
    ASSERT_EQ(view.table.rows.size(), w.chart().data().rows.size() + 1);
    EXPECT_EQ(view.table.rows.back().legend, QStringLiteral("RAZEM Zestawienie Wartosciowo:"));

    ASSERT_EQ(w.messages().size(), 2u);
    EXPECT_EQ(w.messages()[1].text, QStringLiteral("Wyeksportować dane do EXCEL???\t"));
    EXPECT_EQ(w.messages()[1].buttons, ui::Buttons::YesNo);
    std::vector<ui::ScriptedDialogs::Event::Kind> kinds;
    for (const auto& e : w.dialogs.events())
        kinds.push_back(e.kind);
    using K = ui::ScriptedDialogs::Event::Kind;
    // The order of the events is the point: both questions are over before the wait message
    // appears, and it is taken away once the work is done.
    EXPECT_EQ(kinds, (std::vector<K>{K::Message, K::Message, K::Status, K::ClearStatus}));
    EXPECT_EQ(w.dialogs.events()[2].status, charts::kExcelWait);

    ASSERT_EQ(w.opener.opened().size(), 1u);
    const QString book = w.opener.opened()[0];
    EXPECT_EQ(QFileInfo(book).absolutePath(), w.user.kept());
    // The file's name is taken apart again, and the part that stands for the title must equal the
    // chart's title made fit for a file name.
    EXPECT_EQ(titleOfKept(book, QStringLiteral("xlsx")), core::fileTitle(s.title));
    const QJsonObject read = readBack("xlsx", book);
    const QJsonObject cells = read[QStringLiteral("cells")].toObject();
    EXPECT_EQ(cells[QStringLiteral("A1")].toObject()[QStringLiteral("value")].toString(),
              view.title);
    // The title is in row 1 and the headings in row 3; column A holds the legends, so the first
    // series is in B and the second in C.
    EXPECT_EQ(cells[QStringLiteral("B3")].toObject()[QStringLiteral("value")].toString(),
              QStringLiteral("PRZYPIS"));
    EXPECT_EQ(cells[QStringLiteral("C3")].toObject()[QStringLiteral("value")].toString(),
              QStringLiteral("INKASO"));
    // The headings take row 3, so the table's rows start in row 4 and the last one is in row 3 +
    // count. Two agents and the totals make three rows, which puts the totals in row 6 and the
    // first series' sum in B6.
    const QString totals = QString::number(3 + static_cast<int>(view.table.rows.size()));
    EXPECT_EQ(cells[u'B' + totals].toObject()[QStringLiteral("value")].toDouble(),
              *view.table.rows.back().number(0));
    EXPECT_EQ(read[QStringLiteral("images")].toArray().size(), 1);
}

TEST(OutputButtons, PercentagesWithoutTheWorkbook) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    // No to the first question is a choice of its own, percentages, unlike Cancel, which gives up.
    // The second No declines the workbook.
    w.dialogs.answerNext(ui::Answer::No);
    w.dialogs.answerNext(ui::Answer::No);
    w.press("Command9");
    ASSERT_EQ(w.shown.size(), 1u);
    const auto& rows = w.shown[0].table.rows;
    EXPECT_TRUE(w.shown[0].title.endsWith(QStringLiteral("/Procentowo")));
    EXPECT_EQ(rows.back().legend, QStringLiteral("RAZEM Zestawienie Procenty(%):"));
    EXPECT_EQ(rows.back().number(0), 100.0);
    double sum = 0;
    // Leaves out the last row, which is the total itself; with it the sum would come to about 200.
    for (size_t r = 0; r + 1 < rows.size(); ++r)
        sum += rows[r].number(0).value_or(0);
    // Shares rounded to two places need not add up to exactly 100: three equal ones give 3 × 33.33
    // = 99.99. The tolerance grows by 0.01 for each row.
    EXPECT_NEAR(sum, 100.0, 0.01 * static_cast<double>(rows.size()));
    EXPECT_TRUE(w.opener.opened().empty());
    // With no workbook to write there is no wait message left standing.
    EXPECT_FALSE(w.dialogs.status());
}

// The report and the documents are kept for the user: new files named by the chart's title
// in TALVEN of the documents folder, each export a file of its own; the report's picture file
// is a working file of the temporary folder.
TEST(OutputButtons, HtmlReportAndWordDocumentsAreKeptUnderNamesOfTheirOwnAndOpen) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    w.press("Command6");
    // Command7 is pressed twice on purpose, to see that the second document does not replace the
    // first.
    w.press("Command7");
    w.press("Command7");
    // The streamed text is evaluated only when the check fails, so the first message is never read
    // from an empty list.
    EXPECT_TRUE(w.messages().empty()) << w.messages()[0].text.toStdString();
    const std::vector<QString> opened = w.opener.opened();
    ASSERT_EQ(opened.size(), 3u);
    const QString title = core::fileTitle(w.chart().settings().title);
    // The chart's title has a colon after okres and a slash before Przypis. The colon is dropped
    // and the slash becomes a space.
    EXPECT_EQ(title, QStringLiteral("Za okres 01-01-2010-31-12-2010 Przypis"));
    const char* extensions[] = {"html", "docx", "docx"};
    // The extensions follow the order of the presses: the report first, then the two documents.
    for (size_t i = 0; i < opened.size(); ++i) {
        EXPECT_EQ(QFileInfo(opened[i]).absolutePath(), w.user.kept());
        EXPECT_EQ(titleOfKept(opened[i], QLatin1String(extensions[i])), title);
    }
    EXPECT_NE(opened[1], opened[2]) << "the second document is a file of its own";
    EXPECT_EQ(w.user.keptFiles().size(), 3);
    EXPECT_EQ(QImage(w.temp.path(QStringLiteral("_TempChart.Png"))).size(),
              w.chart().picture().size());
    // The picture is the only file left in the temporary folder, so the exports leave no other
    // working files there.
    EXPECT_EQ(QDir(w.temp.path()).entryList(QDir::Files), QStringList{"_TempChart.Png"});
    const QJsonObject html = readBack("html", opened[0]);
    // The report's first table has two rows more than the chart's data: for two agents that makes
    // four.
    EXPECT_EQ(html[QStringLiteral("tables")]
                  .toArray()[0]
                  .toObject()[QStringLiteral("rows")]
                  .toArray()
                  .size(),
              static_cast<qsizetype>(w.chart().data().rows.size() + 2));
    // Index 0 is the HTML report, so only the two documents are read here.
    for (size_t i : {1u, 2u}) {
        const QJsonObject doc = readBack("docx", opened[i]);
        EXPECT_EQ(doc[QStringLiteral("paragraphs")]
                      .toArray()[0]
                      .toObject()[QStringLiteral("text")]
                      .toString(),
                  w.chart().settings().title);
    }
}

TEST(OutputButtons, PictureFileInTheFormatChosen) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    // No value stands for a dialog closed without a choice. It must lead neither to a file nor to
    // a box.
    w.dialogs.answerSaveFileNext(std::nullopt);
    w.press("CmdSave");
    // The type index counts from 0, so 3 is Png in the list checked below. The name has no
    // extension and gets .png from that type.
    w.dialogs.answerSaveFileNext(ui::SaveFileAnswer{w.temp.path(QStringLiteral("wykres")), 3});
    w.press("CmdSave");
    // The same type is chosen again, but this name brings an extension of its own, in capitals,
    // and the file keeps the name as it was given.
    w.dialogs.answerSaveFileNext(ui::SaveFileAnswer{w.temp.path(QStringLiteral("wykres.JPG")), 3});
    w.press("CmdSave");

    const auto requests = w.dialogs.saveFileRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].title, QStringLiteral("Zapisz obraz jako..."));
    EXPECT_EQ(titleOfKept(requests[0].proposedName, QStringLiteral("png")),
              QStringLiteral("Za okres 01-01-2010-31-12-2010 Przypis"))
        << "the title, without what a file name cannot hold, and the time";
    EXPECT_EQ(requests[0].folder, w.user.kept());
    EXPECT_EQ(requests[0].types, (QStringList{"Bmp (*.bmp)", "Jpg (*.jpg *.jpeg)", "Gif (*.gif)",
                                              "Png (*.png)", "Tif (*.tif *.tiff)", "Emf (*.emf)"}));
    EXPECT_EQ(requests[0].typeIndex, 3) << "Png, the proposed name's type";
    EXPECT_TRUE(w.messages().empty());
    QFile png(w.temp.path(QStringLiteral("wykres.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // The files are judged by their first bytes, not by their names. The escape \x89 ends before
    // the P, which is not a hexadecimal digit.
    EXPECT_TRUE(png.read(8).startsWith("\x89PNG"));
    QFile jpg(w.temp.path(QStringLiteral("wykres.JPG")));
    ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(jpg.read(3).startsWith("\xFF\xD8\xFF"))
        << "the extension decides, not the type in the list";
}

// The first picture dialog opens in TALVEN of the user's documents folder (XDG_DOCUMENTS_DIR,
// else user-dirs.dirs), made when missing, with a name not taken there; never in the program's
// folder of its tables.
TEST(OutputButtons, ThePictureDialogOpensInTheKeptFilesFolder) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    // With the variable gone, the folder has to come from the user-dirs.dirs file written next.
    w.user.environment().set("XDG_DOCUMENTS_DIR", std::nullopt);
    // Opening a file does not create its folder, so .config has to be made first.
    QDir().mkpath(w.user.home(QStringLiteral(".config")));
    QFile dirs(w.user.home(QStringLiteral(".config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumenty\"\n");
    // Closed before the first press, so that the line is on the disk when the file is read.
    dirs.close();
    // The first round starts without the documents folder and the press has to create it; the
    // second runs with the folder there. The order cannot be turned round, as the folder is not
    // removed in between.
    for (bool made : {false, true}) {
        SCOPED_TRACE(made);
        if (made) {
            ASSERT_TRUE(QDir().mkpath(w.user.documents()));
        }
        w.dialogs.clear();
        w.press("CmdSave");
        ASSERT_EQ(w.dialogs.saveFileRequests().size(), 1u);
        const ui::SaveFileRequest request = w.dialogs.saveFileRequests()[0];
        EXPECT_EQ(request.folder, w.user.kept());
        EXPECT_TRUE(QFileInfo(w.user.kept()).isDir());
        // The proposal must be free at the moment of asking, so that accepting it overwrites
        // nothing.
        EXPECT_FALSE(QFileInfo::exists(QDir(request.folder).filePath(request.proposedName)));
    }
    // A picture of that name there already: the next proposal passes it over.
    const QString taken = w.user.kept(w.dialogs.saveFileRequests()[0].proposedName);
    w.dialogs.clear();
    w.dialogs.answerSaveFileNext(ui::SaveFileAnswer{taken, 3});
    w.press("CmdSave");
    ASSERT_TRUE(QFileInfo(taken).isFile());
    w.dialogs.clear();
    w.press("CmdSave");
    EXPECT_NE(w.user.kept(w.dialogs.saveFileRequests()[0].proposedName), taken);
}

// The picture and the printout to a file never go through a link (nor create what a dangling
// one names) and never over a table of the program folder: one box names the file.
TEST(OutputButtons, PictureAndPrintoutFilesRefuseLinksAndProgramTables) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    const QString victim = w.temp.path(QStringLiteral("ofiara.txt"));
    const QString table = w.temp.path(QStringLiteral("sciezka.dbf"));
    // Both files get the same known content, which is compared at the end to show that nothing was
    // written into them.
    for (const QString& file : {victim, table}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    ASSERT_TRUE(QFile::link(victim, w.temp.path(QStringLiteral("wykres.png"))));
    // This link leads to nowy.png, which does not exist. Writing through it would create that
    // file, which the last check rules out.
    ASSERT_TRUE(QFile::link(w.temp.path(QStringLiteral("nowy.png")),
                            w.temp.path(QStringLiteral("pusty.png"))));
    ASSERT_TRUE(QFile::link(victim, w.temp.path(QStringLiteral("wydruk.pdf"))));
    // Three ways to go wrong: a link to a real file, a link to nothing, and a table lying directly
    // in the program's folder.
    for (const QString& target : {w.temp.path(QStringLiteral("wykres.png")),
                                  w.temp.path(QStringLiteral("pusty.png")), table}) {
        SCOPED_TRACE(target.toStdString());
        w.dialogs.clear();
        w.dialogs.answerSaveFileNext(ui::SaveFileAnswer{target, 3});
        w.press("CmdSave");
        ASSERT_EQ(w.messages().size(), 1u);
        // The box must name the path the user chose, not the one the link leads to, and in the
        // form the system writes paths.
        EXPECT_TRUE(w.messages()[0].text.startsWith(QStringLiteral("Nie można zapisać pliku ") +
                                                    QDir::toNativeSeparators(target)))
            << w.messages()[0].text.toStdString();
    }
    w.dialogs.clear();
    ui::PrinterChoice choice;
    choice.outputFile = w.temp.path(QStringLiteral("wydruk.pdf"));
    w.dialogs.answerPrinterNext(choice);
    // The printout takes another road than the picture, through the printer dialog, and is held to
    // the same rule about links.
    w.press("Command11");
    ASSERT_EQ(w.messages().size(), 1u);
    // The word is Polish for a link, so the box has to give the reason and not just the refusal.
    EXPECT_TRUE(w.messages()[0].text.contains(QStringLiteral("dowiązanie")))
        << w.messages()[0].text.toStdString();
    for (const QString& file : {victim, table}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("kept")) << file.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(w.temp.path(QStringLiteral("nowy.png"))));
}

TEST(OutputButtons, PrintoutOnTheChosenPrinterAndNothingWhenCancelled) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    // No value stands for a cancelled printer dialog. Its request is still recorded, so the
    // proposed file can be checked although nothing is printed.
    w.dialogs.answerPrinterNext(std::nullopt);
    w.press("Command11");
    // A printout to a file is proposed as a kept file of the chart.
    ASSERT_EQ(w.dialogs.events().size(), 1u);
    const QString proposed = w.dialogs.events()[0].file;
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), w.user.kept());
    EXPECT_EQ(titleOfKept(proposed, QStringLiteral("pdf")),
              core::fileTitle(w.chart().settings().title));
    ui::PrinterChoice choice;
    // The user's choice overrides the proposal: the printout goes to this path in the temporary
    // folder.
    choice.outputFile = w.temp.path(QStringLiteral("wydruk.pdf"));
    w.dialogs.answerPrinterNext(choice);
    w.press("Command11");
    EXPECT_TRUE(w.messages().empty());
    QFile pdf(choice.outputFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    // One file, the printout itself: the cancelled attempt left nothing, and the second no working
    // file.
    EXPECT_EQ(QDir(w.temp.path()).entryList(QDir::Files).size(), 1);
}

// The printout is drawn for its page, not the screen's bitmap: the dialog proposes the page
// lying, the chart fills the page the user keeps, and its titles are text a reader finds.
TEST(OutputButtons, PrintoutFillsThePageChosenWithTheChartAndItsTitlesAsText) {
    const struct {
        bool landscape;
        // A4 in points, 72 to the inch: 297 mm is 841.9 and 210 mm is 595.3, hence the tolerance
        // of one point below.
        QSizeF points;
    } cases[] = {{true, {842, 595}}, {false, {595, 842}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.landscape ? "landscape" : "portrait");
        Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
        ui::PrinterChoice choice;
        choice.outputFile = w.temp.path(QStringLiteral("wydruk.pdf"));
        choice.landscape = c.landscape;
        w.dialogs.answerPrinterNext(choice);
        w.press("Command11");
        ASSERT_TRUE(w.messages().empty()) << w.messages()[0].text.toStdString();
        ASSERT_EQ(w.dialogs.events().size(), 1u);
        EXPECT_EQ(w.dialogs.events()[0].title, QStringLiteral("Drukuj wykres"));
        // True in both rounds, also when the user then picks portrait: the proposal does not
        // depend on the choice.
        EXPECT_TRUE(w.dialogs.events()[0].landscape) << "the dialog proposes the page lying";

        const QSizeF page = testing_poppler::pageSize(choice.outputFile);
        EXPECT_NEAR(page.width(), c.points.width(), 1);
        EXPECT_NEAR(page.height(), c.points.height(), 1);
        const QString text = testing_poppler::text(choice.outputFile);
        EXPECT_TRUE(text.contains(w.chart().settings().title)) << text.toStdString();
        // A subtitle broken over lines comes back from the PDF with other white space, so all of
        // it is removed from both texts before they are compared.
        const QRegularExpression blanks(QStringLiteral("\\s"));
        EXPECT_TRUE(QString(text).remove(blanks).contains(
            QString(w.chart().settings().subtitle).remove(blanks)))
            << "the subtitle: " << text.toStdString();
        // The chart's background reaches the 10 mm margins (28 points) all round.
        const QImage shown = testing_poppler::page(choice.outputFile, 1, 72);
        // At 72 dots to the inch one pixel is one point, so the margin is about 28 pixels and the
        // limits leave some two pixels for rounding. On the lying page, 842 wide, the ink must
        // reach at least column 811.
        const QRect inked = testing_poppler::inked(shown);
        EXPECT_LE(inked.left(), 30);
        EXPECT_GE(inked.right(), shown.width() - 31);
        EXPECT_GE(inked.bottom(), shown.height() - 31);
    }
}

TEST(OutputButtons, ClipboardHoldsThePicture) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    // Emptied first, so the picture found afterwards can only come from this press.
    QApplication::clipboard()->clear();
    w.press("Command5");
    EXPECT_EQ(QApplication::clipboard()->image().size(), w.chart().picture().size());
}

TEST(OutputButtons, TableWindowIsReadOnlyWithTheListingTitle) {
    charts::TableView view;
    view.title = QStringLiteral("Za okres: 2010/Firmy/Procentowo");
    view.cot = QStringLiteral("Firmy ubezp.");
    // The second series has no legend, and its heading is expected as a dash.
    view.table.seriesLegends = {QStringLiteral("PRZYPIS"), QString()};
    chart::Row a;
    a.legend = QStringLiteral("PZU");
    // Each value carries its number of decimal places: 25.0 with 2 is shown as 25,00. An absent
    // number gives an empty cell, not a zero.
    a.values = {{25.0, 2}, {std::nullopt, 2}};
    chart::Row total;
    total.legend = QStringLiteral("RAZEM Zestawienie Procenty(%):");
    total.values = {{100.0, 2}, {std::nullopt, 2}};
    view.table.rows = {a, total};

    ui::ScriptedDialogs dialogs;
    charts::TableWindow window(view, dialogs, polishOrder());
    EXPECT_EQ(window.windowTitle(), view.title);
    QTableView* grid = window.grid();
    const QAbstractItemModel* model = grid->model();
    EXPECT_EQ(grid->font().family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(grid->font().pointSize(), 10);
    EXPECT_TRUE(grid->font().bold());
    ASSERT_EQ(model->columnCount(), 3);
    ASSERT_EQ(model->rowCount(), 2);
    const QStringList headings{QStringLiteral("Firmy ubezp."), QStringLiteral("PRZYPIS"),
                               QStringLiteral("-")};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString(), headings[c]);
    EXPECT_EQ(model->index(0, 1).data().toString(), QStringLiteral("25,00"));
    EXPECT_EQ(model->index(0, 2).data().toString(), QString())
        << "a series without a total shows an empty cell";
    EXPECT_EQ(model->index(1, 0).data().toString(), total.legend);
    // Editing is ruled out twice: the grid has no gesture that starts it, and the model does not
    // mark its cells as editable.
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST(OutputButtons, TableWindowSortsByAHeadingWithTheTotalsLastAndCopiesTheCells) {
    charts::TableView view;
    view.cot = QStringLiteral("Agenci");
    view.table.seriesLegends = {QStringLiteral("PRZYPIS")};
    // The rows are given out of order both by name and by value, so an unsorted table cannot pass.
    // The two digits in front are cut off below and never reach the table.
    const std::pair<const char*, double> agents[] = {
        {"02Łukasiewicz", 900.5}, {"01Lis", 12000}, {"03Żak", 1000}, {"04Zając", 55.25}};
    for (const auto& [legend, value] : agents) {
        chart::Row row;
        // Cut after the conversion, so mid() counts characters and not UTF-8 bytes: 02Łukasiewicz
        // becomes Łukasiewicz.
        row.legend = QString::fromUtf8(legend).mid(2);
        row.values = {{value, 2}};
        view.table.rows.push_back(row);
    }
    chart::Row total;
    total.legend = QStringLiteral("RAZEM Zestawienie Wartosciowo:");
    // The sum of the four agents: 900.50 + 12000 + 1000 + 55.25.
    total.values = {{13955.75, 2}};
    view.table.rows.push_back(total);
    ui::ScriptedDialogs dialogs;
    charts::TableWindow window(view, dialogs, polishOrder());
    window.show();
    QTableView* grid = window.grid();
    // Reads a column through the grid's own model, so the texts come in the order now on the
    // screen.
    const auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            texts << grid->model()->index(r, c).data().toString();
        return texts;
    };
    QHeaderView* header = grid->horizontalHeader();
    const auto click = [&](int c) {
        // A header takes its mouse events in its viewport. The point lies 4 pixels inside the
        // column's left edge, half way down.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(c) + 4, header->height() / 2));
    };
    click(1);
    // Sorted as text, 1000,00 would come before 55,25.
    EXPECT_EQ(column(1), QStringList({"55,25", "900,50", "1000,00", "12000,00", "13955,75"}))
        << "as numbers, the totals row last";
    click(1);
    // A second click on the same heading turns the order round. The total is the largest number
    // and would now come first if it were sorted with the others, so this is where its fixed place
    // shows.
    EXPECT_EQ(column(1), QStringList({"12000,00", "1000,00", "900,50", "55,25", "13955,75"}));
    click(0);
    // Another heading starts in ascending order again. By bare character codes Ł would come after
    // Z and Łukasiewicz after Zając.
    EXPECT_EQ(column(0),
              QStringList({QString::fromUtf8("Lis"), QString::fromUtf8("Łukasiewicz"),
                           QString::fromUtf8("Zając"), QString::fromUtf8("Żak"), total.legend}))
        << "in Polish order";
    grid->setFocus();
    // Selects two rows by two columns of the table as sorted now, so the copy has to follow the
    // order on the screen and not that of the view handed in.
    grid->selectionModel()->select(
        QItemSelection(grid->model()->index(0, 0), grid->model()->index(1, 1)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    // Cells are parted by tabs and every row, the last one too, ends with a line break. The
    // numbers are copied as shown, with the decimal comma.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString::fromUtf8("Lis\t12000,00\nŁukasiewicz\t900,50\n"));
}
