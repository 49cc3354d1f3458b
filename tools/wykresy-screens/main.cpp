// wykresy-screens: pictures of the criteria window and the picker on an agency's data folder,
// made with QWidget::grab() (offscreen), for the README.
//   wykresy-screens --dane DIR --out DIR
#include "charts/windows/wyjscie2.h"
#include "classes/calendar_popup.h"
#include "classes/date_box.h"
#include "classes/grd_search.h"
#include "packaging/program_icon.h"
#include "platform/core/user_error.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/widgets/help_window.h"
#include "stats/windows/selection_list_model.h"
#include "stats/windows/zest_slo2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <cstdio>

namespace {

// The widget is shown and pending events are run before the grab, so that layout and first
// painting are done. It stays shown afterwards, and closing it is left to the caller.
bool save(QWidget* w, const QString& path) {
    w->show();
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "zapisano" : "BŁĄD zapisu", qPrintable(path));
    return ok;
}

// Follows object names separated by slashes, searching all descendants of the previous match.
// "Optiongroup3/Option2" therefore finds the Option2 under Optiongroup3, not the one under
// Optiongroup1. The result is null when a name is not found or the last object is not a W.
template <class W>
W* child(QWidget* root, const QString& path) {
    QObject* at = root;
    for (const QString& name : path.split(QLatin1Char('/')))
        at = at ? at->findChild<QObject*>(name) : nullptr;
    return qobject_cast<W*>(at);
}

void type(QWidget* root, const char* box, const char* text) {
    if (auto* e = child<QLineEdit>(root, QString::fromLatin1(box))) {
        // setText alone does not emit editingFinished, so the signal is sent by hand for the code
        // that waits for a completed entry.
        e->setText(QString::fromLatin1(text));
        emit e->editingFinished();
    }
}

// The window with the calendar opened under one of its date boxes: the calendar is a window
// of its own, painted where it stands over the window.
bool saveWithCalendar(QWidget* window, classes::DateBox* box, const QString& path) {
    window->show();
    box->setFocus();
    box->openCalendar();
    QApplication::processEvents();
    auto* popup = box->findChild<classes::CalendarPopup*>();
    if (!popup)
        return false;
    // A fixed date keeps the picture from depending on the day of the run.
    popup->kalen()->calendar()->setSelectedDate(QDate(2024, 3, 15));
    QApplication::processEvents();
    // The popup's corner in window coordinates; it can be negative or lie beyond the window's
    // edge. For an 800x600 window and a 300x250 popup at (-20, 500), the union starts at (-20, 0)
    // and measures 820x750, so the window is drawn at (20, 0) and the popup at (0, 500).
    const QPoint at = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    const QRect whole = window->rect().united(QRect(at, popup->size()));
    QPixmap picture(whole.size());
    // A new QPixmap holds undefined pixels, and the union can have corners that neither grab
    // covers.
    picture.fill(window->palette().color(QPalette::Window));
    QPainter p(&picture);
    p.drawPixmap(-whole.topLeft(), window->grab());
    p.drawPixmap(at - whole.topLeft(), popup->grab());
    // Painting has to end before the pixmap is saved.
    p.end();
    popup->close();
    const bool ok = picture.save(path);
    std::printf("%s %s\n", ok ? "zapisano" : "BŁĄD zapisu", qPrintable(path));
    return ok;
}

// The help that F1 opens over the window.
bool saveHelp(QWidget* window, const QString& path) {
    window->show();
    for (QShortcut* f1 : window->findChildren<QShortcut*>()) {
        // Emitting activated runs the connected help code directly, without needing a key event or
        // an active window.
        if (f1->key() == QKeySequence(QKeySequence::HelpContents))
            emit f1->activated();
    }
    auto* help = window->findChild<ui::HelpWindow*>();
    const bool ok = help && save(help, path);
    if (help)
        help->close();
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    // The platform plugin is chosen when QApplication is constructed, so this must come before it.
    // A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wykresy"));
    packaging::identifyAs(QStringLiteral("wykresy")); // the version the help names
    QString dane, out;
    const QStringList args = QApplication::arguments();
    // Arguments are read in pairs, so an unknown option is skipped with its value and a last
    // option without one is ignored: "--dane A --out" leaves out empty and ends in the usage text
    // with code 2.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--dane"))
            dane = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
    }
    if (dane.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "Użycie: wykresy-screens --dane FOLDER --out FOLDER\n");
        return 2;
    }
    QDir().mkpath(out);
    const QDir to(out);

    data::Program program;
    program.xdane = dane;
    program.mypath = QDir::tempPath() + QLatin1Char('/');
    // Declared before the window that receives it, as program is, so both outlive it.
    ui::ScriptedDialogs dialogs;
    try {
        charts::Wyjscie2 window(program, dialogs);
        bool ok = save(&window, to.filePath(QStringLiteral("kryteria.png")));
        // The call stands left of && so that an earlier failure does not skip this picture; ok
        // still remembers it.
        ok = saveHelp(&window, to.filePath(QStringLiteral("pomoc.png"))) && ok;
        type(&window, "xod1", "1.1.24");
        ok = saveWithCalendar(&window, child<classes::DateBox>(&window, QStringLiteral("xdo1")),
                              to.filePath(QStringLiteral("kalendarz.png"))) &&
             ok;

        // Two companies ticked in the picker, searched by their first letters.
        {
            const auto sources = stats::AgencySources::open(dane);
            stats::CriteriaState picked(stats::makeSelectionLists(
                sources.tub, sources.rodz, sources.agen, program.environment->sharedCollation()));
            // The block destroys the picker before the lists in picked that it was built on, and
            // before the window.
            stats::ZestSlo2 zest(picked.lists().firmusie, QStringLiteral("firm"),
                                 QStringLiteral("Kod i nazwa Firmy"), &window);
            qint64 t = 0;
            // Each reading of this clock is 100000 later than the last, so the grid sees the keys
            // as far apart however fast the loop runs.
            zest.grid()->setClock([&t] { return t += 100000; });
            // A space follows P and W but not G, so the last letter only searches. Qt's codes for
            // capital letters equal their ASCII values, which lets key[0] serve as the key code.
            for (const char* key : {"P", " ", "W", " ", "G"}) {
                QKeyEvent e(QEvent::KeyPress, key[0] == ' ' ? Qt::Key_Space : Qt::Key(key[0]),
                            Qt::NoModifier, QString::fromLatin1(key));
                QApplication::sendEvent(zest.grid(), &e);
            }
            ok = save(&zest, to.filePath(QStringLiteral("wybor-firm.png"))) && ok;
        }

        // A comparison of two years by agents, the split ticked.
        child<QAbstractButton>(&window, QStringLiteral("Optiongroup3/Option2"))->click();
        // click() emits clicked as a user's press does; setChecked would emit only toggled.
        child<QAbstractButton>(&window, QStringLiteral("Check1"))->click();
        child<QAbstractButton>(&window, QStringLiteral("Optiongroup1/Option2"))->click();
        // This is still the window of the first pictures, so the earlier entry in xod1 is replaced
        // here.
        type(&window, "xod1", "01-01-2024");
        type(&window, "xdo1", "31-12-2024");
        type(&window, "po1", "01-01-2023");
        type(&window, "po2", "31-12-2023");
        ok = save(&window, to.filePath(QStringLiteral("kryteria-porownanie.png"))) && ok;
        // 0 means that all the pictures were saved; a failed one gives 1, as a UserError does.
        return ok ? 0 : 1;
    } catch (const UserError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
