// wykresy: the agency's sales as charts. Start-up `glow`: the environment, the program folder,
// the stored data folder, the criteria window, the event loop.
#include "charts/written_files.h"
#include "glow.h"
#include "packaging/program_icon.h"
#include "platform/core/safe_file.h"
#include "platform/table/table_error.h"
#include "platform/ui/widgets/translations.h"
#include "platform/ui/widgets/widget_dialogs.h"
#include "startup/program_folder.h"
#include "startup/sciezka.h"
#include "startup/windows/sciezka_form.h"

#include <QDir>

int main(int argc, char* argv[]) {
    wykresy::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("wykresy"));
    packaging::identifyAs(QStringLiteral("wykresy"));
    ui::installPolishQtTexts(app); // the file, colour and printer dialogs in Polish
    ui::WidgetDialogs dialogs;
    app.setDialogs(&dialogs);

    data::Program program;
    program.mypath = startup::programFolder();
    QDir::setCurrent(program.mypath);
    try {
        program.xdane = startup::readXdane(program.mypath);
    } catch (const table::TableError& e) {
        // An unreadable sciezka is a folder not given: the form below asks for it.
        dialogs.message(wykresy::unreadableTables({}, e.message()));
    }
    // What a write of an earlier run cut short (a kill, a power cut) left in our folders.
    core::removeStaleTemporaries(charts::writtenFolders(program));

    auto window = wykresy::openCriteriaWindow(program, dialogs, [&] {
        return startup::execSciezkaForm(startup::DataFolderForm::Sciezka, program, dialogs);
    });
    if (!window)
        return 0;
    window->show();
    QDir::setCurrent(program.xdane);
    return QApplication::exec();
}
