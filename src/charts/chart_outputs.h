#pragma once

#include "charts/export_table.h"
#include "platform/chart/chart.h"
#include "platform/chart/data.h"
#include "platform/chart/settings.h"
#include "platform/office/docx_writer.h"
#include "platform/office/xlsx_writer.h"

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <vector>

// The files the chart's output buttons make, from explicit inputs, so the chart window and
// wykresy-cli write the same files.
namespace charts {

inline const QString kHtmlPictureName = QStringLiteral("_TempChart.Png");
inline const QString kHtmlReportName = QStringLiteral("Charts.html");
inline const QString kWordDocumentName = QStringLiteral("charts.docx");
// The names the Word document and the workbooks take when the first is taken.
inline const QString kOtherWordDocuments = QStringLiteral("charts *.docx");
inline const QString kWorkbooks = QStringLiteral("Wykres *.xlsx");

QByteArray pngBytes(const QImage& picture);

// --- HTML report
// A PNG as a data: URL, which a page carries inside itself.
QString pngDataUrl(const QByteArray& png);
// The report page: head, caption heading, the table of the export table (totals "RAZEM"),
// then the picture at `pictureUrl`.
QString chartsHtml(const chart::Data& drawn, const chart::Settings& settings,
                   const QString& pictureUrl);

struct HtmlReportFiles {
    QString page;    // .../Charts.html
    QString picture; // .../_TempChart.Png
};
// Writes _TempChart.Png and Charts.html (Windows-1250) into the folder, replacing earlier ones;
// the page holds the same picture inside itself.
HtmlReportFiles writeHtmlReport(const QString& folder, const chart::Data& drawn,
                                const chart::Settings& settings, const QImage& picture);

// --- Printout into a PDF file
// The page a chart prints on when nobody chose one: A4, landscape (a chart is wider than
// high), 10 mm margins.
QPageLayout chartPageLayout();
// The chart as it prints: one page of chartPageLayout(), the chart drawn over its printable
// area at the writer's resolution, its texts (title and subtitle too) as text. Written through
// a temporary file renamed over `path`; throws UserError naming the file when it cannot be
// written.
void writeChartPdf(const QString& path, const chart::Chart& chart);

// --- Word document
// Title and subtitle centred (each when not empty), the picture, the table of `sales`: an
// empty top-left heading, the series legends (or "-"), one row per row with its trimmed
// legend and whole-number values; an empty paragraph after it.
office::DocxDocument chartsDocument(const chart::Settings& settings,
                                    const std::vector<chart::Row>& salesRows,
                                    const QImage& picture);
// Writes charts.docx into the folder. When the file cannot be replaced (still open in a word
// processor that locks it) the document goes to the first free "charts N.docx" instead,
// without a word; returns the path written.
QString writeWordDocument(const QString& folder, const office::DocxDocument& document);

// --- Table window and workbook
// The workbook Arkusz1: A1 the listing title, row 3 the headings (A3 the group caption), data
// from row 4 with the totals row last, "#,##0.00" in the series columns from row 3 to two rows
// below the totals, the picture three rows below the totals.
office::XlsxWorkbook chartsWorkbook(const ExportTable& table, const QString& title,
                                    const QString& cot, const QImage& picture);
// A name not used yet in the folder for the next workbook, so a workbook still open in a
// spreadsheet program is never touched.
QString newWorkbookPath(const QString& folder);

} // namespace charts
