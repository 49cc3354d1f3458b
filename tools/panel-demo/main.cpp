// panel-demo: the class library's panels, one tab each, over a copy of an agency's tables in a
// scratch folder. panel-demo [--dane DIR] [--screenshots DIR]; without --dane a small sample
// agency is made in the scratch folder.
#include "classes/narzedzia.h"
#include "platform/core/user_error.h"
#include "platform/ui/widgets/translations.h"
#include "tools/panel-demo/demo_agency.h"
#include "tools/panel-demo/demo_window.h"
#include "tools/sample-data/sample_agency.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

bool save(QWidget* w, const QDir& out, const QString& name, QTextStream& err) {
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (!w->grab().save(path)) {
        err << "Nie można zapisać " << path << Qt::endl;
        return false;
    }
    return true;
}

int screenshots(demo::DemoWindow& window, const QString& folder, QTextStream& err) {
    QDir out(folder);
    if (!out.exists() && !QDir().mkpath(folder)) {
        err << "Nie można utworzyć folderu " << folder << Qt::endl;
        return 1;
    }
    window.resize(760, 600);
    window.show();
    for (const auto& [name, page] : window.pages()) {
        window.setCurrentWidget(page);
        QApplication::processEvents();
        if (!save(&window, out, name, err))
            return 1;
    }
    // The shortcut popup as it opens over a box of the client panel.
    window.setCurrentIndex(0);
    auto* box = window.findChild<QLineEdit*>(QStringLiteral("Text6"));
    classes::Narzedzia menu(box);
    menu.ensurePolished();
    menu.adjustSize();
    return save(&menu, out, QStringLiteral("narzedzia"), err) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::installPolishQtTexts(app); // Qt's own dialog texts in Polish, as in the programs
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("dane"),
                      QStringLiteral("Folder danych agencji (kopiowany do folderu roboczego)."),
                      QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("screenshots"),
                      QStringLiteral("Zapisz obraz każdej zakładki w folderze i zakończ."),
                      QStringLiteral("DIR")});
    parser.process(app);
    QTextStream err(stderr);
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        err << "Nie można utworzyć folderu roboczego." << Qt::endl;
        return 1;
    }
    try {
        if (parser.isSet(QStringLiteral("dane"))) {
            demo::copyAgency(parser.value(QStringLiteral("dane")), scratch.path());
        } else {
            sample::SampleOptions o;
            o.dataFolder = scratch.path();
            o.programFolder = QDir(scratch.path()).filePath(QStringLiteral("program"));
            o.policies = 300;
            sample::generateSample(o);
        }
        demo::DemoWindow window(demo::loadAgency(scratch.path()));
        if (parser.isSet(QStringLiteral("screenshots")))
            return screenshots(window, parser.value(QStringLiteral("screenshots")), err);
        window.resize(760, 600);
        window.show();
        return app.exec();
    } catch (const UserError& e) {
        err << e.message() << Qt::endl;
        return 1;
    }
}
