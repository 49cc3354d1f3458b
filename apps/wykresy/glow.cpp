/*
 * Turns faults into message boxes, both at start-up and while events are handled. Opening the
 * criteria window is a loop: a table fault is shown, the data-folder form is asked, and the window
 * is tried again until one is returned or the form is not accepted. Later faults arrive through
 * the notify override, which shows them in the dialogs set on the application.
 */
#include "glow.h"

#include "platform/core/system_error.h"
#include "platform/core/user_error.h"
#include "platform/table/table_error.h"
#include "startup/bledy.h"

namespace wykresy {

ui::Message unreadableTables(const QString& xdane, const QString& why) {
    ui::Message m;
    // Both values go in through one arg call, so a "%2" inside a folder's name is not replaced in
    // its turn. With no folder, `why` is not shown.
    m.text = xdane.isEmpty()
                 ? QStringLiteral("Nie wskazano folderu danych programu KALMOR.\rProszę wskazać "
                                  "folder danych.\t")
                 : QStringLiteral("Nie można odczytać tabel programu KALMOR z folderu danych "
                                  "%1\r%2\rProszę wskazać folder danych.\t")
                       .arg(xdane, why);
    m.title = QStringLiteral("Uwaga");
    m.icon = ui::Icon::Exclamation;
    m.buttons = ui::Buttons::Ok;
    return m;
}

std::unique_ptr<charts::Wyjscie2>
openCriteriaWindow(data::Program& program, ui::Dialogs& dialogs,
                   const std::function<startup::ClosingOutcome()>& askDataFolder) {
    bool asked = false; // about the tables' code pages: once a run
    for (;;) {
        try {
            auto window = std::make_unique<charts::Wyjscie2>(program, dialogs);
            if (asked)
                return window;
            asked = true;
            const auto question = startup::mixedPagesQuestion(program.xdane, program.stronaKodowa);
            // Any answer but Yes keeps the window just made. After Yes it is destroyed at the end
            // of the try block, before the form runs.
            if (!question || dialogs.message(*question) != ui::Answer::Yes)
                return window;
            // The window opens again on the folder and the page the form leaves.
        } catch (const table::TableError& e) {
            dialogs.message(unreadableTables(program.xdane, e.message()));
        }
        if (askDataFolder() != startup::ClosingOutcome::Accepted)
            return nullptr;
    }
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const UserError& e) {
        if (dialogs_)
            dialogs_->message({e.message(), startup::kBledyTitle, ui::Icon::Stop, ui::Buttons::Ok});
    } catch (const std::exception& e) {
        if (dialogs_)
            dialogs_->message(
                startup::bledyMessage(startup::kUnexpectedFault, core::exceptionText(e).trimmed(),
                                      receiver ? receiver->objectName() : QString(), 0));
    }
    // Reached only after a fault: the event counts as not handled.
    return false;
}

} // namespace wykresy
