/*
 * Produces the chart files asked for on the command line from a finished sales result. The targets
 * can be listed and checked before the computation, and the writing comes after it. One chart is
 * set up and drawn once, and the page, document, workbook, picture and printout are all taken from
 * it, so they agree with each other. Bad options and failed writes leave as UserError, which
 * runCli turns into an exit status.
 */
#include "chart_files.h"

#include "charts/chart_outputs.h"
#include "charts/chart_setup.h"
#include "charts/export_table.h"
#include "charts/sales_rows.h"
#include "data/output_target.h"
#include "platform/chart/chart.h"
#include "platform/chart/picture_file.h"
#include "platform/core/user_error.h"

#include <QRegularExpression>

namespace wykresycli {

namespace {

// Option names without their dashes, as parseOptions stores them. They must match its list of
// value options, or the option is refused there as unknown.
const QString kHtml = QStringLiteral("html");
const QString kDocx = QStringLiteral("docx");
const QString kXlsx = QStringLiteral("xlsx");
const QString kObraz = QStringLiteral("obraz");
const QString kPdf = QStringLiteral("pdf");

// Gives 800x600 when the option is absent, otherwise a size with both sides from 50 to 10000.
// "1024x768" gives 1024 by 768.
QSize sizeOption(const CliOptions& o) {
    if (!o.has(QStringLiteral("rozmiar")))
        return {800, 600};
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})[xX](\\d{2,5})$"));
    const auto match = form.match(o.value(QStringLiteral("rozmiar")).trimmed());
    // Text of the wrong form becomes a default QSize, whose sides are -1, so the range check below
    // refuses it as well. With at most five digits a side, toInt cannot overflow.
    const QSize size =
        match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
    if (size.width() < 50 || size.height() < 50 || size.width() > 10000 || size.height() > 10000)
        throw UserError(
            QStringLiteral(
                "Niepoprawny rozmiar: \"%1\" (oczekiwano SZEROKOŚĆxWYSOKOŚĆ w pikselach, "
                "od 50x50 do 10000x10000).")
                .arg(o.value(QStringLiteral("rozmiar"))));
    return size;
}

// Nothing returned means the option was not given and the kind from the chart's set-up stays. A
// value that is no number or no known code throws instead.
std::optional<chart::Kind> kindOption(const CliOptions& o) {
    if (!o.has(QStringLiteral("rodzaj")))
        return std::nullopt;
    bool number = false;
    const int code = o.value(QStringLiteral("rodzaj")).trimmed().toInt(&number);
    const auto kind = number ? chart::kindFromCode(code) : std::nullopt;
    if (!kind)
        throw UserError(QStringLiteral("Nieznany rodzaj wykresu: \"%1\" (kody 1, 2 i 4 do 14).")
                            .arg(o.value(QStringLiteral("rodzaj"))));
    return kind;
}

} // namespace

// Must name the same files that writeChartFiles writes, since the check made beforehand sees just
// this list. A new output has to be added here, in wantsChartFiles and in writeChartFiles.
QStringList chartFileTargets(const CliOptions& o) {
    QStringList files;
    if (o.has(kHtml)) {
        const charts::HtmlReportFiles report = charts::htmlReportIn(o.value(kHtml));
        files << report.page << report.picture;
    }
    for (const QString& option : {kDocx, kXlsx, kObraz, kPdf}) {
        if (o.has(option))
            files << o.value(option);
    }
    return files;
}

void checkChartFileTargets(const CliOptions& o, const data::Program& program) {
    for (const QString& file : chartFileTargets(o))
        data::checkOutputTarget(file, program);
}

bool wantsChartFiles(const CliOptions& o) {
    return o.has(kHtml) || o.has(kDocx) || o.has(kXlsx) || o.has(kObraz) || o.has(kPdf);
}

// Both options are read before anything is drawn, so a bad size or kind leaves no file behind. A
// write that fails later throws, and the files finished before it stay on disk.
QString writeChartFiles(const CliOptions& o, const stats::PressResult& result) {
    const QSize size = sizeOption(o);
    const auto kind = kindOption(o);
    const charts::ChartSetup setup = charts::setUpChart(result.request);
    chart::Settings settings = setup.settings;
    // Replaces the kind alone; the titles and other settings remain as set up from the request.
    if (kind)
        settings.kind = *kind;

    // A fixed seed: the same request gives the same random colours, so the files repeat.
    chart::Chart c(1);
    c.setSize(size);
    c.setSettings(settings);
    c.redraw(charts::chartRows(result.sales, settings));
    const QImage& picture = c.picture();

    QStringList written;
    if (o.has(kHtml)) {
        const charts::HtmlReportFiles files = charts::htmlReportIn(o.value(kHtml));
        charts::writeHtmlReport(files, c.data(), c.settings(), picture);
        written << files.page << files.picture;
    }
    if (o.has(kDocx)) {
        charts::chartsDocument(c.settings(), charts::chartRows(result.sales, settings), picture)
            .save(o.value(kDocx));
        written << o.value(kDocx);
    }
    if (o.has(kXlsx)) {
        // --procenty acts on the workbook alone: it changes the legend of the totals, the values
        // and the title together.
        const bool percent = o.has(QStringLiteral("procenty"));
        charts::ExportTable table =
            charts::exportTable(c.data(), charts::listingTotalsLegend(percent));
        if (percent)
            table = charts::percentages(std::move(table));
        charts::chartsWorkbook(table,
                               charts::listingTitle(settings.title, settings.subtitle, percent),
                               setup.cot, picture)
            .save(o.value(kXlsx));
        written << o.value(kXlsx);
    }
    if (o.has(kObraz)) {
        QString error;
        if (!chart::writePicture(picture, o.value(kObraz), &error))
            throw UserError(error);
        written << o.value(kObraz);
    }
    if (o.has(kPdf)) {
        // The printout lays the chart out for its page, whatever the picture's size.
        charts::writeChartPdf(o.value(kPdf), c);
        written << o.value(kPdf);
    }
    // Ends with a line break, so the text can go to standard output as it is.
    return written.join(u'\n') + u'\n';
}

} // namespace wykresycli
