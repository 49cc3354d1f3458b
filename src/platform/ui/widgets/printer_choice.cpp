/*
 * Carries print settings between PrinterChoice and QPrinter in both directions. An output file
 * takes the place of a named printer, and a missing or invalid page range means all pages.
 */
#include "platform/ui/widgets/printer_choice.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace ui {

PrinterChoice choiceOf(const QPrinter& printer) {
    PrinterChoice c;
    c.outputFile = printer.outputFileName();
    // The name is left blank for a printout to a file, so a choice names one destination and
    // applyChoice takes the same branch back.
    c.printerName = c.outputFile.isEmpty() ? printer.printerName() : QString();
    c.copies = std::max(1, printer.copyCount());
    c.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    if (printer.printRange() == QPrinter::PageRange) {
        c.fromPage = printer.fromPage();
        c.toPage = printer.toPage();
    }
    return c;
}

void applyChoice(const PrinterChoice& choice, QPrinter& printer) {
    if (!choice.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice.outputFile);
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        // An empty name leaves the printer to Qt.
        if (!choice.printerName.isEmpty())
            printer.setPrinterName(choice.printerName);
    }
    printer.setCopyCount(std::max(1, choice.copies));
    printer.setPageOrientation(choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Pages 3 to 5 become a range; 5 to 3, or a start of 0, prints all pages, and the zeros below
    // clear a range left from earlier.
    if (choice.fromPage > 0 && choice.toPage >= choice.fromPage) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(choice.fromPage, choice.toPage);
    } else {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
    }
}

void proposeFile(QPrinter& printer, const QString& file) {
    const QString proposed =
        file.isEmpty() ? QDir::home().filePath(QStringLiteral("wydruk.pdf")) : file;
    if (QPrinterInfo::availablePrinters().isEmpty())
        printer.setOutputFileName(proposed);
    else // named after the document, in a folder of Qt's choosing
        printer.setDocName(QFileInfo(proposed).fileName());
}

} // namespace ui
