#pragma once

#include "data/program.h"
#include "platform/ui/dialogs.h"

#include <QString>

namespace listings {

inline const QString kNoDocumentName = QStringLiteral("Brak podanej nazwy dokumentu MS Word\t");

// The document choice `wybdoc` without the window: the option, the name box and the answer
// into `docwyb` and `docnaz`.
class WybdocState {
public:
    bool existing = true; // "Otwórz istniejący dokument"; false: "Nowy dokument Word"
    QString name;         // the document name box

    bool nameEnabled() const { return existing; }
    // The browse button: a chosen file's full path goes into the box.
    void browse(ui::Dialogs& dialogs);
    // "OK": false (after the message) when an existing document has no name and the window
    // stays open; otherwise the answer is set and the window closes.
    bool ok(data::Program& program, ui::Dialogs& dialogs) const;
    // "Anuluj" and the close box: no merge.
    static void cancel(data::Program& program);
};

} // namespace listings
