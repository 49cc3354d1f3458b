/*
 * Turns the document option and the name box into the answer pair docwyb and docnaz, set together
 * so that no old name outlives a new choice.
 */
#include "listings/wybdoc_state.h"

#include "listings/mail_merge.h"

namespace listings {

void WybdocState::browse(ui::Dialogs& dialogs) {
    ui::OpenFileRequest request;
    request.title = QStringLiteral("Wybór dokumentu MS Word");
    request.types = {QStringLiteral("Dokument Microsoft Word (*.docx)"),
                     QStringLiteral("Dokument Word 97-2003 (*.doc)")};
    request.acceptLabel = QStringLiteral("Wybierz Dokument Microsoft Word");
    // A dismissed file dialog returns nothing, and the name already in the box stays.
    if (auto chosen = dialogs.chooseOpenFile(request))
        name = *chosen;
}

bool WybdocState::ok(data::Program& program, ui::Dialogs& dialogs) const {
    if (!existing) {
        program.docwyb = kNewDocument;
        program.docnaz.clear();
        return true;
    }
    // Blanks alone count as no name; program is left untouched here, so its earlier answer stands.
    if (name.trimmed().isEmpty()) {
        dialogs.message({kNoDocumentName, QStringLiteral("Uwaga"), ui::Icon::Information,
                         ui::Buttons::CancelTryContinue, 0});
        return false;
    }
    program.docwyb = kExistingDocument;
    program.docnaz = name.trimmed();
    return true;
}

void WybdocState::cancel(data::Program& program) {
    program.docwyb = kCancelled;
    program.docnaz.clear();
}

} // namespace listings
