#pragma once

#include "charts/windows/wyjscie2.h"
#include "data/program.h"
#include "platform/ui/dialogs.h"
#include "startup/data_folder_form.h"

#include <QApplication>
#include <functional>
#include <memory>

namespace wykresy {

// The box shown when the agency tables cannot be read from the data folder: it names the
// folder and what is missing (`why`, the table engine's message).
ui::Message unreadableTables(const QString& xdane, const QString& why);

// Opens the criteria window on program.xdane as stored. When its tables cannot be read the
// user is told which and sent to the data-folder form (`askDataFolder`, which stores the
// folder it accepts in program.xdane); the window is then opened on the new folder. Nothing
// when the user gives up in the form. When the folder's tables are read in more than one code
// page by their marks, the user is asked once whether to choose one page in the form.
std::unique_ptr<charts::Wyjscie2>
openCriteriaWindow(data::Program& program, ui::Dialogs& dialogs,
                   const std::function<startup::ClosingOutcome()>& askDataFolder);

// The application of wykresy with the error report `bledy` in force: a fault that reaches the
// event loop is shown in the report's box and the program goes on with the next event.
class Application : public QApplication {
public:
    Application(int& argc, char** argv) : QApplication(argc, argv) {}
    void setDialogs(ui::Dialogs* dialogs) { dialogs_ = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ui::Dialogs* dialogs_ = nullptr;
};

} // namespace wykresy
