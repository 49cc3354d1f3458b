#pragma once

#include "platform/ui/dialogs.h"

class QPrinter;

namespace ui {

// What a printer dialog left in its printer, in the interface's terms.
PrinterChoice choiceOf(const QPrinter& printer);

// Sets a printer up as the choice says: the named printer or the output file (PDF), copies,
// orientation and page range.
void applyChoice(const PrinterChoice& choice, QPrinter& printer);

// With no printer installed the one choice of the printer dialog is a PDF file: offer
// "wydruk.pdf" in the home folder rather than Qt's bare folder name.
void offerFileWithoutPrinters(QPrinter& printer);

} // namespace ui
