// ridarud: listings defined by the user. Start-up `glowny`: the program folder, the stored data
// folder checked (the data-folder form when it is unusable), the listing window, the event loop;
// closing the listing window or giving up in the form ends the program (`wyj`).
#include "listings/windows/rap_uzyt4b.h"
#include "listings/written_files.h"
#include "packaging/program_icon.h"
#include "platform/core/safe_file.h"
#include "platform/core/system_error.h"
#include "platform/table/free_memory.h"
#include "platform/ui/display_check.h"
#include "platform/ui/widgets/guarded_application.h"
#include "platform/ui/widgets/translations.h"
#include "platform/ui/widgets/widget_dialogs.h"
#include "startup/program_folder.h"
#include "startup/windows/glowny.h"

#include <QApplication>
#include <QDir>
#include <memory>
#include <optional>

int main(int argc, char* argv[]) {
    table::mapLargeBlocksOnTheirOwn();
    // Without a display: one Polish line and status 1, never Qt's own English.
    std::optional<ui::StartingWindows> starting(std::in_place, argc, argv);
    ui::GuardedApplication app(argc, argv);
    starting.reset();
    QApplication::setApplicationName(QStringLiteral("ridarud"));
    packaging::identifyAs(QStringLiteral("ridarud"));
    ui::installPolishQtTexts(app); // the file, colour and printer dialogs in Polish
    ui::WidgetDialogs dialogs;
    app.setDialogs(&dialogs);
    data::Program program;
    std::unique_ptr<listings::RapUzyt4b> window;
    try {
        program.mypath = startup::programFolder(QStringLiteral("ridarud"));
        if (!startup::glowny(program, dialogs))
            return 0; // given up in the data-folder form
        // What a write of an earlier run cut short (a kill, a power cut) left in our folders.
        core::removeStaleTemporaries(listings::writtenFolders(program));
        window = std::make_unique<listings::RapUzyt4b>(program, dialogs);
    } catch (const std::exception& e) { // UserError's own message, any other in Polish
        dialogs.message(
            {core::exceptionText(e), QStringLiteral("Błąd"), ui::Icon::Stop, ui::Buttons::Ok, 0});
        return 1;
    }
    QObject::connect(window.get(), &listings::RapUzyt4b::ended, &app, &QApplication::quit);
    window->show();
    const int status = QApplication::exec();
    QDir::setCurrent(program.mypath);
    return status;
}
