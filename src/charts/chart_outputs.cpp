/*
 * Turns a chart, its settings and its picture into output for the user: an HTML report, a PDF
 * page, a Word document and an Excel workbook. The HTML, Word and Excel paths take the picture as
 * an image and encode it through pngBytes, while the PDF is painted afresh from the chart.
 * writeHtmlReport and writeChartPdf write to disk themselves; chartsDocument and chartsWorkbook
 * only build a document in memory and hand it back to the caller. The functions keep no state
 * between calls.
 */
#include "charts/chart_outputs.h"

#include "platform/chart/number_text.h"
#include "platform/chart/page.h"
#include "platform/core/documents_folder.h"
#include "platform/core/kept_file.h"
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/docx_table_fit.h"
#include "platform/office/html_writer.h"
#include "platform/office/sheet_print.h"
#include "platform/table/code_page.h"
#include "platform/table/text.h"
#include "platform/ui/open_for_user.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>

namespace charts {

namespace {

// Dots an inch of the PDF: its shapes and texts are vectors, this only places them.
constexpr int kPdfResolution = 1200;

QString inFolder(const QString& folder, const QString& name) {
    return QDir(folder).absoluteFilePath(name);
}

} // namespace

QString fileTitleOf(const chart::Settings& settings) {
    const QString title = core::fileTitle(settings.title);
    // The test comes after core::fileTitle, so a title of which that leaves nothing also becomes
    // "Wykres".
    return title.isEmpty() ? QStringLiteral("Wykres") : title;
}

QString newChartFile(const chart::Settings& settings, const QString& extension) {
    return core::newKeptFile(core::keptFilesFolder(), fileTitleOf(settings), extension);
}

QByteArray pngBytes(const QImage& picture) {
    // At 96 dots per inch whatever the screen's, so the picture takes one size in every file.
    QImage shown = picture;
    // 96 dots an inch over 0.0254 m is 3779.5, rounded up to 3780. Setting it on the copy detaches
    // the copy, so the caller's picture keeps its own density.
    shown.setDotsPerMeterX(3780);
    shown.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A null picture cannot be saved, so `bytes` then comes back empty; chartsWorkbook tests for
    // that case before it calls.
    shown.save(&buffer, "PNG");
    return bytes;
}

QString pngDataUrl(const QByteArray& png) {
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

QString chartsHtml(const chart::Data& drawn, const chart::Settings& settings,
                   const QString& pictureUrl) {
    const ExportTable table = exportTable(drawn, QStringLiteral("RAZEM"));
    const bool single = chart::isSingleSeries(settings.kind);
    // -1 equals no column index, so a chart of several series gets no shaded column.
    const int marked = single ? chart::effectiveSeries(settings) : -1;
    const QString center = QStringLiteral("center");

    office::HtmlBuilder h;
    h.open(QStringLiteral("html")).lineBreak().open(QStringLiteral("head")).lineBreak();
    h.element(QStringLiteral("title"), QStringLiteral("Charts")).lineBreak();
    // This charset has to agree with the code page that writeHtmlReport hands to the file writer,
    // or Polish letters would be read wrongly.
    h.empty(QStringLiteral("meta"),
            {{QStringLiteral("http-equiv"), QStringLiteral("Content-Type")},
             {QStringLiteral("content"), QStringLiteral("text/html; charset=Windows-1250")}})
        .lineBreak();
    h.open(QStringLiteral("style"))
        .raw(QStringLiteral("table.border {border-collapse: collapse} "
                            "table.border td, table.border th {border: 1px solid black}"))
        .close()
        .lineBreak();
    h.close().lineBreak(); // head
    h.open(
         QStringLiteral("body"),
         {{QStringLiteral("style"), QStringLiteral("font-family: tahoma, arial, times new roman")}})
        .lineBreak();
    h.element(QStringLiteral("p"), QString()).lineBreak();
    h.open(QStringLiteral("h1"), {{QStringLiteral("align"), center}})
        .element(QStringLiteral("b"), QStringLiteral(" System TALVEN - Wykresy (Statystyka)"))
        .close()
        .lineBreak();

    h.open(QStringLiteral("table"),
           {{QStringLiteral("class"), QStringLiteral("border")}, {QStringLiteral("align"), center}})
        .lineBreak();
    const office::HtmlAttributes heading{{QStringLiteral("width"), QStringLiteral("70")}};
    h.open(QStringLiteral("tr")).element(QStringLiteral("th"), QStringLiteral("-"), heading);
    for (const QString& legend : table.seriesLegends)
        h.element(QStringLiteral("th"), headingOf(legend), heading);
    h.close().lineBreak();
    for (const auto& row : table.rows) {
        h.open(QStringLiteral("tr")).element(QStringLiteral("th"), row.legend.trimmed());
        for (size_t i = 0; i < table.seriesLegends.size(); ++i) {
            const int series = static_cast<int>(i);
            office::HtmlAttributes cell{{QStringLiteral("align"), center}};
            if (series == marked)
                cell.emplace_back(QStringLiteral("bgcolor"), QStringLiteral("#f3f0ff"));
            h.element(QStringLiteral("td"), valueText(row.number(series), row.decimals(series)),
                      cell);
        }
        h.close().lineBreak();
    }
    h.close().lineBreak(); // table

    h.element(QStringLiteral("p"), QString()).lineBreak();
    h.open(QStringLiteral("table"), {{QStringLiteral("align"), center}})
        .open(QStringLiteral("tr"))
        .open(QStringLiteral("td"))
        .empty(QStringLiteral("img"), {{QStringLiteral("src"), pictureUrl}})
        .close()
        .close()
        .close()
        .lineBreak();
    return h.finish() + u'\n';
}

HtmlReportFiles htmlReportIn(const QString& folder) {
    return {inFolder(folder, kHtmlReportName), inFolder(folder, kHtmlPictureName)};
}

HtmlReportFiles newHtmlReport(const chart::Settings& settings) {
    // The page gets a new kept file, but the picture has one fixed name, so a later report
    // overwrites the earlier picture. The earlier page still shows its own, which it holds inside
    // itself.
    return {newChartFile(settings, QStringLiteral("html")),
            inFolder(ui::outputFolder(), kHtmlPictureName)};
}

void writeHtmlReport(const HtmlReportFiles& files, const chart::Data& drawn,
                     const chart::Settings& settings, const QImage& picture) {
    // The page and the picture may lie in different folders, as newHtmlReport gives them, so both
    // are made. mkpath also succeeds on a folder that already exists.
    for (const QString& file : {files.page, files.picture})
        QDir().mkpath(QFileInfo(file).absolutePath());
    // One encoding serves both the picture file and the data URL in the page, so the two hold the
    // same bytes.
    const QByteArray png = pngBytes(picture);
    core::writeFileSafely(files.picture, png);
    // The page carries its picture, so it still shows it when moved, copied or mailed alone.
    office::writeHtmlFile(files.page, chartsHtml(drawn, settings, pngDataUrl(png)),
                          table::CodePage::windows1250());
}

QPageLayout chartPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

void writeChartPdf(const QString& path, const chart::Chart& chart) {
    // Painting goes to this object's device, and only commit() at the end puts the result at
    // `path`; leaving by the exception skips that step.
    core::SafeFile file(path);
    bool painted = false;
    {
        // The inner block destroys the painter first and the writer next, as locals go in reverse
        // order, so both are finished before the file is committed.
        QPdfWriter writer(&file.device());
        writer.setPageLayout(chartPageLayout());
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("wykresy"));
        writer.setTitle(chart.settings().title);
        QPainter painter;
        if (painter.begin(&writer)) {
            chart::paintOnPage(painter, writer, chart);
            painted = painter.end();
        }
    }
    if (!painted) {
        // `painted` stays false when begin() refuses the writer or end() fails. A recorded write
        // fault gives a message made from its number; 0 means there is none, so the general
        // message is used.
        const int fault = file.writeFault();
        throw UserError(fault != 0 ? core::writeFaultMessage(path, fault)
                                   : core::cannotWriteMessage(path));
    }
    file.commit();
}

office::DocxDocument chartsDocument(const chart::Settings& settings,
                                    const std::vector<chart::Row>& salesRows,
                                    const QImage& picture) {
    office::Table table;
    std::vector<QString> heading{QString()};
    for (const auto& s : settings.series)
        heading.push_back(headingOf(s.legend));
    table.rows.push_back(heading);
    // Whole numbers in the chart's own number form; the no-break space keeps a value whole.
    const chart::NumberStyle numbers{settings.decimalSeparator, QChar(0xA0)};
    for (const auto& row : salesRows) {
        std::vector<QString> cells{row.legend.trimmed()};
        for (size_t i = 0; i < settings.series.size(); ++i) {
            const auto value = row.number(static_cast<int>(i));
            // llround takes halves away from zero: 1234.5 gives 1235 and -2.5 gives -3. A missing
            // value becomes an empty cell, not a 0.
            cells.push_back(value ? chart::formatNumber(double(std::llround(*value)), 0, numbers)
                                  : QString());
        }
        table.rows.push_back(std::move(cells));
    }
    std::vector<office::Alignment> alignments(heading.size(), office::Alignment::Right);
    alignments[0] = office::Alignment::Left;
    table.columnAlignments = alignments;

    // A statistic too wide for one table goes on in further tables, each with the legends.
    const office::FontMetrics font = office::FontMetrics::forFamily(office::kDocumentFont);
    office::SplitTables split = office::splitToFit(table, 1, font);

    office::DocxDocument doc;
    doc.setLandscape(split.fit.landscape);
    int titleLines = 0;
    if (!settings.title.isEmpty()) {
        doc.addParagraph(settings.title, office::Alignment::Center);
        ++titleLines;
    }
    if (!settings.subtitle.isEmpty()) {
        doc.addParagraph(settings.subtitle, office::Alignment::Center);
        ++titleLines;
    }
    // The picture and the titles on the first page.
    constexpr double cmPerTwip = 2.54 / 1440;
    const double width = office::DocxDocument::textWidth(split.fit.landscape) * cmPerTwip;
    // 1440 twips make an inch of 2.54 cm. One centimetre is held back for each title line and one
    // more besides: with both title and subtitle the picture gets the text height less 3 cm, with
    // neither it gets the height less 1 cm.
    const double height =
        office::DocxDocument::textHeight(split.fit.landscape) * cmPerTwip - 1.0 * (titleLines + 1);
    doc.addParagraph(office::Alignment::Center).picture(pngBytes(picture), width, height);
    for (office::Table& t : split.tables) {
        t.keepTogether = split.tables.size() > 1;
        doc.addTable(std::move(t));
        // Also between the tables: two tables in a row would be joined into one.
        doc.addParagraph();
    }
    return doc;
}

office::XlsxWorkbook chartsWorkbook(const ExportTable& table, const QString& title,
                                    const QString& cot, const QImage& picture) {
    office::XlsxWorkbook book;
    office::Worksheet& sheet = book.addSheet(QStringLiteral("Arkusz1"));
    // Column 0 holds the row legends, so the series take columns 1 to lastColumn: three series
    // make lastColumn 3, and column c shows series c - 1.
    const int lastColumn = static_cast<int>(table.seriesLegends.size());
    sheet.setText(0, 0, title);
    sheet.setBold({0, 0, 0, 0});
    sheet.setFontSize({0, 0, 0, 0}, 10);
    sheet.setRowStyle(1, {false, 10, {}});

    constexpr int headingRow = 2;
    sheet.setText(headingRow, 0, cot);
    for (int c = 1; c <= lastColumn; ++c)
        sheet.setText(headingRow, c, headingOf(table.seriesLegends[static_cast<size_t>(c - 1)]));
    sheet.setBold({headingRow, 0, headingRow, lastColumn});
    sheet.setFontSize({headingRow, 0, headingRow, lastColumn}, 10);

    int row = headingRow + 1;
    for (const auto& r : table.rows) {
        sheet.setText(row, 0, table::trimEnd(r.legend));
        // A missing value writes nothing, which leaves the cell empty and not 0.
        for (int c = 1; c <= lastColumn; ++c)
            if (const auto value = r.number(c - 1))
                sheet.setNumber(row, c, *value);
        ++row;
    }
    // The loop leaves `row` one past the last row written. Five rows fill 3 to 7, so totalsRow is
    // 7, which is row 8 in Excel, since indexes here count from 0.
    const int totalsRow = row - 1;
    // Without series the range would run from column 1 back to column 0.
    if (lastColumn > 0)
        sheet.setNumberFormat({headingRow, 1, totalsRow + 2, lastColumn},
                              QStringLiteral("#,##0.00"));
    // The legends fitted too; the title runs over the empty cells beside it, or wraps across
    // the columns of the first page where it is longer.
    office::fitTableColumns(sheet, 0, lastColumn, headingRow, headingRow, 1);

    // One page wide where that stays readable, else the months over pages with the legends
    // on each; the heading row on every page, the picture on a page of its own size.
    const office::ColumnPrint columns = office::printColumns(sheet, lastColumn, 1);
    office::PageSetup setup;
    setup.landscape = columns.landscape;
    setup.scale = columns.scale;
    setup.columnBreaks = columns.columnBreaks;
    // The legend column is repeated only when the columns are broken over several pages; on a
    // single page width it is there already.
    setup.repeatColumns = columns.columnBreaks.empty() ? 0 : 1;
    setup.acrossFirst = !columns.columnBreaks.empty();
    setup.repeatFirstRow = headingRow;
    setup.repeatLastRow = headingRow;
    setup.printArea = office::CellRange{0, 0, totalsRow, lastColumn};
    sheet.freezePanes(headingRow + 1, 1);
    // The title across the columns of the first page, the picture's included.
    auto fitTitle = [&sheet](const office::PageSetup& s) {
        // Relies on printArea being set, as it is above. With column breaks at 6 and 11 the title
        // spans columns 0 to 5; with no breaks it runs to the last column of the print area.
        office::fitTitle(sheet, 0,
                         s.columnBreaks.empty() ? s.printArea->lastColumn
                                                : s.columnBreaks.front() - 1);
    };
    if (picture.isNull()) {
        fitTitle(setup);
        sheet.setPageSetup(setup);
        return book;
    }
    const QByteArray png = pngBytes(picture);
    const int pictureRow = totalsRow + 3;
    const QSizeF size = office::picturePoints(png);
    // This first measurement only tells which columns the first page holds once the picture is
    // counted in; fitting the title over them can change the height of row 0.
    fitTitle(office::fitPictureToPage(sheet, setup, pictureRow, size).setup);
    // Again with the title's height, which moves the picture down.
    const office::PicturePrint printed = office::fitPictureToPage(sheet, setup, pictureRow, size);
    // The page setup and the picture's scale must come from the same, second measurement, or the
    // picture would not match its page.
    sheet.setPageSetup(printed.setup);
    sheet.insertPicture(pictureRow, 0, png, printed.scale);
    return book;
}

} // namespace charts
