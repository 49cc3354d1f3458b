// wykresy-screens: pictures of the criteria window and the picker on an agency's data folder,
// made with QWidget::grab() (offscreen), for the README.
//   wykresy-screens --dane DIR --out DIR
#include "charts/windows/wyjscie2.h"
#include "classes/grd_search.h"
#include "platform/core/user_error.h"
#include "platform/ui/scripted_dialogs.h"
#include "stats/windows/selection_list_model.h"
#include "stats/windows/zest_slo2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <cstdio>

namespace {

bool save(QWidget* w, const QString& path) {
    w->show();
    QApplication::processEvents();
    const bool ok = w->grab().save(path);
    std::printf("%s %s\n", ok ? "zapisano" : "BŁĄD zapisu", qPrintable(path));
    return ok;
}

template <class W>
W* child(QWidget* root, const QString& path) {
    QObject* at = root;
    for (const QString& name : path.split(QLatin1Char('/')))
        at = at ? at->findChild<QObject*>(name) : nullptr;
    return qobject_cast<W*>(at);
}

void type(QWidget* root, const char* box, const char* text) {
    if (auto* e = child<QLineEdit>(root, QString::fromLatin1(box))) {
        e->setText(QString::fromLatin1(text));
        emit e->editingFinished();
    }
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString dane, out;
    const QStringList args = QApplication::arguments();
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
    ui::ScriptedDialogs dialogs;
    try {
        charts::Wyjscie2 window(program, dialogs);
        bool ok = save(&window, to.filePath(QStringLiteral("kryteria.png")));

        // Two companies ticked in the picker, searched by their first letters.
        {
            const auto sources = stats::AgencySources::open(dane);
            stats::CriteriaState picked(stats::makeSelectionLists(
                sources.tub, sources.rodz, sources.agen, program.environment->sharedCollation()));
            stats::ZestSlo2 zest(picked.lists().firmusie, QStringLiteral("firm"),
                                 QStringLiteral("Kod i nazwa Firmy"), &window);
            qint64 t = 0;
            zest.grid()->setClock([&t] { return t += 100000; });
            for (const char* key : {"P", " ", "W", " ", "G"}) {
                QKeyEvent e(QEvent::KeyPress, key[0] == ' ' ? Qt::Key_Space : Qt::Key(key[0]),
                            Qt::NoModifier, QString::fromLatin1(key));
                QApplication::sendEvent(zest.grid(), &e);
            }
            ok = save(&zest, to.filePath(QStringLiteral("wybor-firm.png"))) && ok;
        }

        // A comparison of two years by agents, the split ticked.
        child<QAbstractButton>(&window, QStringLiteral("Optiongroup3/Option2"))->click();
        child<QAbstractButton>(&window, QStringLiteral("Check1"))->click();
        child<QAbstractButton>(&window, QStringLiteral("Optiongroup1/Option2"))->click();
        type(&window, "xod1", "01-01-2024");
        type(&window, "xdo1", "31-12-2024");
        type(&window, "po1", "01-01-2023");
        type(&window, "po2", "31-12-2023");
        ok = save(&window, to.filePath(QStringLiteral("kryteria-porownanie.png"))) && ok;
        return ok ? 0 : 1;
    } catch (const UserError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
