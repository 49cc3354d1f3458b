#pragma once

#include "platform/ui/dialogs.h"

class QPrinter;

namespace ui {

// What a printer dialog left in its printer, in the interface's terms.
PrinterChoice choiceOf(const QPrinter& printer);

// Sets a printer up as the choice says: the named printer or the output file (PDF), copies,
// orientation and page range.
void applyChoice(const PrinterChoice& choice, QPrinter& printer);

// The PDF file a printer dialog proposes for a printout to a file: `file`, or "wydruk.pdf" in
// the home folder rather than Qt's bare folder name. With no printer installed it is the
// dialog's one choice; with printers it is the name shown when the file is chosen.
void proposeFile(QPrinter& printer, const QString& file);

} // namespace ui
