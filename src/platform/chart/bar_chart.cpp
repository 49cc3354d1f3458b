#include "platform/chart/bar_chart.h"

#include "platform/chart/axis_frame.h"
#include "platform/chart/fills.h"
#include "platform/chart/solids.h"

#include <algorithm>
#include <cmath>

namespace chart {

namespace {

struct Bar {
    int row;
    int series;
    double from; // value where the bar starts (0, or the stack below it)
    double to;
    double value; // the value it stands for
};

struct Range {
    double low = 0;
    double high = 0;
    void take(double v) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
};

// The bars in painting order, each with the slot it takes in its category.
struct Layout {
    std::vector<Bar> bars;
    int lanes = 1; // series standing one behind another (3D bars)
};

std::vector<int> seriesDrawn(const Context& ctx) {
    std::vector<int> out;
    if (ctx.data.series.empty())
        return out;
    if (isSingleSeries(ctx.settings.kind)) {
        out.push_back(effectiveSeries(ctx.settings));
        return out;
    }
    for (int i = 0; i < static_cast<int>(ctx.data.series.size()); ++i)
        out.push_back(i);
    return out;
}

std::vector<Bar> stackedBars(const Context& ctx, int row, const std::vector<int>& series) {
    const auto& r = ctx.data.rows[static_cast<size_t>(row)];
    std::vector<Bar> up;
    std::vector<Bar> down;
    double pos = 0;
    double neg = 0;
    for (int s : series) {
        const auto v = r.number(s);
        if (!v || *v == 0)
            continue;
        if (*v > 0) {
            up.push_back({row, s, pos, pos + *v, *v});
            pos += *v;
        } else {
            down.push_back({row, s, neg, neg + *v, *v});
            neg += *v;
        }
    }
    // From the lowest value to the highest, so that each segment's faces cover the right ones.
    std::vector<Bar> out(down.rbegin(), down.rend());
    out.insert(out.end(), up.begin(), up.end());
    return out;
}

Layout layoutBars(const Context& ctx, Range& range) {
    const Kind kind = ctx.settings.kind;
    const auto series = seriesDrawn(ctx);
    const int rows = static_cast<int>(ctx.data.rows.size());
    const bool horizontal = isHorizontal(kind);
    Layout out;
    std::vector<std::vector<Bar>> perRow(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        auto& bars = perRow[static_cast<size_t>(r)];
        if (isStacked(kind)) {
            bars = stackedBars(ctx, r, series);
            for (const auto& b : bars)
                range.take(b.to);
            continue;
        }
        for (int s : series) {
            const auto v = ctx.data.rows[static_cast<size_t>(r)].number(s);
            if (!v)
                continue;
            range.take(*v);
            if (*v != 0)
                bars.push_back({r, s, 0, *v, *v});
        }
        // Lying bars: the lower bar of a group is painted first, its top face lies under the
        // bar above.
        if (horizontal)
            std::reverse(bars.begin(), bars.end());
    }
    if (kind == Kind::Bars3D) {
        // Back lanes first.
        out.lanes = std::max(1, static_cast<int>(series.size()));
        for (int lane = out.lanes - 1; lane >= 0; --lane)
            for (const auto& bars : perRow)
                for (const auto& b : bars)
                    if (b.series == series[static_cast<size_t>(lane)])
                        out.bars.push_back(b);
        return out;
    }
    if (horizontal)
        std::reverse(perRow.begin(), perRow.end());
    for (const auto& bars : perRow)
        out.bars.insert(out.bars.end(), bars.begin(), bars.end());
    return out;
}

// Where a bar lies across its category: start and width, in pixels from the slot's start.
struct Across {
    double start;
    double width;
};

Across across(const Context& ctx, const AxisFrame& f, int seriesPosition, int seriesCount) {
    const Kind kind = ctx.settings.kind;
    const double slot = f.slot();
    const double gap = std::min<double>(ctx.settings.barGap, slot * 0.6);
    if (kind != Kind::MultipleBars && kind != Kind::HorizontalMultipleBars)
        return {gap / 2, std::max(1.0, slot - gap)};
    // Side by side; groups keep some room between them whatever the gap.
    const int n = std::max(1, seriesCount);
    const double inner = slot * 0.8;
    double g = n > 1 ? std::min<double>(ctx.settings.barGap, inner * 0.4 / (n - 1)) : 0;
    double w = (inner - (n - 1) * g) / n;
    if (w < 1) {
        g = 0;
        w = inner / n;
    }
    return {slot * 0.1 + seriesPosition * (w + g), w};
}

// A bar as drawn, for writing its value once every bar stands.
struct Written {
    Bar bar;
    BarOutline outline;
    QRectF front;
    QColor color;
    QRectF area; // all the bar covers, its depth included
};

// A place a value may take: its rectangle, whether it reads upwards and whether it lies on
// its own bar (where no other bar can be).
struct Spot {
    QRectF rect;
    bool turned;
    bool inside;
};

// Whether a rectangle covers any face of a bar but one: `bars` holds the bars' areas.
bool coversBar(const QRectF& rect, int self, const std::vector<Written>& written,
               const TextPlacer& bars) {
    if (bars.fits(rect, self))
        return false;
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    for (int i : bars.meeting(inner)) {
        if (i == self)
            continue;
        for (const auto& part : written[static_cast<size_t>(i)].outline.parts)
            if (part.intersects(inner))
                return true;
    }
    // Only the picture's edge was in the way.
    return !bars.inside(rect);
}

// Writes a bar's value in the first place that keeps it whole, clear of every other text and
// of every other bar: beyond the bar's end (lying along the value axis, else turned when it is
// wider than the bar's room), else inside the bar at its end; a stacked segment's value goes
// inside the segment, along it or turned. A value with no such place is left out.
void writeValue(Context& ctx, const AxisFrame& f, const std::vector<Written>& written, int self,
                double room, const TextPlacer& bars) {
    const Written& w = written[static_cast<size_t>(self)];
    const Bar& bar = w.bar;
    const auto& row = ctx.data.rows[static_cast<size_t>(bar.row)];
    const QString text = formatNumber(bar.value, row.decimals(bar.series), ctx.numbers);
    const double tw = ctx.textWidth(FontRole::Value, text);
    const double h = ctx.lineHeight(FontRole::Value);
    const QRectF& front = w.front;
    const bool positive = bar.value >= 0;
    const QPointF end = w.outline.valueEnd;
    auto along = [&](QPointF c) { return QRectF(c.x() - tw / 2, c.y() - h / 2, tw, h); };
    auto turned = [&](double centerX, double top) { return QRectF(centerX - h / 2, top, h, tw); };

    std::vector<Spot> spots;
    if (isStacked(ctx.settings.kind)) {
        if (tw + 2 <= front.width() && h <= front.height())
            spots.push_back({along(front.center()), false, true});
        if (h + 2 <= front.width() && tw + 2 <= front.height())
            spots.push_back({turned(front.center().x(), front.center().y() - tw / 2), true, true});
    } else if (f.horizontal) {
        if (h <= room)
            spots.push_back(
                {along(end + QPointF(positive ? tw / 2 + 3 + f.depth.x() / 2 : -(tw / 2 + 3), 0)),
                 false, false});
        if (tw + 6 <= front.width() && h + 2 <= front.height())
            spots.push_back(
                {along(QPointF(positive ? front.right() - 3 - tw / 2 : front.left() + 3 + tw / 2,
                               front.center().y())),
                 false, true});
    } else {
        // Beyond the end, above the bar's top face: at the middle, or moved along the face
        // towards its back, clear of a taller neighbour's side face.
        const double back = std::max(0.0, f.depth.x());
        const int steps = static_cast<int>(std::ceil(back / 2));
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0 && tw > room) || (turn == 1 && h > room))
                continue;
            for (int k = 0; k <= steps; ++k) {
                const double shift = steps > 0 ? back * k / steps : 0.0;
                const double lift =
                    std::min(0.0, f.depth.y()) * (0.5 + 0.5 * shift / std::max(back, 1.0));
                const QPointF at = end + QPointF(shift, 0);
                spots.push_back(
                    turn == 0
                        ? Spot{along(at + QPointF(0, positive ? -(h / 2 + 2) + lift : h / 2 + 2)),
                               false, false}
                        : Spot{turned(at.x(), positive ? at.y() + lift - 2 - tw : at.y() + 2), true,
                               false});
            }
        }
        if (h + 2 <= front.width() && tw + 6 <= front.height())
            spots.push_back(
                {turned(front.center().x(), positive ? front.top() + 3 : front.bottom() - 3 - tw),
                 true, true});
    }
    for (const Spot& spot : spots) {
        if (!ctx.fitsText(spot.rect) || (!spot.inside && coversBar(spot.rect, self, written, bars)))
            continue;
        const QColor color = spot.inside ? textColorOn(w.color) : QColor(Qt::black);
        if (spot.turned)
            ctx.addVerticalText(text, spot.rect, FontRole::Value, color);
        else
            ctx.addNumber(text, spot.rect.center(), FontRole::Value, color);
        return;
    }
}

} // namespace

void buildBarChart(Context& ctx, const QRectF& area) {
    const auto& s = ctx.settings;
    Range range;
    const Layout layout = layoutBars(ctx, range);
    const auto series = seriesDrawn(ctx);
    const bool lanes = s.kind == Kind::Bars3D;
    // 3D bars stand one series behind another: the depth is shared out among the lanes.
    double depth = s.depth;
    if (lanes)
        depth = std::min(s.depth * static_cast<double>(layout.lanes),
                         0.35 * std::min(area.width(), area.height()));
    const AxisFrame f = placeAxes(ctx, area, range.low, range.high, depth);
    if (!f.usable())
        return;
    const QPointF laneStep = lanes ? f.depth / layout.lanes : QPointF();
    QPointF barDepth = lanes ? laneStep * 0.7 : f.depth;
    // A bar is never deeper than it is wide, or thin bars drown in their own side faces.
    const Across first = across(ctx, f, 0, static_cast<int>(series.size()));
    const double deep = std::hypot(barDepth.x(), barDepth.y());
    if (deep > first.width)
        barDepth *= first.width / deep;
    // Whole pixels, so that the faces of a box meet without seams; faces a pixel deep add
    // nothing but cost, so such bars are drawn flat.
    barDepth = QPointF(std::round(barDepth.x()), std::round(barDepth.y()));
    if (std::fabs(barDepth.x()) < 2)
        barDepth = QPointF();
    // The room along the category axis that a bar's value may take: its own share of the slot.
    const int drawn = static_cast<int>(series.size());
    const bool sideBySide = s.kind == Kind::MultipleBars || s.kind == Kind::HorizontalMultipleBars;
    const double room =
        sideBySide && drawn > 1 ? across(ctx, f, 1, drawn).start - first.start : f.slot();
    const bool single = isSingleSeries(s.kind);

    std::vector<Written> written;
    written.reserve(layout.bars.size());
    ctx.scene.faces.reserve(layout.bars.size() * 5);
    ctx.scene.shapes.reserve(layout.bars.size() + ctx.data.rows.size() + ctx.data.series.size());
    for (const Bar& bar : layout.bars) {
        const int position =
            static_cast<int>(std::find(series.begin(), series.end(), bar.series) - series.begin());
        const Across a = across(ctx, f, position, static_cast<int>(series.size()));
        const double c0 = f.categoryStart(bar.row) + a.start;
        QRectF front = f.span(c0, c0 + a.width, f.valuePos(bar.from), f.valuePos(bar.to));
        if (lanes)
            front.translate(laneStep * position);
        // On whole pixels, and never thinner than one.
        front = snapped(front);
        if (front.width() < 1)
            front.setWidth(1);
        if (front.height() < 1)
            front.setHeight(1);
        const int colorIndex = single ? bar.row : bar.series;
        const QColor color = ctx.color(colorIndex);
        BarDrawing look;
        look.front = front;
        look.horizontal = f.horizontal;
        look.positive = bar.to >= bar.from;
        look.depth = barDepth;
        look.shape = s.barShape;
        look.color = color;
        look.pattern = colorIndex;
        BarOutline outline = addBar(ctx, look);
        const auto& row = ctx.data.rows[static_cast<size_t>(bar.row)];
        Shape shape;
        shape.hit = {ObjectType::Bar,
                     bar.value,
                     row.decimals(bar.series),
                     single ? row.legend.trimmed()
                            : ctx.data.series[static_cast<size_t>(bar.series)].legend.trimmed(),
                     0,
                     bar.row + 1,
                     bar.series + 1};
        if (s.shadow)
            for (const auto& part : outline.parts)
                ctx.scene.shadows.push_back(part);
        QRectF covered = front;
        for (const auto& part : outline.parts)
            covered = covered.united(part.boundingRect());
        shape.parts = outline.parts;
        shape.anchor = outline.anchor;
        shape.color = color;
        ctx.addShape(std::move(shape));
        written.push_back({bar, std::move(outline), front, color, covered});
    }
    if (!s.valuesOnShapes)
        return;
    // In row order, so that where values crowd the first ones win.
    std::stable_sort(written.begin(), written.end(), [](const Written& a, const Written& b) {
        return a.bar.row != b.bar.row ? a.bar.row < b.bar.row : a.bar.series < b.bar.series;
    });
    TextPlacer bars(ctx.bounds);
    for (const auto& w : written)
        bars.reserve(w.area);
    for (size_t i = 0; i < written.size(); ++i)
        writeValue(ctx, f, written, static_cast<int>(i), room, bars);
}

} // namespace chart
