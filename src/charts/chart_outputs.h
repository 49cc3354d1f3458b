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

// The HTML report's page and picture as wykresy-cli --html writes them into its folder; the
// window's picture is a working file of the temporary folder.
inline const QString kHtmlPictureName = QStringLiteral("_TempChart.Png");
inline const QString kHtmlReportName = QStringLiteral("Charts.html");

// What names the files the chart window keeps for the user: the chart's title, "Wykres" when
// it has none.
QString fileTitleOf(const chart::Settings& settings);
// A new file of the chart's outputs in the kept files' folder (TALVEN in the user's
// documents), named by the title and the time: "<title> 2027-01-04 14.05.<extension>".
QString newChartFile(const chart::Settings& settings, const QString& extension);

QByteArray pngBytes(const QImage& picture);

// --- HTML report
// A PNG as a data: URL, which a page carries inside itself.
QString pngDataUrl(const QByteArray& png);
// The report page: head, caption heading, the table of the export table (totals "RAZEM"),
// then the picture at `pictureUrl`.
QString chartsHtml(const chart::Data& drawn, const chart::Settings& settings,
                   const QString& pictureUrl);

struct HtmlReportFiles {
    QString page;    // the report, e.g. .../Charts.html
    QString picture; // its picture as a file, e.g. .../_TempChart.Png
};
// Charts.html and _TempChart.Png in the folder.
HtmlReportFiles htmlReportIn(const QString& folder);
// The window's report: a new page in the kept files' folder, the picture in the temporary
// folder.
HtmlReportFiles newHtmlReport(const chart::Settings& settings);
// Writes the picture and the page (Windows-1250), replacing earlier ones; the page holds the
// same picture inside itself. Makes their folders when missing.
void writeHtmlReport(const HtmlReportFiles& files, const chart::Data& drawn,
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

// --- Table window and workbook
// The workbook Arkusz1: A1 the listing title, row 3 the headings (A3 the group caption), data
// from row 4 with the totals row last, "#,##0.00" in the series columns from row 3 to two rows
// below the totals, the picture three rows below the totals.
office::XlsxWorkbook chartsWorkbook(const ExportTable& table, const QString& title,
                                    const QString& cot, const QImage& picture);

} // namespace charts
