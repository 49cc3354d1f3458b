#include "charts/windows/output_actions.h"

#include "charts/chart_outputs.h"
#include "charts/sales_rows.h"
#include "charts/windows/table_window.h"
#include "classes/work_table_model.h"
#include "data/output_target.h"
#include "platform/chart/page.h"
#include "platform/chart/picture_file.h"
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/ui/open_for_user.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace charts {

namespace {

const QString kUwaga = QStringLiteral("UWAGA");

// The status window stays only while the workbook is written, also when writing fails.
class StatusShown {
public:
    StatusShown(ui::Dialogs& dialogs, const QString& text) : dialogs_(dialogs) {
        dialogs_.showStatus(text);
    }
    ~StatusShown() { dialogs_.clearStatus(); }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;

private:
    ui::Dialogs& dialogs_;
};

} // namespace

const QStringList& pictureTypes() {
    static const QStringList types{
        QStringLiteral("Bmp (*.bmp)"),        QStringLiteral("Jpg (*.jpg *.jpeg)"),
        QStringLiteral("Gif (*.gif)"),        QStringLiteral("Png (*.png)"),
        QStringLiteral("Tif (*.tif *.tiff)"), QStringLiteral("Emf (*.emf)")};
    return types;
}

QString pictureExtension(int typeIndex) {
    static const char* extensions[] = {"bmp", "jpg", "gif", "png", "tif", "emf"};
    return QString::fromLatin1(extensions[std::clamp(typeIndex, 0, 5)]);
}

OutputActions::OutputActions(ChartSession& session, ui::FileOpener& opener)
    : session_(session), opener_(&opener) {
    showTable = [this](const TableView& view) {
        TableWindow window(view, session_.dialogs,
                           classes::collationOrder(session_.program.environment->sharedCollation()),
                           session_.chart ? session_.chart->window() : nullptr);
        window.exec();
    };
}

void OutputActions::open(const QString& path) {
    ui::openForUser(path, *opener_, session_.dialogs);
}

void OutputActions::htmlReport() {
    const chart::Chart& c = session_.chart->chart();
    const HtmlReportFiles files = newHtmlReport(c.settings());
    writeHtmlReport(files, c.data(), c.settings(), c.picture());
    open(files.page);
}

void OutputActions::wordDocument() {
    const chart::Chart& c = session_.chart->chart();
    const auto rows = chartRows(session_.sales, c.settings());
    const office::DocxDocument document = chartsDocument(c.settings(), rows, c.picture());
    const QString path = newChartFile(c.settings(), QStringLiteral("docx"));
    document.save(path);
    open(path);
}

void OutputActions::copyToClipboard() {
    chart::copyToClipboard(session_.chart->chart().picture());
}

void OutputActions::savePicture() {
    ui::SaveFileRequest request;
    request.title = kPictureDialogTitle;
    // A new name in the kept files' folder, which the first dialog of the run opens in.
    const QFileInfo proposed(
        newChartFile(session_.chart->chart().settings(), pictureExtension(kProposedPictureType)));
    request.folder = proposed.absolutePath();
    request.proposedName = proposed.fileName();
    request.types = pictureTypes();
    request.typeIndex = kProposedPictureType;
    const auto answer = session_.dialogs.chooseSaveFile(request);
    if (!answer)
        return;
    QString path = answer->path;
    // A name typed without an extension gets the one of the type chosen in the list.
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + pictureExtension(answer->typeIndex);
    data::checkOutputTarget(path, session_.program);
    QString error;
    if (!chart::writePicture(session_.chart->chart().picture(), path, &error))
        throw UserError(error);
}

void OutputActions::tableAndWorkbook() {
    ui::Message question;
    question.text = QStringLiteral("Dane pokazać:\t\nWartosciowo - TAK\t\nProcentowo  - NIE\t\n");
    question.title = kUwaga;
    question.icon = ui::Icon::Question;
    question.buttons = ui::Buttons::YesNoCancel;
    const ui::Answer choice = session_.dialogs.message(question);
    if (choice != ui::Answer::Yes && choice != ui::Answer::No)
        return;
    const bool percent = choice == ui::Answer::No;

    const chart::Chart& c = session_.chart->chart();
    TableView view;
    view.table = exportTable(c.data(), listingTotalsLegend(percent));
    if (percent)
        view.table = percentages(std::move(view.table));
    view.title = listingTitle(c.settings().title, c.settings().subtitle, percent);
    view.cot = session_.setup.cot;
    showTable(view);

    if (session_.dialogs.message({QStringLiteral("Wyeksportować dane do EXCEL???\t"), kUwaga,
                                  ui::Icon::Question, ui::Buttons::YesNo}) != ui::Answer::Yes)
        return;
    QString path;
    {
        const StatusShown wait(session_.dialogs, kExcelWait);
        const office::XlsxWorkbook book =
            chartsWorkbook(view.table, view.title, view.cot, c.picture());
        path = newChartFile(c.settings(), QStringLiteral("xlsx"));
        book.save(path);
    }
    open(path);
}

void OutputActions::print() {
    // A chart is wider than high: the dialog proposes the page lying.
    const auto choice = session_.dialogs.choosePrinter(
        {QStringLiteral("Drukuj wykres"), true,
         newChartFile(session_.chart->chart().settings(), QStringLiteral("pdf"))});
    if (!choice)
        return;
    // A printer of its own for this printout: the program's default printer stays as it was.
    QPrinter printer(QPrinter::HighResolution);
    // A printout to a file is written as every other file: beside it, renamed over it whole.
    std::optional<core::TempTarget> file;
    if (!choice->outputFile.isEmpty()) {
        data::checkOutputTarget(choice->outputFile, session_.program);
        file.emplace(choice->outputFile);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file->tempPath());
    } else {
        printer.setPrinterName(choice->printerName);
    }
    printer.setCopyCount(std::max(choice->copies, 1));
    printer.setPageOrientation(choice->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The margins of a printout to a file; a printer that cannot print so near the edge keeps
    // its own.
    printer.setPageMargins(chartPageLayout().margins(), QPageLayout::Millimeter);
    const chart::Chart& chart = session_.chart->chart();
    printer.setDocName(chart.settings().title);
    QPainter painter;
    if (!painter.begin(&printer))
        throw UserError(
            QStringLiteral("Nie można drukować na drukarce %1.\t")
                .arg(choice->outputFile.isEmpty() ? choice->printerName : choice->outputFile));
    // Drawn anew for the page at the printer's resolution, not the screen's bitmap.
    chart::paintOnPage(painter, printer, chart);
    if (!painter.end() && file)
        throw UserError(core::cannotWriteMessage(choice->outputFile));
    if (file)
        file->commit();
}

} // namespace charts
