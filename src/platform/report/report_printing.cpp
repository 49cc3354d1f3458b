/*
 * Sends a report to a printer or, when the choice names an output file, has QPrinter write a PDF
 * under a temporary name. Both ways go through the same render() call, and its answer of 0 pages
 * is taken as a failure.
 */
#include "platform/report/report_printing.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"

#include <QPrinter>
#include <memory>

namespace report {

int printReport(const QuickReport& report, const ui::PrinterChoice& choice,
                const core::Progress& progress) {
    QPrinter printer(QPrinter::HighResolution);
    // Stays null for a real printer; the message and the commit below go by that.
    std::unique_ptr<core::TempTarget> file;
    if (!choice.outputFile.isEmpty()) {
        file = std::make_unique<core::TempTarget>(choice.outputFile);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file->tempPath());
    } else {
        if (!choice.printerName.isEmpty())
            printer.setPrinterName(choice.printerName);
        if (!printer.isValid())
            throw UserError(
                QStringLiteral("Drukarka %1 jest niedostępna.").arg(choice.printerName));
    }
    // A choice of 0 or fewer copies still prints one.
    printer.setCopyCount(std::max(1, choice.copies));
    printer.setColorMode(report.wantsColour() ? QPrinter::Color : QPrinter::GrayScale);
    printer.setDocName(QStringLiteral("Zestawienie"));
    const int pages = report.render(printer, choice.fromPage, choice.toPage, progress);
    if (pages == 0) {
        throw UserError(
            file ? QStringLiteral("Nie można zapisać pliku %1.").arg(choice.outputFile)
                 : QStringLiteral("Nie można drukować na drukarce %1.").arg(printer.printerName()));
    }
    // Reached only when at least one page was rendered, so a failed run does not replace the
    // target.
    if (file)
        file->commit();
    return pages;
}

} // namespace report
