/*
 * Lays out the side legend along an edge of the picture and gives back the area that remains. The
 * entries are collected first, one for each row or one for each series depending on the chart
 * kind, then measured and placed either in columns at a corner or in lines along the top or
 * bottom. Entries that do not fit are replaced by a marker with their count. Drawing goes into the
 * context, while the hit areas go into the caller's list.
 */
#include "platform/chart/legend.h"

#include "platform/chart/fills.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

struct Entry {
    QString text;
    QColor color;
    Hit hit;
};

// A single-series chart colours its shapes by row, so its legend lists rows; other kinds colour by
// series. Rows and series are counted from 0 here but from 1 in the hit, where row 0 stands for a
// whole series.
std::vector<Entry> entriesOf(const Context& ctx) {
    const auto& s = ctx.settings;
    std::vector<Entry> out;
    if (isSingleSeries(s.kind)) {
        const int series = effectiveSeries(s);
        for (size_t r = 0; r < ctx.data.rows.size(); ++r) {
            const auto& row = ctx.data.rows[r];
            Hit hit{ObjectType::Legend,
                    row.number(series),
                    row.decimals(series),
                    row.legend.trimmed(),
                    0,
                    static_cast<int>(r) + 1,
                    series + 1};
            out.push_back({row.legend.trimmed(), ctx.color(static_cast<int>(r)), hit});
        }
        return out;
    }
    for (size_t i = 0; i < ctx.data.series.size(); ++i) {
        // A series' entry carries the series total.
        double total = 0;
        int decimals = 0;
        for (const auto& row : ctx.data.rows) {
            // Missing values count as 0, and the total keeps the finest precision: 2.5 and 3.25
            // give 5.75 with 2 decimals.
            total += row.number(static_cast<int>(i)).value_or(0);
            decimals = std::max(decimals, row.decimals(static_cast<int>(i)));
        }
        const QString text = ctx.data.series[i].legend.trimmed();
        Hit hit{ObjectType::Legend, total, decimals, text, 0, 0, static_cast<int>(i) + 1};
        out.push_back({text, ctx.color(static_cast<int>(i)), hit});
    }
    return out;
}

struct Metrics {
    double line;
    double entryHeight;
    double swatch;
    double pad;
};

// Swatch, text and hit area of one entry in its slot.
void addEntry(Context& ctx, const Metrics& m, const QRectF& slot, const Entry& e,
              std::vector<Shape>& shapes) {
    const QRectF swatch =
        snapped(QRectF(slot.left(), slot.center().y() - m.swatch / 2, m.swatch, m.swatch));
    // A swatch with a darker rim: two plain rectangles.
    Face rim;
    rim.rect = swatch;
    rim.brush = QBrush(e.color.darker(140));
    ctx.scene.faces.push_back(std::move(rim));
    Face fill;
    // One pixel less on each side leaves the rim visible around the fill, which has to be added
    // after it.
    fill.rect = swatch.adjusted(1, 1, -1, -1);
    fill.brush = QBrush(e.color);
    ctx.scene.faces.push_back(std::move(fill));
    const QRectF textArea(swatch.right() + m.pad, slot.top(), slot.right() - swatch.right() - m.pad,
                          slot.height());
    // Legends often share a beginning ("PRZYPIS: 01-2008", "PRZYPIS: 02-2008"): keep both ends.
    ctx.addText(e.text, textArea, FontRole::Legend, Qt::AlignLeft | Qt::AlignVCenter, Qt::black,
                Qt::ElideMiddle);
    QPainterPath hitPath;
    // The whole slot answers, text included, not just the swatch.
    hitPath.addRect(slot);
    Shape shape;
    shape.hit = e.hit;
    shape.parts.push_back(hitPath);
    // These shapes go straight into the caller's list, so the bounds are set here;
    // Shape::contains() tests them first.
    shape.bounds = slot;
    shape.anchor = swatch.center();
    shape.color = e.color;
    shapes.push_back(std::move(shape));
}

// The marker gets no shape, so pointing at it finds no legend entry.
void addMore(Context& ctx, const QRectF& slot, int hidden) {
    ctx.addText(QStringLiteral("… +%1").arg(hidden), slot, FontRole::Legend,
                Qt::AlignLeft | Qt::AlignVCenter, QColor(90, 90, 90));
}

// Positions 1 and 2 are the left side, 3 and 4 the right; odd ones sit at the top, even ones at
// the bottom. Needs at least one entry, or the clamp on the columns would have its limits crossed.
QRectF vertical(Context& ctx, const QRectF& area, const std::vector<Entry>& entries,
                const Metrics& m, std::vector<Shape>& shapes) {
    const int position = ctx.settings.legendPosition;
    const int n = static_cast<int>(entries.size());
    const int perColumn = std::max(1, static_cast<int>(area.height() / m.entryHeight));
    double widest = 0;
    for (const auto& e : entries)
        widest = std::max(widest, ctx.textWidth(FontRole::Legend, e.text));
    // Of the three pads, one parts the swatch from the text, one is slack after the text and one
    // separates the columns.
    const double natural = m.swatch + m.pad + widest + 2 * m.pad;
    const double room = area.width() * 0.35;
    // Rounded up: 25 entries at 10 to a column need 3 columns.
    const int needed = (n + perColumn - 1) / perColumn;
    // Whole names in fewer columns read better than more columns of cut names.
    const int columns = std::clamp(static_cast<int>(room / natural), 1, needed);
    // When even one name is wider than the room, the column shrinks to the room and the text is
    // cut in the middle.
    const double columnWidth = std::min(natural, room);
    const int capacity = columns * perColumn;
    // The last slot is given up for the marker when entries are left over. With 25 entries and 2
    // columns of 10, 19 are shown and the twentieth slot reads +6.
    const int shown = n <= capacity ? n : capacity - 1;
    const int used = std::min(n, capacity);
    const double height = std::min(used, perColumn) * m.entryHeight;
    const double width = columns * columnWidth;
    const bool left = position == 1 || position == 2;
    const bool top = position == 1 || position == 3;
    const double x = left ? area.left() : area.right() - width;
    const double y = top ? area.top() : area.bottom() - height;
    for (int i = 0; i < used; ++i) {
        // Fills a column from top to bottom before starting the next: with 10 to a column, entry
        // 13 is fourth in the second column.
        const QRectF slot(x + (i / perColumn) * columnWidth, y + (i % perColumn) * m.entryHeight,
                          columnWidth - m.pad, m.entryHeight);
        if (i < shown)
            addEntry(ctx, m, slot, entries[static_cast<size_t>(i)], shapes);
        else
            addMore(ctx, slot, n - shown);
    }
    const double gap = 2 * m.pad;
    return left ? area.adjusted(width + gap, 0, 0, 0) : area.adjusted(0, 0, -(width + gap), 0);
}

// Positions 5 to 7 run along the top and 8 to 10 along the bottom, each as left, centre, right.
QRectF horizontal(Context& ctx, const QRectF& area, const std::vector<Entry>& entries,
                  const Metrics& m, std::vector<Shape>& shapes) {
    const int position = ctx.settings.legendPosition;
    // The cap on an entry's width leaves room for two on a line however long the names are, and
    // the legend takes about 30% of the height at most, though always one line.
    const double maxEntry = area.width() * 0.45;
    const int maxLines = std::max(1, static_cast<int>(area.height() * 0.3 / m.entryHeight));
    const double moreWidth = m.swatch + m.pad + ctx.textWidth(FontRole::Legend, "… +9999");
    struct Item {
        int entry; // -1 for the "more" marker
        double width;
    };
    std::vector<std::vector<Item>> lines(1);
    double lineWidth = 0;
    int placed = 0;
    const int n = static_cast<int>(entries.size());
    // Fills lines greedily. When the last permitted line is full the loop stops, with `placed` as
    // the number of entries taken so far and lineWidth still that of the last line.
    for (; placed < n; ++placed) {
        const double w =
            std::min(maxEntry, m.swatch + m.pad +
                                   ctx.textWidth(FontRole::Legend,
                                                 entries[static_cast<size_t>(placed)].text) +
                                   3 * m.pad);
        if (lineWidth + w > area.width() && !lines.back().empty()) {
            if (static_cast<int>(lines.size()) == maxLines)
                break;
            lines.emplace_back();
            lineWidth = 0;
        }
        lines.back().push_back({placed, w});
        lineWidth += w;
    }
    if (placed < n) {
        // Make room for the marker of the entries left out.
        auto& last = lines.back();
        // An entry taken back counts as hidden again: with 12 entries, 9 placed and one removed,
        // `placed` is 8 and the marker reads +4.
        while (!last.empty() && lineWidth + moreWidth > area.width()) {
            lineWidth -= last.back().width;
            last.pop_back();
            --placed;
        }
        last.push_back({-1, moreWidth});
    }
    const double height = static_cast<double>(lines.size()) * m.entryHeight;
    const bool top = position <= 7;
    const double y0 = top ? area.top() : area.bottom() - height;
    for (size_t l = 0; l < lines.size(); ++l) {
        // The width is added up afresh for each line, marker included, so that every line is
        // aligned by itself.
        double total = 0;
        for (const auto& item : lines[l])
            total += item.width;
        const int column = (position - 5) % 3; // 0 left, 1 centre, 2 right
        double x = column == 0   ? area.left()
                   : column == 1 ? area.center().x() - total / 2
                                 : area.right() - total;
        const double y = y0 + static_cast<double>(l) * m.entryHeight;
        for (const auto& item : lines[l]) {
            const QRectF slot(x, y, item.width - m.pad, m.entryHeight);
            if (item.entry >= 0)
                addEntry(ctx, m, slot, entries[static_cast<size_t>(item.entry)], shapes);
            else
                addMore(ctx, slot, n - placed);
            x += item.width;
        }
    }
    const double gap = m.pad;
    return top ? area.adjusted(0, height + gap, 0, 0) : area.adjusted(0, 0, 0, -(height + gap));
}

} // namespace

// Returns the area untouched when no legend is drawn, so callers can use the result without asking
// whether there is one.
QRectF placeLegend(Context& ctx, const QRectF& area, std::vector<Shape>& shapes) {
    const auto& s = ctx.settings;
    if (!s.sideLegend || s.legendPosition < 1 || s.legendPosition > 10)
        return area;
    const auto entries = entriesOf(ctx);
    // On a tiny picture the chart itself is worth more than its key.
    if (entries.empty() || area.width() < 240 || area.height() < 100)
        return area;
    const double line = ctx.lineHeight(FontRole::Legend);
    // A line height of 16 gives slots 20 high and swatches of 12, with pads of 5.
    const Metrics m{line, line + 4, std::round(line * 0.75), 5};
    return s.legendPosition <= 4 ? vertical(ctx, area, entries, m, shapes)
                                 : horizontal(ctx, area, entries, m, shapes);
}

} // namespace chart
