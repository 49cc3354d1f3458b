// Saves the chart window of each kind of statistics, pressed on an agency's data folder, as a
// PNG, and for a pie and for multiple bars the window with each editing tab in front:
// chart-window-screens --dane DIR [--out DIR] [--size WxH].
#include "charts/windows/moja.h"
#include "platform/core/user_error.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "stats/agency_sources.h"
#include "stats/press.h"
#include "stats/selection_lists.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QTabWidget>
#include <QTextStream>

namespace {

// The file is the picture's name without ".png"; saveTabs adds its own endings to it, such as
// "-styl".
struct Screen {
    const char* file;
    stats::PressInput input;
    bool tabs = false; // also the window with each editing tab in front
};

QDate date(const char* text) {
    // The result is dereferenced unchecked, so the text must be a valid date, day first as in
    // "31-12-2024".
    return *table::Environment::parseDate(QString::fromLatin1(text));
}

stats::PressInput choices(stats::Grouping grouping, stats::Measure measure, bool split,
                          const char* od, const char* doo) {
    // The period and the breakdown keep their defaults here. Screens that compare two periods or
    // go by months set them on the returned value.
    stats::PressInput in;
    in.grouping = grouping;
    in.measure = measure;
    in.split = split;
    in.xod1 = date(od);
    in.xdo1 = date(doo);
    return in;
}

std::vector<Screen> screens() {
    using enum stats::Grouping;
    using enum stats::Measure;
    std::vector<Screen> out;
    out.push_back(
        {"jeden-okres", choices(Companies, Premium, false, "01-01-2024", "31-12-2024"), true});
    out.push_back({"jeden-okres-struktura",
                   choices(Agents, PremiumAndCollections, true, "01-01-2024", "31-12-2024"), true});
    // The main period is 2024 and the one it is compared with, po1 to po2, is the whole of 2023.
    stats::PressInput two = choices(Companies, Premium, false, "01-01-2024", "31-12-2024");
    two.period = stats::Period::Comparison;
    two.po1 = date("01-01-2023");
    two.po2 = date("31-12-2023");
    out.push_back({"dwa-okresy", two});
    // A copy keeps both periods, so this screen differs from the previous one only in the split
    // and the measure.
    stats::PressInput twoSplit = two;
    twoSplit.split = true;
    twoSplit.measure = Collections;
    out.push_back({"dwa-okresy-struktura", twoSplit});
    stats::PressInput months = choices(Companies, Collections, false, "01-01-2024", "30-06-2024");
    months.breakdown = stats::Breakdown::Months;
    out.push_back({"miesiace", months});
    // The range crosses the end of a year and starts and ends within a month: it touches six
    // calendar months, October to March, the first and last only in part.
    stats::PressInput yearEnd = choices(Companies, Premium, false, "15-10-2023", "10-03-2024");
    yearEnd.breakdown = stats::Breakdown::Months;
    out.push_back({"miesiace-przelom-roku", yearEnd});
    stats::PressInput monthsSplit = choices(Companies, Policies, true, "01-01-2024", "31-03-2024");
    monthsSplit.breakdown = stats::Breakdown::Months;
    out.push_back({"miesiace-struktura", monthsSplit});
    return out;
}

bool save(QWidget& window, const QDir& out, const QString& name) {
    // Pending layout and paint events are handled first, so the picture shows the window after its
    // last resize or change of tab.
    QApplication::processEvents();
    const QString path = out.filePath(name + QStringLiteral(".png"));
    // The format follows from the ".png" ending. On failure the caller gets false and the program
    // ends with 1.
    if (!window.grab().save(path)) {
        QTextStream(stderr) << "Nie można zapisać " << path << Qt::endl;
        return false;
    }
    QTextStream(stdout) << path << Qt::endl;
    return true;
}

// The window with the Style, Axis (where the chart has axes) and Data tabs in front.
bool saveTabs(charts::Moja& moja, const QDir& out, const QString& file) {
    QTabWidget* tabs = moja.tabs();
    const auto front = [&](const char* page) {
        tabs->setCurrentWidget(moja.page(QLatin1String(page)));
    };
    front("p_Style");
    if (!save(moja, out, file + QStringLiteral("-styl")))
        return false;
    if (moja.chartWidget()->chart().settings().kind == chart::Kind::MultipleBars) {
        // Choosing the kind in the list opens the Axis tab.
        auto* kinds = moja.findChild<QComboBox*>(QStringLiteral("cmbChartType"));
        // A combo box reports a change only when its index differs. Going to 8 first makes the
        // return to 7 count as a choice even if 7 was already current.
        kinds->setCurrentIndex(8);
        kinds->setCurrentIndex(7);
        front("P_Axis");
        if (!save(moja, out, file + QStringLiteral("-osie")))
            return false;
    }
    front("p_Data");
    return save(moja, out, file + QStringLiteral("-dane"));
}

} // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so the variable must be set before
    // that. A value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("dane"), QStringLiteral("Folder danych agencji."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("Folder obrazów."),
                      QStringLiteral("DIR"), QStringLiteral(".")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Rozmiar okna."),
                      QStringLiteral("WxH"), QStringLiteral("1366x768")});
    // This call ends the program by itself for --help and for unknown options.
    parser.process(app);
    QTextStream err(stderr);
    // The parser has no notion of a required option, so this one is checked by hand. Wrong usage
    // ends with 2, later failures with 1.
    if (!parser.isSet(QStringLiteral("dane"))) {
        err << "Brak opcji --dane." << Qt::endl;
        return 2;
    }
    // The default "1366x768" splits into 1366 and 768. value() gives an empty text for a missing
    // part, which toInt turns into 0.
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    const QSize windowSize(size.value(0).toInt(), size.value(1).toInt());
    const QDir out(parser.value(QStringLiteral("out")));
    if (!QDir().mkpath(out.path())) {
        err << "Nie można utworzyć folderu " << out.path() << Qt::endl;
        return 1;
    }

    try {
        // Declared first in the block, the environment is destroyed last, after the sources and
        // windows made with its collation.
        const table::Environment environment;
        const stats::AgencySources sources =
            stats::AgencySources::open(parser.value(QStringLiteral("dane")));
        data::Program program;
        // currentPath() ends without a slash, so one is added.
        program.mypath = QDir::currentPath() + QLatin1Char('/');
        program.xdane = parser.value(QStringLiteral("dane"));
        for (const Screen& screen : screens()) {
            // The lists are made anew for each screen, so no choice carries over from the previous
            // one. The rows are reset and the boxes refreshed before press() reads the lists.
            stats::SelectionLists lists = stats::makeSelectionLists(
                sources.tub, sources.rodz, sources.agen, environment.sharedCollation());
            stats::resetToAllRow(lists.firmusie, stats::AllRows::BeginsWithBlankAsterisk);
            stats::resetToAllRow(lists.agusie, stats::AllRows::BeginsWithBlankAsterisk);
            stats::resetToAllRow(lists.rusie, screen.input.split
                                                  ? stats::AllRows::ContainsAsterisk
                                                  : stats::AllRows::BeginsWithBlankAsterisk);
            stats::refreshBoxes(lists);
            const stats::PressResult pressed =
                stats::press(screen.input, lists, sources, environment.sharedCollation());
            // The dialogs, like the result of the press, are declared before the window and so
            // outlive it.
            ui::ScriptedDialogs dialogs;
            charts::Moja moja(pressed.request, pressed.sales, program, dialogs);
            moja.show();
            // Offscreen, a maximised window is as small as the virtual screen.
            moja.setWindowState(Qt::WindowNoState);
            moja.resize(windowSize);
            const QString file = QLatin1String(screen.file);
            // The tabs are pictured only after the plain window was saved, and only for screens
            // that ask for them. The first picture that can't be written ends the run.
            if (!save(moja, out, file) || (screen.tabs && !saveTabs(moja, out, file)))
                return 1;
        }
    } catch (const UserError& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
