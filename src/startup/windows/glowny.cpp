/*
 * Runs start-up from the program folder and opens the data-folder form if the stored path fails.
 * On success the data folder becomes the current directory, so relative paths then resolve there.
 */
#include "startup/windows/glowny.h"

#include "startup/glowny_start.h"
#include "startup/sciezka.h"
#include "startup/windows/sciezka_form.h"

#include <QDir>

namespace startup {

bool glowny(data::Program& program, ui::Dialogs& dialogs) {
    QDir::setCurrent(program.mypath);
    StartDecision decision = glownyStart(program, dialogs);
    if (decision.next == StartStep::DataFolderForm) {
        if (execSciezkaForm(DataFolderForm::Sciezka, program, dialogs) != ClosingOutcome::Accepted)
            return false;
        program.xdane = readXdane(program.mypath);
    }
    QDir::setCurrent(program.xdane);
    return true;
}

} // namespace startup
