// The quick report's layout on a device: the columns' widths, the rows' heights, the pages.
#include "platform/report/page_glyphs.h"
#include "platform/report/quick_report.h"
#include "platform/report/quick_report_internal.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <unordered_set>

namespace report {

using namespace quick;

namespace {

// Per column, the texts found in more than one of its cells: a code, name or date that
// repeats down a long report is shaped once, not on every row.
std::vector<std::unordered_set<QString>> repeatedTexts(const std::vector<QStringList>& rows,
                                                       int columns) {
    std::vector<std::unordered_set<QString>> repeated(static_cast<size_t>(columns));
    // A column a thread.
    inStretches(columns, 1, [&](int begin, int end) {
        for (int c = begin; c < end; ++c) {
            QHash<QString, int> seen;
            seen.reserve(static_cast<qsizetype>(rows.size()));
            auto& kept = repeated[static_cast<size_t>(c)];
            for (const auto& row : rows) {
                if (c < row.size() && !row[c].isEmpty() && ++seen[row[c]] == 2 &&
                    kept.size() < kMaxKept)
                    kept.insert(row[c]);
            }
        }
    });
    return repeated;
}

// The advance of every cell in the font (row by row, `columns` a row), each distinct text
// of a stretch of rows measured once: the cells of a report repeat (codes, names, dates),
// and every measurement shapes the text anew.
std::vector<double> cellAdvances(const std::vector<QStringList>& rows, int columns,
                                 const QFont& font, const MeasureDevice& device) {
    const auto n = static_cast<size_t>(columns);
    std::vector<double> out(rows.size() * n, 0.0);
    inStretches(static_cast<int>(rows.size()), kRowsPerThread, [&](int begin, int end) {
        const MeasureDevice local(static_cast<const QPaintDevice&>(device));
        const QFontMetricsF fm(unsharedFont(font), &local);
        QHash<QString, double> seen;
        for (int r = begin; r < end; ++r) {
            const QStringList& row = rows[static_cast<size_t>(r)];
            const size_t cells = std::min(n, static_cast<size_t>(row.size()));
            for (size_t c = 0; c < cells; ++c) {
                const QString& text = row[static_cast<qsizetype>(c)];
                if (text.isEmpty())
                    continue;
                auto it = seen.constFind(text);
                if (it == seen.constEnd())
                    it = seen.insert(text, fm.horizontalAdvance(text));
                out[static_cast<size_t>(r) * n + c] = *it;
            }
        }
    });
    return out;
}

// The width each column asks for: its widest cell, heading or total (at least three digits),
// plus the space between columns.
std::vector<double> naturalWidths(const std::vector<QuickReport::Column>& columns,
                                  const std::vector<double>& advances, const QStringList& totals,
                                  const QFont& font, QPaintDevice* device, double pad) {
    QFont bold = font;
    bold.setBold(true);
    QFontMetricsF bm(bold, device);
    const double least =
        QFontMetricsF(font, device).horizontalAdvance(QLatin1Char('0')) * kMinColumnChars;
    const size_t n = columns.size();
    std::vector<double> natural(n, 0);
    for (size_t c = 0; c < n; ++c)
        natural[c] =
            std::max({bm.horizontalAdvance(columns[c].heading),
                      bm.horizontalAdvance(totals.value(static_cast<qsizetype>(c))), least});
    for (size_t i = 0; i < advances.size(); ++i)
        natural[i % n] = std::max(natural[i % n], advances[i]);
    // A little more than the text needs: a heading laid out in exactly its own width may
    // still break.
    for (double& w : natural)
        w += pad * 1.25;
    return natural;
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
    QFont f = font();
    std::vector<double> advances = cellAdvances(rows_, n, f, measure);
    std::vector<double> natural = naturalWidths(columns_, advances, shownTotals, f, &device, pad);
    while (!isWide() && f.pointSizeF() > kSmallestPoints && sum(natural) > l.pageWidth) {
        f.setPointSizeF(f.pointSizeF() - 1);
        advances = cellAdvances(rows_, n, f, measure);
        natural = naturalWidths(columns_, advances, shownTotals, f, &device, pad);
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

    // Most cells fit their column on one line: no need to lay them out to know that.
    auto fits = [&](const QString& text, double advance, double width) {
        return text.isEmpty() || (advance < width - pad - 1 && !text.contains(QLatin1Char('\n')));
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
    auto shaping = std::make_shared<CellShaping>();
    shaping->font = f;
    for (int c = 0; c < n; ++c) {
        shaping->widths.push_back(l.width[static_cast<size_t>(c)] - pad);
        shaping->right.push_back(columns_[static_cast<size_t>(c)].alignRight);
    }
    shaping->repeated = repeatedTexts(rows_, n);
    l.shaping = std::move(shaping);
    l.rowHeight.assign(rows_.size(), 0.0);
    inStretches(rowCount(), kRowsPerThread, [&](int begin, int end) {
        MeasureDevice local(static_cast<const QPaintDevice&>(measure));
        const QFont own(unsharedFont(f), &local);
        const double line = QFontMetricsF(own, &local).height();
        for (int r = begin; r < end; ++r) {
            const QStringList& row = rows_[static_cast<size_t>(r)];
            double h = line;
            for (int c = 0; c < n && c < row.size(); ++c) {
                const auto col = static_cast<size_t>(c);
                if (!fits(row[c], advances[static_cast<size_t>(r) * static_cast<size_t>(n) + col],
                          l.width[col]))
                    h = std::max(h, CellText(row[c], own, &local, l.width[col] - pad,
                                             columns_[col].alignRight)
                                        .height());
            }
            l.rowHeight[static_cast<size_t>(r)] = h;
        }
    });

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
