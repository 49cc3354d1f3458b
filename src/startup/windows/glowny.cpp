/*
 * Takes start-up from the stored folder to a working folder ready for the listing window, sending
 * the user through the data-folder form when the folder is unusable or, on request, when its
 * tables mix code pages. Any form result but Accepted ends the start.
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
        program.stronaKodowa = readStoredCodePage(program.mypath);
    }
    // Once a run: the folder's tables read in more than one page by their marks.
    if (const auto question = mixedPagesQuestion(program.xdane, program.stronaKodowa)) {
        if (dialogs.message(*question) == ui::Answer::Yes &&
            execSciezkaForm(DataFolderForm::Sciezka, program, dialogs) != ClosingOutcome::Accepted)
            return false;
    }
    // Comes last because the form sets the working folder back to mypath when it is accepted.
    QDir::setCurrent(program.xdane);
    return true;
}

} // namespace startup
