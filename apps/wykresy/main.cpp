// wykresy: the agency's sales as charts. Start-up `glow`: the environment, the program folder,
// the stored data folder, the criteria window, the event loop.
#include "charts/written_files.h"
#include "glow.h"
#include "packaging/program_icon.h"
#include "platform/core/safe_file.h"
#include "platform/core/system_error.h"
#include "platform/core/user_error.h"
#include "platform/table/table_error.h"
#include "platform/ui/display_check.h"
#include "platform/ui/widgets/translations.h"
#include "platform/ui/widgets/widget_dialogs.h"
#include "startup/program_folder.h"
#include "startup/sciezka.h"
#include "startup/windows/sciezka_form.h"

#include <QDir>
#include <memory>
#include <optional>

int main(int argc, char* argv[]) {
    // Without a display: one Polish line and status 1, never Qt's own English.
    std::optional<ui::StartingWindows> starting(std::in_place, argc, argv);
    wykresy::Application app(argc, argv);
    starting.reset();
    QApplication::setApplicationName(QStringLiteral("wykresy"));
    packaging::identifyAs(QStringLiteral("wykresy"));
    ui::installPolishQtTexts(app); // the file, colour and printer dialogs in Polish
    ui::WidgetDialogs dialogs;
    app.setDialogs(&dialogs);

    data::Program program;
    try {
        program.mypath = startup::programFolder(QStringLiteral("wykresy"));
    } catch (const UserError& e) {
        dialogs.message({e.message(), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok});
        return 1;
    }
    QDir::setCurrent(program.mypath);
    try {
        program.xdane = startup::readXdane(program.mypath);
        program.stronaKodowa = startup::readStoredCodePage(program.mypath);
    } catch (const table::TableError& e) {
        // An unreadable sciezka is a folder not given: the form below asks for it.
        dialogs.message(wykresy::unreadableTables({}, e.message()));
    }
    // What a write of an earlier run cut short (a kill, a power cut) left in our folders.
    core::removeStaleTemporaries(charts::writtenFolders(program));

    std::unique_ptr<charts::Wyjscie2> window;
    try {
        window = wykresy::openCriteriaWindow(program, dialogs, [&] {
            return startup::execSciezkaForm(startup::DataFolderForm::Sciezka, program, dialogs);
        });
    } catch (const std::exception& e) { // UserError's own message, any other in Polish
        dialogs.message(
            {core::exceptionText(e), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok});
        return 1;
    }
    if (!window)
        return 0;
    window->show();
    QDir::setCurrent(program.xdane);
    return QApplication::exec();
}
