// Pictures of ridarud's windows over a sample agency, for the README:
//   ridarud-screens --program DIR --dane DIR --out DIR
// (sample-data --out DANE --program PROGRAM makes such an agency).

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
#include "listings/working_copy.h"
#include "platform/report/quick_report.h"
#include "platform/ui/file_opener.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/widgets/grid_sort.h"
#include "startup/windows/sciezka_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Showing the window and running pending events lets the layout finish before the grab. The result
// is printed and also returned, so a failed picture does not stop the run but still reaches the
// exit code. The image format comes from the file suffix.
bool save(QWidget& w, const QString& path) {
    w.show();
    QApplication::processEvents();
    const bool ok = w.grab().save(path);
    std::printf("%s %s\n", ok ? "zapisano" : "NIE ZAPISANO", qPrintable(path));
    return ok;
}

// A listing state with the saved template of that title picked.
listings::ListingState withTemplate(data::Program& program, const QString& title) {
    listings::Szablon szablon(program.mypath);
    listings::ListingState state(
        listings::DaneEx::load(program.mypath, program.environment->sharedCollation()));
    // The first row with that title wins. Stored titles are trimmed before comparing, `title` is
    // not. Without a match the state comes back with no template picked.
    for (const auto& row : szablon.rows()) {
        if (row.tytul.trimmed() == title) {
            state.pickTemplate(row);
            break;
        }
    }
    return state;
}

// The print preview of a template's report, its first page in view.
bool preview(data::Program& program, const QString& title, const QString& path) {
    listings::ListingState state = withTemplate(program, title);
    ui::ScriptedDialogs dialogs;
    bool ok = false;
    listings::run(state, program, dialogs, [&](listings::ListingState& s) {
        auto report =
            report::QuickReport::fromTable(listings::printedReportTable(s, program.xdane));
        const listings::ReportHeading heading = listings::printedReportHeading(s);
        report.setHeading(heading.title, heading.date);
        listings::ReportPreview window(report, dialogs);
        window.resize(report.isWide() ? 1180 : 900, 900);
        ok = save(window, path);
    });
    return ok;
}

// The preview of a template's listing with its totals footer, `arrange`d before the picture.
using Arrange = std::function<void(QTableView& grid, const listings::ListingState&)>;
bool preview1(data::Program& program, const QString& title, const Arrange& arrange,
              const QString& path) {
    listings::ListingState state = withTemplate(program, title);
    ui::ScriptedDialogs dialogs;
    ui::RecordingOpener opener;
    bool ok = false;
    listings::run(state, program, dialogs, [&](listings::ListingState& s) {
        listings::Form1 window(s, program, dialogs, opener,
                               [](data::Program&, const listings::MergeFields&, QWidget*) {});
        window.show();
        QApplication::processEvents();
        if (arrange) {
            arrange(*window.findChild<QTableView*>(QStringLiteral("grid1")), s);
            QApplication::processEvents();
        }
        ok = save(window, path);
    });
    return ok;
}

// The window maximised: the grid and its footer fill the screen.
void maximised(QTableView& grid, const listings::ListingState&) {
    grid.window()->showMaximized();
}

// The grid moved to its last columns and the first numeric column widened, to show the footer
// following.
void scrolled(QTableView& grid, const listings::ListingState& s) {
    const int numeric =
        s.lastRun().szkielet.rowCount() > 0 ? s.lastRun().szkielet.rowCount() - 3 : 0;
    grid.horizontalHeader()->resizeSection(numeric,
                                           grid.horizontalHeader()->sectionSize(numeric) + 60);
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
}

// Sorted by a click on the heading of its first amount, largest first, the column in view and
// a few cells chosen for copying.
void sorted(QTableView& grid, const listings::ListingState&) {
    const QAbstractItemModel* model = grid.model();
    int amount = 0;
    while (amount < model->columnCount() &&
           model->index(0, amount).data(ui::kSortRole).typeId() != QMetaType::Double)
        ++amount;
    grid.sortByColumn(amount, Qt::DescendingOrder);
    grid.setCurrentIndex(model->index(0, amount));
    grid.selectionModel()->select(
        QItemSelection(model->index(0, std::max(0, amount - 2)), model->index(2, amount)),
        QItemSelectionModel::ClearAndSelect);
    QApplication::processEvents();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
}

// The document choice of the mail merge as it opens for a template, with its fields.
bool wybdoc(data::Program& program, const QString& title, const QString& path) {
    const listings::ListingState state = withTemplate(program, title);
    const QStringList descriptions = listings::descriptionsOf(state.sprawdz());
    ui::ScriptedDialogs dialogs;
    listings::Wybdoc window(
        program, dialogs, nullptr,
        listings::mergeFields(listings::workingCopyNames(descriptions), descriptions));
    return save(window, path);
}

// The configuration window with the policies' dictionary picked.
bool admini(data::Program& program, const QString& path) {
    ui::ScriptedDialogs dialogs;
    listings::Admini window(program, dialogs);
    auto* picker = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    const int polisy = picker->findText(QStringLiteral("POLISY"));
    // Setting the index from code does not emit activated(), which Qt reserves for a user's
    // choice, so it is emitted by hand. The index goes first so that a slot reading the box finds
    // the new entry.
    picker->setCurrentIndex(polisy);
    emit picker->activated(polisy);
    // Row 3 is the fourth entry. It is selected after the activation, so that entries a slot adds
    // in response are already there.
    window.findChild<QListWidget*>(QStringLiteral("List2"))->setCurrentRow(3);
    return save(window, path);
}

// The start-up form with the stored data folder in its box.
bool sciezka(data::Program& program, const QString& path) {
    ui::ScriptedDialogs dialogs;
    startup::SciezkaForm form(startup::DataFolderForm::Sciezka, program, dialogs);
    return save(form, path);
}

// The listing window with a template loaded, a sort entry and the printed report chosen.
bool listingWindow(data::Program& program, const QString& title, const QString& path) {
    ui::ScriptedDialogs dialogs;
    listings::RapUzyt4b window(program, dialogs);
    auto* picker = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    const int entry = picker->findText(title);
    // As in admini(), activated() is emitted by hand once the index is set; the sort box below
    // needs the same.
    picker->setCurrentIndex(entry);
    emit picker->activated(entry);
    auto* sort = window.findChild<QComboBox*>(QStringLiteral("Combo4"));
    const int field = sort->findText(QStringLiteral("Przypis"));
    sort->setCurrentIndex(field);
    emit sort->activated(field);
    // click() emits the button's signals as a user's click would, so the window's handlers run; on
    // a disabled button it does nothing. The sort field is picked before it.
    window.findChild<QToolButton*>(QStringLiteral("Command7"))->click();
    window.findChild<QAbstractButton*>(QStringLiteral("Option5"))->click();
    return save(window, path);
}

} // namespace

int main(int argc, char** argv) {
    // Off screen, a desktop of 1920 x 1080 rather than the plugin's 800 x 600, so that a window
    // sized to the screen or maximised shows as on an office monitor.
    QTemporaryDir screens;
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen") &&
        screens.isValid()) {
        QFile config(screens.filePath(QStringLiteral("ekran.json")));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"screens": [{"name": "ekran", "x": 0, "y": 0, "width": 1920,
                             "height": 1080, "logicalDpi": 96, "dpr": 1}]})");
            config.close();
            qputenv("QT_QPA_PLATFORM",
                    "offscreen:configfile=" + QFile::encodeName(config.fileName()));
        }
    }
    QApplication app(argc, argv);
    QString program, dane, out;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--program"))
            program = args[i + 1];
        else if (args[i] == QLatin1String("--dane"))
            dane = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
    }
    if (program.isEmpty() || dane.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "ridarud-screens --program DIR --dane DIR --out DIR\n");
        return 2;
    }
    // The data-folder form makes the program folder current: a relative --out would move.
    out = QDir(out).absolutePath();
    QDir().mkpath(out);
    data::Program p;
    p.mypath = QDir(program).absolutePath() + QLatin1Char('/');
    p.xdane = QDir(dane).absolutePath();
    bool ok = preview(p, QStringLiteral("Polisy OC 2024"),
                      QDir(out).filePath(QStringLiteral("podglad-wydruku.png")));
    ok = preview(p, QStringLiteral("Klienci z Krakowa"),
                 QDir(out).filePath(QStringLiteral("podglad-wydruku-klienci.png"))) &&
         ok;
    ok = preview1(p, QStringLiteral("Polisy OC 2024"), {},
                  QDir(out).filePath(QStringLiteral("form1.png"))) &&
         ok;
    ok = preview1(p, QStringLiteral("Polisy OC 2024"), scrolled,
                  QDir(out).filePath(QStringLiteral("form1-przewiniete.png"))) &&
         ok;
    ok = preview1(p, QStringLiteral("Raty nieopłacone"), {},
                  QDir(out).filePath(QStringLiteral("form1-raty.png"))) &&
         ok;
    ok = preview1(p, QStringLiteral("Raty nieopłacone"), maximised,
                  QDir(out).filePath(QStringLiteral("form1-zmaksymalizowane.png"))) &&
         ok;
    ok = preview1(p, QStringLiteral("Polisy OC 2024"), sorted,
                  QDir(out).filePath(QStringLiteral("form1-posortowane.png"))) &&
         ok;
    ok = wybdoc(p, QStringLiteral("Raty nieopłacone"),
                QDir(out).filePath(QStringLiteral("wybdoc.png"))) &&
         ok;
    ok = admini(p, QDir(out).filePath(QStringLiteral("admini.png"))) && ok;
    ok = sciezka(p, QDir(out).filePath(QStringLiteral("sciezka.png"))) && ok;
    ok = listingWindow(p, QStringLiteral("Polisy OC 2024"),
                       QDir(out).filePath(QStringLiteral("rap_uzyt4b.png"))) &&
         ok;
    return ok ? 0 : 1;
}
