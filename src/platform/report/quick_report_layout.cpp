// The quick report's layout on a device: the columns' widths, the rows' heights, the pages.
#include "platform/report/quick_report.h"
#include "platform/report/quick_report_internal.h"
#include "platform/report/report_cells.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>

namespace report {

using namespace quick;

namespace {

// The width each column asks for before its cells: its heading or total (at least three
// digits).
std::vector<double> headRoom(const std::vector<QuickReport::Column>& columns,
                             const QStringList& totals, const QFont& font, QPaintDevice* device) {
    QFont bold = font;
    bold.setBold(true);
    QFontMetricsF bm(bold, device);
    const double least =
        QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('0')) * kMinColumnChars;
    std::vector<double> room;
    for (size_t c = 0; c < columns.size(); ++c)
        room.push_back(
            std::max({bm.horizontalAdvance(columns[c].heading),
                      bm.horizontalAdvance(totals.value(static_cast<qsizetype>(c))), least}));
    return room;
}

// The width each column asks for: the room of its heading or its widest cell, plus the space
// between columns (a little more than the text needs: a heading laid out in exactly its own
// width may still break).
std::vector<double> naturalWidths(std::vector<double> room, const std::vector<double>& widest,
                                  double pad) {
    for (size_t c = 0; c < room.size(); ++c)
        room[c] = std::max(room[c], widest[c]) + pad * 1.25;
    return room;
}

double sum(const std::vector<double>& widths) {
    double total = 0;
    for (double w : widths)
        total += w;
    return total;
}

std::vector<double> fitWidths(const std::vector<double>& natural, double available) {
    if (sum(natural) <= available || natural.empty())
        return natural;
    std::vector<double> sorted = natural;
    std::sort(sorted.begin(), sorted.end());
    // The cap c with sum(min(w, c)) == available: below it every column keeps its width.
    double below = 0;
    double cap = available / static_cast<double>(sorted.size());
    for (size_t i = 0; i < sorted.size(); ++i) {
        const double rest = static_cast<double>(sorted.size() - i);
        const double candidate = (available - below) / rest;
        if (candidate <= sorted[i]) {
            cap = candidate;
            break;
        }
        below += sorted[i];
    }
    std::vector<double> out;
    for (double w : natural)
        out.push_back(std::min(w, cap));
    return out;
}

} // namespace

QuickReport::Layout QuickReport::layoutFor(QPagedPaintDevice& device) const {
    Layout l;
    const double dpi = device.logicalDpiX();
    const double pad = kCellPaddingPt * dpi / 72.0;
    l.pageWidth = device.width();
    l.pageHeight = device.height();
    const int n = columnCount();

    // A narrow report that does not fit tries smaller type, down to 8 points, before wrapping.
    const MeasureDevice measure(device);
    // The totals row as it shows: the label in the first column unless that has a total.
    QStringList shownTotals = totals_;
    if (!shownTotals.isEmpty() && shownTotals.front().isEmpty())
        shownTotals.front() = totalsLabel_;
    auto cells = std::make_shared<ReportCells>(rows_, n);
    const int workers = quick::workers(static_cast<int>(rows_.size()), kRowsPerThread);
    QFont f = font();
    std::vector<double> natural;
    for (;; f.setPointSizeF(f.pointSizeF() - 1)) {
        const std::vector<double> room = headRoom(columns_, shownTotals, f, &device);
        const bool mayShrink = !isWide() && f.pointSizeF() > kSmallestPoints;
        if (mayShrink) {
            // The longest texts of each column are as wide as the column gets at the least:
            // when they are already too wide, no need to measure the rest.
            const MeasureDevice local(static_cast<const QPaintDevice&>(measure));
            const QFontMetricsF cellMetrics(unsharedFont(f), &local);
            std::vector<double> widest(static_cast<size_t>(n), 0.0);
            for (int c = 0; c < n; ++c) {
                for (const QString& text : cells->longest(c, kLongestTried))
                    widest[static_cast<size_t>(c)] = std::max(widest[static_cast<size_t>(c)],
                                                              cellMetrics.horizontalAdvance(text));
            }
            if (sum(naturalWidths(room, widest, pad)) > l.pageWidth)
                continue;
        }
        cells->shape(f, measure, workers);
        std::vector<double> widest;
        for (int c = 0; c < n; ++c)
            widest.push_back(cells->widest(c));
        natural = naturalWidths(room, widest, pad);
        if (!mayShrink || sum(natural) <= l.pageWidth)
            break;
    }
    l.font = f;
    QFont bold = f;
    bold.setBold(true);
    QFontMetricsF fm(f, &device);
    QFontMetricsF bm(bold, &device);

    // Too wide for the page: the widest columns give up width down to a common cap (their
    // cells wrap); narrow ones such as dates and amounts keep theirs.
    const std::vector<double> widths = fitWidths(natural, l.pageWidth);
    double x = 0;
    for (int c = 0; c < n; ++c) {
        l.x.push_back(x);
        l.width.push_back(widths[static_cast<size_t>(c)]);
        x += widths[static_cast<size_t>(c)];
    }

    auto fits = [&](const QString& text, double advance, double width) {
        return fitsOnOneLine(text, advance, width, pad);
    };
    l.headingHeight = 0;
    for (size_t c = 0; c < static_cast<size_t>(n); ++c) {
        const QString& heading = columns_[c].heading;
        double h = bm.height();
        if (!fits(heading, bm.horizontalAdvance(heading), l.width[c]))
            h = std::max(h,
                         CellText(heading, bold, &device, l.width[c] - pad, columns_[c].alignRight)
                             .height());
        l.headingHeight = std::max(l.headingHeight, h);
    }
    l.headingHeight += pad;
    l.footerHeight = fm.height() * 2;
    std::vector<bool> right;
    for (const Column& c : columns_)
        right.push_back(c.alignRight);
    cells->fit(l.width, right, pad, measure, workers);
    {
        const MeasureDevice local(static_cast<const QPaintDevice&>(measure));
        const QFont own(unsharedFont(f), &local);
        l.rowHeight = cells->rowHeights(QFontMetricsF(own, &local).height(), workers);
    }
    l.cells = std::move(cells);

    // The first page's heading: the date at the right, the title in the rest of the line.
    if (!title_.isEmpty() || !date_.isEmpty()) {
        const QFont titleFont = styled(f, Style::Title);
        const double dateWidth = fm.horizontalAdvance(date_) + pad;
        const double titleWidth = std::max(l.pageWidth / 2, l.pageWidth - dateWidth - 2 * pad);
        const double titleHeight =
            title_.isEmpty() ? 0 : CellText(title_, titleFont, &device, titleWidth, false).height();
        const double ascentGap = QFontMetricsF(titleFont, &device).ascent() - fm.ascent();
        if (!title_.isEmpty())
            l.placed.push_back({title_, Style::Title, 0, QPointF(0, 0), titleWidth, false});
        if (!date_.isEmpty())
            l.placed.push_back({date_, Style::Body, 0, QPointF(0, title_.isEmpty() ? 0 : ascentGap),
                                l.pageWidth, true});
        l.titleHeight = std::max(titleHeight, fm.height()) + fm.height();
    }

    // The totals row, bold, in the columns' widths; it may wrap like any cell.
    double totalsHeight = 0;
    if (!shownTotals.isEmpty()) {
        totalsHeight = bm.height();
        for (int c = 0; c < n; ++c) {
            const auto col = static_cast<size_t>(c);
            const QString& text = shownTotals[c];
            if (!fits(text, bm.horizontalAdvance(text), l.width[col]))
                totalsHeight =
                    std::max(totalsHeight, CellText(text, bold, &device, l.width[col] - pad,
                                                    columns_[col].alignRight)
                                               .height());
        }
        totalsHeight += pad;
    }

    const double body = std::max(fm.height(), l.pageHeight - l.headingHeight - l.footerHeight);
    int first = 0;
    while (first < rowCount() || l.pages.empty()) {
        const double room = l.pages.empty() ? std::max(fm.height(), body - l.titleHeight) : body;
        double used = 0;
        int end = first;
        while (end < rowCount() &&
               (end == first || used + l.rowHeight[static_cast<size_t>(end)] <= room)) {
            used += l.rowHeight[static_cast<size_t>(end)];
            ++end;
        }
        l.pages.emplace_back(first, end);
        first = end;
        if (rowCount() == 0)
            break;
    }
    if (totalsHeight > 0) {
        // The totals stand under the last row on its page; when they do not fit there, the
        // last row goes with them to a page of its own, so that no page holds totals alone.
        auto usedOn = [&](size_t page) {
            double used = l.top(static_cast<int>(page));
            for (int r = l.pages[page].first; r < l.pages[page].second; ++r)
                used += l.rowHeight[static_cast<size_t>(r)];
            return used;
        };
        const size_t last = l.pages.size() - 1;
        if (usedOn(last) + totalsHeight > body && l.pages[last].second - l.pages[last].first > 1) {
            const int moved = l.pages[last].second - 1;
            l.pages[last].second = moved;
            l.pages.emplace_back(moved, moved + 1);
        }
        const int page = static_cast<int>(l.pages.size() - 1);
        const double y = l.headingHeight + usedOn(l.pages.size() - 1);
        l.totalsPage = page;
        l.totalsRuleY = y + pad / 4;
        for (int c = 0; c < n; ++c) {
            const auto col = static_cast<size_t>(c);
            if (!shownTotals[c].isEmpty())
                l.placed.push_back({shownTotals[c], Style::Bold, page,
                                    QPointF(l.x[col], y + pad / 2), l.width[col] - pad,
                                    columns_[col].alignRight});
        }
    }
    return l;
}

} // namespace report
