// The quick report painted on a paged device: a whole printout, or one page of a preview.
#include "platform/report/quick_report.h"
#include "platform/report/quick_report_internal.h"
#include "platform/report/report_cells.h"

#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

namespace report {

using namespace quick;

// Prepares once what each page repeats: the cells' raw font and the wrapped headings. The device
// should be the one the layout was measured on, because the widths, the font's size and the pad
// are all in its pixels; at 300 dpi the pad is 5 * 300 / 72, about 20.8 pixels.
std::unique_ptr<QuickReport::PaintKit> QuickReport::paintKit(const Layout& l,
                                                             QPaintDevice& device) const {
    auto kit = std::make_unique<PaintKit>();
    kit->body = QRawFont::fromFont(QFont(l.font, &device));
    QFont bold = l.font;
    bold.setBold(true);
    const double pad = kCellPaddingPt * device.logicalDpiX() / 72.0;
    for (size_t c = 0; c < columns_.size(); ++c)
        kit->headings.push_back(std::make_unique<CellText>(
            columns_[c].heading, bold, &device, l.width[c] - pad, columns_[c].alignRight));
    return kit;
}

// Builds a new kit on every call, while render() shares one among its pages. The page number is
// not checked against the layout.
void QuickReport::paintPage(QPainter& p, const Layout& l, int page, QPaintDevice& device) const {
    paintShaped(p, l, page, *paintKit(l, device), device);
}

void QuickReport::paintShaped(QPainter& p, const Layout& l, int page, const PaintKit& kit,
                              QPaintDevice& device) const {
    // A report without rows still has one page, with the empty range [0, 0), so its headings and
    // footer are drawn.
    const auto [first, end] = l.pages[static_cast<size_t>(page)];
    const QFont f = l.font;
    QFont bold = f;
    bold.setBold(true);
    const double pad = kCellPaddingPt * device.logicalDpiX() / 72.0;
    const int n = columnCount();
    const double top = l.top(page);
    const double lineEnd = l.x.empty() ? 0 : l.x.back() + l.width.back();
    p.save();
    p.setPen(Qt::black);
    for (const Placed& placed : l.placed) {
        if (placed.page == page)
            CellText(placed.text, styled(f, placed.style), &device, placed.width, placed.right)
                .draw(p, placed.at);
    }
    // Without totals totalsPage stays -1, which matches no page.
    if (page == l.totalsPage)
        p.drawLine(QPointF(0, l.totalsRuleY), QPointF(lineEnd, l.totalsRuleY));
    p.setFont(bold);
    for (int c = 0; c < n; ++c)
        kit.headings[static_cast<size_t>(c)]->draw(p, QPointF(l.x[static_cast<size_t>(c)], top));
    // headingHeight already includes one pad below the tallest heading, so the rule runs through
    // the middle of that gap.
    const double lineY = top + l.headingHeight - pad / 2;
    p.drawLine(QPointF(0, lineY), QPointF(lineEnd, lineY));
    p.setFont(f);
    // Cells drawn from their glyphs shaped beforehand: no layout, no shaping and no change of
    // pen per cell while painting.
    QGlyphRun run;
    run.setRawFont(kit.body);
    std::vector<quint32> glyphs;
    std::vector<QPointF> positions;
    double y = top + l.headingHeight;
    for (int r = first; r < end; ++r) {
        const QStringList& row = rows_[static_cast<size_t>(r)];
        for (int c = 0; c < n; ++c) {
            const ReportCells::Glyphs cell = l.cells->at(r, c);
            if (!cell.text)
                continue;
            const QPointF at(l.x[static_cast<size_t>(c)], y);
            // Such a cell is laid out from its string again each time it is painted, in the
            // column's width less the pad.
            if (cell.text->byLayout) {
                CellText(row[c], f, &device, l.width[static_cast<size_t>(c)] - pad,
                         columns_[static_cast<size_t>(c)].alignRight)
                    .draw(p, at);
                continue;
            }
            cell.in->forEachLine(*cell.text, [&](const ShapedTexts::Line& line) {
                glyphs.assign(line.glyphs, line.glyphs + line.count);
                positions.clear();
                for (int k = 0; k < line.count; ++k)
                    positions.emplace_back(line.xAt(k) + cell.shift, line.yAt(k));
                // The run keeps pointers into both vectors instead of copying them, so they must
                // be complete before this call and unchanged until the run is drawn.
                run.setRawData(glyphs.data(), positions.data(), line.count);
                p.drawGlyphRun(at, run);
            });
        }
        // These are the heights the rows were shared out over the pages by, so drawing and page
        // breaks agree.
        y += l.rowHeight[static_cast<size_t>(r)];
    }
    // Laid out on the measuring device like the cells, so that a preview painting on a screen
    // shows it in the same size.
    CellText(QStringLiteral("Strona %1 z %2").arg(page + 1).arg(l.pages.size()), f, &device,
             l.pageWidth, true)
        .draw(p, QPointF(0, l.pageHeight - l.footerHeight / 2));
    p.restore();
}

int QuickReport::render(QPagedPaintDevice& device, int first, int last,
                        const core::Progress& progress) const {
    // Must come before layoutFor(), which reads the page's width and height from the device.
    device.setPageLayout(pageLayout());
    progress.stage(kLayoutStage);
    const Layout l = layoutFor(device);
    const int count = static_cast<int>(l.pages.size());
    // The layout has at least one page, so the bounds are valid. With 5 pages, 0 and 0 give 1 to
    // 5, 4 and 2 give page 4 alone, and 9 and 0 give page 5.
    const int from = std::clamp(first <= 0 ? 1 : first, 1, count);
    const int to = std::clamp(last <= 0 ? count : last, from, count);
    QPainter p;
    if (!p.begin(&device))
        return 0;
    const auto kit = paintKit(l, device);
    try {
        progress.stage(kPagesStage, to - from + 1);
        for (int page = from; page <= to; ++page) {
            // The painter begins on a fresh page, so a new one is asked for only between pages.
            if (page > from)
                device.newPage();
            paintShaped(p, l, page - 1, *kit, device);
            // Counts pages painted, not page numbers: printing 3 to 5 reports 1, 2, 3.
            progress.advance(page - from + 1);
        }
    } catch (const core::JobCancelled&) {
        // Ending the painter would send the pages so far to the printer.
        if (auto* printer = dynamic_cast<QPrinter*>(&device))
            printer->abort();
        p.end();
        throw;
    }
    p.end();
    return to - from + 1;
}

} // namespace report
