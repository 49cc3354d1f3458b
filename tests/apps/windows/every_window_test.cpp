// Every window of both programs, over a sample agency: each can be worked by keyboard alone
// (every button has an access key or a shortcut, no two controls share a key, an icon-only
// button says what it does), and F1 opens its help, which names the window, its keys and the
// program's version.
#include "charts/windows/moja.h"
#include "charts/windows/table_window.h"
#include "charts/windows/wyjscie2.h"
#include "classes/work_table_model.h"
#include "listings/dane_ex.h"
#include "listings/listing_state.h"
#include "listings/printed_report.h"
#include "listings/run.h"
#include "listings/szablon.h"
#include "listings/windows/admini.h"
#include "listings/windows/form1.h"
#include "listings/windows/rap_uzyt4b.h"
#include "listings/windows/report_preview.h"
#include "listings/windows/wybdoc.h"
#include "packaging/program_icon.h"
#include "platform/report/quick_report.h"
#include "platform/ui/file_opener.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/widgets/help_window.h"
#include "startup/windows/sciezka_form.h"
#include "stats/agency_sources.h"
#include "stats/press.h"
#include "stats/windows/zest_slo2.h"
#include "support/keyboard_check.h"
#include "tools/sample-data/sample_agency.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The sample agency, made once: its data folder and ridarud's program folder in it.
struct Agency {
    // Removes the folder when it is destroyed, so it has to live as long as anything that reads
    // the data; as part of the static agency it lasts until the test program ends.
    QTemporaryDir dir;
    data::Program program;

    Agency() {
        sample::SampleOptions options;
        options.dataFolder = dir.path();
        options.policies = 300;
        sample::generateSample(options);
        program.xdane = dir.path();
        // filePath gives no trailing separator, so the slash is added to make mypath a folder
        // prefix. The generator is told only the data folder, so this line depends on it putting
        // the program folder under that name.
        program.mypath = dir.filePath(QStringLiteral("program")) + u'/';
    }
};

// The data is generated on the first call and shared by all later ones. Whatever a window changes
// in the program or its files stays for the tests that follow.
Agency& agency() {
    static Agency a;
    return a;
}

// A window as the program opens it: `with` runs while it is open.
struct OpenWindow {
    const char* name;
    const char* program; // whose version the help names
    std::function<void(ui::Dialogs&, const std::function<void(QWidget&)>& with)> open;
};

// Builds the listing state from the program folder and picks the template with the given title. If
// no row matches, the state comes back with no template picked and nothing fails here, so the
// titles used below must exist in the sample.
listings::ListingState withTemplate(const data::Program& program, const QString& title) {
    listings::Szablon szablon(program.mypath);
    listings::ListingState state(
        listings::DaneEx::load(program.mypath, program.environment->sharedCollation()));
    for (const auto& row : szablon.rows()) {
        if (row.tytul == title)
            state.pickTemplate(row);
    }
    return state;
}

// Works out a chart's request and sales without the selection window, over the whole span from the
// sample's first day to its today. The "moja" entry feeds the result to its window.
stats::PressResult pressed(const data::Program& program) {
    const auto sources = stats::AgencySources::open(program.xdane);
    auto lists = stats::makeSelectionLists(sources.tub, sources.rodz, sources.agen,
                                           program.environment->sharedCollation());
    stats::PressInput input;
    input.measure = stats::Measure::PremiumAndCollections;
    input.xod1 = sample::sampleFirstDay();
    input.xdo1 = sample::sampleToday();
    return stats::press(input, lists, sources, program.environment->sharedCollation());
}

// Each opener builds its window as a local, calls `with` while it is alive and destroys it on
// return, so a test must not keep the reference. The agency is touched only inside the openers, so
// building this table at program start generates no data.
const OpenWindow kWindows[] = {
    {"wyjscie2", "wykresy",
     [](ui::Dialogs& d, const auto& with) {
         charts::Wyjscie2 w(agency().program, d);
         with(w);
     }},
    {"zest_slo2", "wykresy",
     [](ui::Dialogs&, const auto& with) {
         const auto sources = stats::AgencySources::open(agency().program.xdane);
         auto lists = stats::makeSelectionLists(sources.tub, sources.rodz, sources.agen,
                                                agency().program.environment->sharedCollation());
         stats::ZestSlo2 w(lists.firmusie, QStringLiteral("firm"),
                           QStringLiteral("Kod i nazwa Firmy"));
         with(w);
     }},
    {"moja", "wykresy",
     [](ui::Dialogs& d, const auto& with) {
         const stats::PressResult p = pressed(agency().program);
         charts::Moja w(p.request, p.sales, agency().program, d);
         with(w);
     }},
    {"tabela", "wykresy",
     [](ui::Dialogs& d, const auto& with) {
         charts::TableView view;
         view.title = QStringLiteral("Za okres");
         view.cot = QStringLiteral("Firmy ubezp.");
         view.table.seriesLegends = {QStringLiteral("PRZYPIS")};
         // Two default rows are enough to open the window; no sales are computed for this entry.
         view.table.rows.resize(2);
         charts::TableWindow w(
             view, d, classes::collationOrder(agency().program.environment->sharedCollation()));
         with(w);
     }},
    {"sciezka", "ridarud",
     [](ui::Dialogs& d, const auto& with) {
         startup::SciezkaForm w(startup::DataFolderForm::Sciezka, agency().program, d);
         with(w);
     }},
    {"rap_uzyt4b", "ridarud",
     [](ui::Dialogs& d, const auto& with) {
         listings::RapUzyt4b w(agency().program, d);
         with(w);
     }},
    {"admini", "ridarud",
     [](ui::Dialogs& d, const auto& with) {
         listings::Admini w(agency().program, d);
         with(w);
     }},
    {"wybdoc", "ridarud",
     [](ui::Dialogs& d, const auto& with) {
         listings::Wybdoc w(agency().program, d);
         with(w);
     }},
    {"form1", "ridarud",
     [](ui::Dialogs& d, const auto& with) {
         listings::ListingState state =
             withTemplate(agency().program, QStringLiteral("Polisy OC 2024"));
         ui::RecordingOpener opener;
         // The window is built inside the callback, on the state that the run hands over. If the
         // run ends without calling it, `with` is never reached and the test's `opened` check
         // fails.
         listings::run(state, agency().program, d, [&](listings::ListingState& s) {
             // The last argument receives the merge fields and does nothing, so no merge is
             // carried out from this window.
             listings::Form1 w(s, agency().program, d, opener,
                               [](data::Program&, const listings::MergeFields&, QWidget*) {});
             with(w);
         });
     }},
    {"podglad", "ridarud",
     [](ui::Dialogs& d, const auto& with) {
         listings::ListingState state =
             withTemplate(agency().program, QStringLiteral("Klienci z Krakowa"));
         listings::run(state, agency().program, d, [&](listings::ListingState& s) {
             // Declared before the preview, so it outlives the window that is built from it.
             const auto report = report::QuickReport::fromTable(
                 listings::printedReportTable(s, agency().program.xdane));
             listings::ReportPreview w(report, d);
             with(w);
         });
     }},
};

class EveryWindow : public ::testing::TestWithParam<OpenWindow> {};

TEST_P(EveryWindow, IsWorkedByKeyboardAlone) {
    ui::ScriptedDialogs dialogs;
    // The checks sit in a callback, so an opener that never calls it would skip them silently;
    // this flag turns that into a failure.
    bool opened = false;
    GetParam().open(dialogs, [&](QWidget& w) {
        opened = true;
        w.show();
        // Handles the events that showing the window has queued, so the controls are examined in
        // their shown state.
        QApplication::processEvents();
        // Each fault is a non-fatal failure of its own, so one run lists them all for the window.
        for (const std::string& fault : support::keyboardFaults(w))
            ADD_FAILURE() << fault;
    });
    EXPECT_TRUE(opened);
}

TEST_P(EveryWindow, F1OpensItsHelpNamingItsKeysAndTheProgramsVersion) {
    // As the program's start names it.
    QApplication::setApplicationName(QString::fromLatin1(GetParam().program));
    // The name and identity belong to the whole process, and the window tested before may be of
    // the other program, so both are set again before this one opens.
    packaging::identifyAs(QString::fromLatin1(GetParam().program));
    ASSERT_FALSE(QCoreApplication::applicationVersion().isEmpty());
    ui::ScriptedDialogs dialogs;
    bool opened = false;
    GetParam().open(dialogs, [&](QWidget& w) {
        opened = true;
        w.show();
        w.activateWindow();
        // A fatal check inside the lambda leaves only the lambda: the rest of the help checks are
        // skipped, but the opener goes on and the checks after it still run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The key goes to the focused control, as a real keystroke would, so a control that
        // swallowed F1 would be noticed. With no focus the window itself gets it.
        QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(focus, Qt::Key_F1);
        // The search covers only the window's own descendants, so the help must be created as a
        // child of the window it describes.
        auto* help = w.findChild<ui::HelpWindow*>();
        ASSERT_TRUE(help) << "F1 opens no help";
        EXPECT_TRUE(help->isVisible());
        const QString text = help->browser()->toPlainText();
        EXPECT_FALSE(text.contains(QStringLiteral("Brak opisu"))) << "the window has its text";
        EXPECT_TRUE(help->windowTitle().startsWith(QStringLiteral("Pomoc – ")));
        // The prefix "Pomoc – " is 8 characters long, so more than 10 means that at least three
        // characters of a name follow it.
        EXPECT_GT(help->windowTitle().size(), 10);
        EXPECT_TRUE(text.contains(QStringLiteral("Klawisze"))) << "its own keys";
        // Compares the help with the list taken from the live window: a key counts as described
        // only if both its name and its action appear in the text.
        for (const ui::WindowKey& k : ui::windowKeys(w)) {
            EXPECT_TRUE(text.contains(k.key) && text.contains(k.what))
                << k.key.toStdString() << " " << k.what.toStdString();
        }
        EXPECT_TRUE(text.contains(
            QStringLiteral("TALVEN %1, wersja %2")
                .arg(QLatin1String(GetParam().program), packaging::programVersion())));
        help->close();
    });
    EXPECT_TRUE(opened);
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list. Opening the window and its help must raise no message.
    EXPECT_TRUE(dialogs.messages().empty()) << dialogs.messages().front().text.toStdString();
}

// The name field becomes the end of each test's name, as in IsWorkedByKeyboardAlone/moja, so names
// in the table must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothPrograms, EveryWindow, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
