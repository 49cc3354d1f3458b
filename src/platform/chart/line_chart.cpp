/*
 * Builds point, line and area charts, flat or with depth. The data is first turned into value
 * bands, whose extremes set the axes; the axis frame then maps the bands to picture positions,
 * from which each series adds its faces, shadows and hit shapes. The vectors for a series keep one
 * entry per data row, so a row number indexes them all, and a missing value is an empty entry
 * rather than a skipped one. Numbers are written in a second pass, after the shapes of all series.
 */
#include "platform/chart/line_chart.h"

#include "platform/chart/axis_frame.h"
#include "platform/chart/fills.h"
#include "platform/chart/markers.h"
#include "platform/chart/palette.h"

#include <QPainterPathStroker>
#include <QPolygonF>
#include <algorithm>
#include <optional>

namespace chart {

namespace {

// One series' band: the value line on top and, for areas, the line it stands on.
struct Band {
    std::vector<std::optional<double>> upper; // empty where a point has no value
    // Zero throughout, except in stacked areas, where it is the total of the series below.
    std::vector<double> lower;
};

// Widens low and high to take in the bands' values, so the caller must set them first.
std::vector<Band> bandsOf(const Context& ctx, double& low, double& high) {
    const auto& rows = ctx.data.rows;
    const bool stacked = ctx.settings.kind == Kind::StackedArea;
    const bool area = ctx.settings.kind == Kind::Area || stacked;
    // Running totals for each row, kept apart by sign so that negative values stack downwards from
    // zero. Values 3, -2 and 4 in one row give bands 0 to 3, 0 to -2 and 3 to 7, and a range of -2
    // to 7.
    std::vector<double> pos(rows.size(), 0.0);
    std::vector<double> neg(rows.size(), 0.0);
    std::vector<Band> out;
    for (size_t s = 0; s < ctx.data.series.size(); ++s) {
        Band b;
        b.upper.resize(rows.size());
        b.lower.resize(rows.size(), 0.0);
        for (size_t r = 0; r < rows.size(); ++r) {
            auto v = rows[r].number(static_cast<int>(s));
            if (area && !v)
                v = 0.0; // an area runs through missing values at zero
            if (!v)
                continue;
            if (stacked) {
                double& base = *v >= 0 ? pos[r] : neg[r];
                b.lower[r] = base;
                base += *v;
                b.upper[r] = base;
            } else {
                b.upper[r] = *v;
            }
            low = std::min(low, *b.upper[r]);
            high = std::max(high, *b.upper[r]);
        }
        out.push_back(std::move(b));
    }
    return out;
}

// Outlines that only set shapes off from each other; dense charts go without.
QPen edge(const Context& ctx, const QColor& color, double width) {
    return ctx.scene.smooth ? QPen(color, width) : QPen(Qt::NoPen);
}

// Lines that carry meaning; on dense charts they are drawn one pixel wide, which is cheaper.
QPen strokePen(const Context& ctx, const QColor& color, double width) {
    QPen pen(color, ctx.scene.smooth ? width : 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // A cosmetic pen keeps its width whatever scale the painter uses.
    pen.setCosmetic(!ctx.scene.smooth);
    return pen;
}

struct SeriesGeometry {
    std::vector<std::optional<QPointF>> top;
    std::vector<QPointF> bottom;
    std::vector<double> x;
};

// Both lines of the band go through the frame's own mapping, so the code after this need not work
// out which way the axes run.
SeriesGeometry geometry(const AxisFrame& f, const Band& b, int rows) {
    SeriesGeometry g;
    for (int r = 0; r < rows; ++r) {
        const double x = f.categoryCenter(r);
        g.x.push_back(x);
        g.bottom.push_back(f.at(x, f.valuePos(b.lower[static_cast<size_t>(r)])));
        const auto& u = b.upper[static_cast<size_t>(r)];
        g.top.push_back(u ? std::optional<QPointF>(f.at(x, f.valuePos(*u))) : std::nullopt);
    }
    return g;
}

QPointF lerp(QPointF a, QPointF b, double t) {
    return a + (b - a) * t;
}

// Takes row and series counted from 0 and reports them from 1. The value comes from the data, so a
// gap that an area draws at zero is still reported as having no value.
Hit hitOf(const Context& ctx, ObjectType type, int row, int series) {
    const auto& r = ctx.data.rows[static_cast<size_t>(row)];
    return {type,
            r.number(series),
            r.decimals(series),
            ctx.data.series[static_cast<size_t>(series)].legend.trimmed(),
            0,
            row + 1,
            series + 1};
}

// Adds a hit shape for each point that has a value even when `draw` is false, so a line without
// caps still answers at its points.
void addMarkers(Context& ctx, const SeriesGeometry& g, int series, const QColor& color, bool draw) {
    const auto& s = ctx.settings;
    const double size = markerSize(s.pointSize);
    const int code = ctx.data.series[static_cast<size_t>(series)].marker;
    for (size_t r = 0; r < g.top.size(); ++r) {
        if (!g.top[r])
            continue;
        const QPointF p = *g.top[r];
        // A small marker would be hard to point at, so the target is at least 10 pixels a side: a
        // marker of 4 still gets 10 by 10.
        QRectF hitRect(p.x() - std::max(size, 10.0) / 2, p.y() - std::max(size, 10.0) / 2,
                       std::max(size, 10.0), std::max(size, 10.0));
        if (draw && code != MarkerNone) {
            const QPainterPath marker = markerPath(code, p, size);
            addFill(ctx.scene.faces, s, marker,
                    {color, FaceRole::Front, ctx.scene.smooth ? marker.boundingRect() : QRectF(),
                     true, series},
                    edge(ctx, withAlpha(color.darker(160), s.opacity), 1));
            if (s.shadow)
                ctx.scene.shadows.push_back(marker);
            hitRect = hitRect.united(marker.boundingRect());
        }
        QPainterPath hit;
        hit.addRect(hitRect);
        Shape shape;
        shape.hit = hitOf(ctx, ObjectType::Point, static_cast<int>(r), series);
        shape.parts.push_back(hit);
        shape.anchor = p;
        shape.color = color;
        ctx.addShape(std::move(shape));
    }
}

void addLine(Context& ctx, const AxisFrame& f, const SeriesGeometry& g, const QColor& color) {
    const auto& s = ctx.settings;
    QPainterPath path;
    // True while the row before had a value. That makes it valid to read the point at r - 1 below,
    // and a gap breaks the line: for 1, nothing, 3, 4 only the stretch from 3 to 4 is drawn.
    bool open = false;
    for (size_t r = 0; r < g.top.size(); ++r) {
        if (!g.top[r]) {
            open = false;
            continue;
        }
        const QPointF p = *g.top[r];
        if (open && !f.depth.isNull()) {
            // A ribbon going back from each segment.
            const QPointF q = *g.top[r - 1];
            const QPolygonF ribbon({q, p, p + f.depth, q + f.depth});
            Face face;
            face.polygon = ribbon;
            face.brush = QBrush(withAlpha(shade(color, FaceRole::Top), s.opacity));
            face.pen = edge(ctx, withAlpha(color.darker(150), s.opacity), 1);
            ctx.scene.faces.push_back(std::move(face));
            if (s.shadow)
                ctx.scene.shadows.push_back(closedPath(ribbon));
        }
        if (open)
            path.lineTo(p);
        else
            path.moveTo(p);
        open = true;
    }
    const bool flat = f.depth.isNull();
    if (!flat && !ctx.scene.smooth)
        return; // on a dense chart the ribbons show the line; edging them costs a frame
    const QColor stroke = withAlpha(flat ? color : color.darker(140), s.opacity);
    ctx.scene.faces.push_back({path, Qt::NoBrush, strokePen(ctx, stroke, flat ? 2.0 : 1.2)});
    // An open line encloses no area, so its shadow is the outline of a stroke as wide as the line.
    // With depth, the ribbons have already added theirs.
    if (s.shadow && flat) {
        QPainterPathStroker stroker;
        stroker.setWidth(2.0);
        ctx.scene.shadows.push_back(stroker.createStroke(path));
    }
}

// Relies on bandsOf() having filled every gap with zero, as the points are read without a check.
void addArea(Context& ctx, const AxisFrame& f, const SeriesGeometry& g, int series,
             const QColor& color) {
    const auto& s = ctx.settings;
    const int n = static_cast<int>(g.top.size());
    std::vector<QPointF> top;
    for (const auto& p : g.top)
        top.push_back(*p); // areas have a value at every point
    std::vector<QPointF> bottom = g.bottom;
    // A single point has no width to fill. Only the outline gets two points; n stays 1, so the
    // loop over the rows below still makes one shape. With a slot of 100 the area is 60 wide.
    if (n == 1) {
        // One point spreads over the middle of its category.
        const double half = f.slot() * 0.3;
        const QPointF t = top[0];
        const QPointF b = bottom[0];
        auto shift = [&](QPointF p, double d) {
            // In a horizontal frame the categories run down the picture, so the spreading goes
            // along y.
            return f.horizontal ? p + QPointF(0, d) : p + QPointF(d, 0);
        };
        top = {shift(t, -half), shift(t, half)};
        bottom = {shift(b, -half), shift(b, half)};
    }
    QPolygonF outline;
    for (const auto& p : top)
        outline << p;
    // Going back along the lower line in reverse closes the outline without crossing itself.
    for (auto it = bottom.rbegin(); it != bottom.rend(); ++it)
        outline << *it;
    const QPainterPath path = closedPath(outline);
    // The top ribbons and the end face go in before the front, so that the front covers them where
    // they overlap. Their empty extents keep them in a plain shade with any brush but still shaded
    // by role.
    if (!f.depth.isNull()) {
        for (size_t i = 1; i < top.size(); ++i) {
            const QPainterPath ribbon =
                closedPath(QPolygonF({top[i - 1], top[i], top[i] + f.depth, top[i - 1] + f.depth}));
            addFill(ctx.scene.faces, s, ribbon, {color, FaceRole::Top, QRectF(), true, 0});
        }
        const QPainterPath end = closedPath(
            QPolygonF({top.back(), bottom.back(), bottom.back() + f.depth, top.back() + f.depth}));
        addFill(ctx.scene.faces, s, end, {color, FaceRole::Side, QRectF(), false, 0});
    }
    const QPen pen = s.areaBorders ? strokePen(ctx, withAlpha(color.darker(170), s.opacity), 1.5)
                                   : QPen(Qt::NoPen);
    addFill(ctx.scene.faces, s, path, {color, FaceRole::Front, path.boundingRect(), false, series},
            pen);
    if (s.shadow)
        ctx.scene.shadows.push_back(path);

    // Each point answers for the stretch of area halfway to its neighbours; its anchor lies
    // in the middle of that stretch.
    const int m = static_cast<int>(top.size());
    // Clamping the index makes the first and last points their own neighbours, so the stretch on
    // the outer side shrinks to nothing.
    auto t = [&](int i) { return top[static_cast<size_t>(std::clamp(i, 0, m - 1))]; };
    auto b = [&](int i) { return bottom[static_cast<size_t>(std::clamp(i, 0, m - 1))]; };
    // With points at x = 0, 100 and 200, the first row answers for 0 to 50, the second for 50 to
    // 150 and the third for 150 to 200.
    for (int r = 0; r < n; ++r) {
        QPolygonF piece;
        QPointF anchorTop;
        QPointF anchorBottom;
        if (n == 1) {
            piece << t(0) << t(1) << b(1) << b(0);
            anchorTop = lerp(t(0), t(1), 0.5);
            anchorBottom = lerp(b(0), b(1), 0.5);
        } else {
            const QPointF ta = lerp(t(r - 1), t(r), 0.5);
            const QPointF ba = lerp(b(r - 1), b(r), 0.5);
            const QPointF tb = lerp(t(r), t(r + 1), 0.5);
            const QPointF bb = lerp(b(r), b(r + 1), 0.5);
            // Along the top from left to right and back along the bottom; the points themselves
            // are included so that the piece follows the bend of the line.
            piece << ta << t(r) << tb << bb << b(r) << ba;
            // The end rows own only half a stretch, so their anchor moves inwards from the edge:
            // in the same example to x = 25 and 175, while the middle row keeps 100.
            const double towards = r == 0 ? 0.5 : r == n - 1 ? -0.5 : 0.0;
            anchorTop = towards > 0   ? lerp(t(r), tb, 0.5)
                        : towards < 0 ? lerp(ta, t(r), 0.5)
                                      : t(r);
            anchorBottom = towards > 0   ? lerp(b(r), bb, 0.5)
                           : towards < 0 ? lerp(ba, b(r), 0.5)
                                         : b(r);
        }
        Shape shape;
        shape.hit = hitOf(ctx, ObjectType::Area, r, series);
        shape.parts.push_back(closedPath(piece));
        shape.anchor = lerp(anchorTop, anchorBottom, 0.5);
        shape.color = color;
        ctx.addShape(std::move(shape));
    }
}

void writeValues(Context& ctx, const SeriesGeometry& g, int series) {
    const auto& s = ctx.settings;
    const double h = ctx.lineHeight(FontRole::Value);
    // Clears the marker and half the text: a marker of 8 and a line height of 12 raise the number
    // by 4 + 6 + 2 = 12.
    const double lift = markerSize(s.pointSize) / 2 + h / 2 + 2;
    for (size_t r = 0; r < g.top.size(); ++r) {
        // Read from the data, not from the band: a stacked band holds running totals, and gaps
        // that were filled with zero should get no number.
        const auto v = ctx.data.rows[r].number(series);
        if (!v || !g.top[r])
            continue;
        const QString text = formatNumber(*v, ctx.data.rows[r].decimals(series), ctx.numbers);
        if (s.kind == Kind::StackedArea) {
            const QPointF mid = lerp(*g.top[r], g.bottom[r], 0.5);
            // In a stack the number goes inside its own band, and is left out where the band is
            // lower than a line of text.
            if (std::fabs(g.top[r]->y() - g.bottom[r].y()) >= h)
                ctx.addNumber(text, mid, FontRole::Value, Qt::black);
            continue;
        }
        ctx.addNumber(text, *g.top[r] - QPointF(0, lift), FontRole::Value, Qt::black);
    }
}

} // namespace

void buildLineChart(Context& ctx, const QRectF& area) {
    const auto& s = ctx.settings;
    // Starting both at 0 keeps zero within the range even when all values lie on one side of it:
    // values from 40 to 60 give 0 to 60.
    double low = 0;
    double high = 0;
    // Has to come before the axes are placed, since it works out the range they are given.
    const auto bands = bandsOf(ctx, low, high);
    const AxisFrame f = placeAxes(ctx, area, low, high, s.depth);
    if (!f.usable())
        return;
    const int rows = static_cast<int>(ctx.data.rows.size());
    std::vector<SeriesGeometry> geometries;
    for (size_t i = 0; i < bands.size(); ++i) {
        const int series = static_cast<int>(i);
        const QColor color = ctx.color(series);
        SeriesGeometry g = geometry(f, bands[i], rows);
        switch (s.kind) {
        case Kind::Points:
            addMarkers(ctx, g, series, color, true);
            break;
        case Kind::Line:
            addLine(ctx, f, g, color);
            // Markers follow the line so that they lie over it; lineCaps decides only whether they
            // are drawn, not whether the points answer hit tests.
            addMarkers(ctx, g, series, color, s.lineCaps);
            break;
        case Kind::Area:
        case Kind::StackedArea:
        default:
            addArea(ctx, f, g, series, color);
            break;
        }
        geometries.push_back(std::move(g));
    }
    if (!s.valuesOnShapes)
        return;
    for (size_t i = 0; i < geometries.size(); ++i)
        writeValues(ctx, geometries[i], static_cast<int>(i));
}

} // namespace chart
