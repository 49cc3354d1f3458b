/*
 * Builds pie and doughnut charts as faces, shadows, hit shapes and value texts in the context.
 * buildPieChart fits an ellipse to the area, turns each visible row with a positive value into a
 * Slice with its own, possibly shifted, ellipses, and then adds faces from back to front: inner
 * walls, cut faces, outer walls, rim shade, tops and light. Later faces cover earlier ones, so
 * this order hides what the viewer should not see. Each slice gathers its paths for its hit shape
 * on the way, and LightGroup joins the paths that are lit as one.
 */
#include "platform/chart/pie_chart.h"

#include "platform/chart/fills.h"
#include "platform/chart/palette.h"

#include <QLinearGradient>
#include <QPolygonF>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace chart {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

struct Ellipse {
    QPointF center;
    double rx;
    double ry;

    QRectF rect() const { return QRectF(center.x() - rx, center.y() - ry, 2 * rx, 2 * ry); }
    // The angle is that of a circle before it is squashed to the ellipse. The sine is negated
    // because y grows downwards, so 90 degrees is the top.
    QPointF at(double degrees) const {
        const double a = radians(degrees);
        return center + QPointF(rx * std::cos(a), -ry * std::sin(a));
    }
    Ellipse moved(QPointF by) const { return {center + by, rx, ry}; }
    Ellipse scaled(double f) const { return {center, rx * f, ry * f}; }
};

struct Slice {
    int row;
    double start; // degrees, counter-clockwise from three o'clock
    double sweep; // negative: slices run clockwise
    double value;
    Ellipse outer;
    Ellipse inner; // zero radii for a pie
    QColor color;
    std::vector<QPainterPath> parts;
    bool out = false; // moved out of the pie, or on its way

    double mid() const { return start + sweep / 2; }
    double end() const { return start + sweep; }
};

// Compares modulo a full turn, so 90 and -270 are the same. The second test catches a remainder
// that rounding left just below 360.
bool sameAngle(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d < 1e-6 || d > 360.0 - 1e-6;
}

QPainterPath topFace(const Slice& s, bool ring) {
    QPainterPath p;
    if (!ring) {
        p.moveTo(s.outer.center);
        p.arcTo(s.outer.rect(), s.start, s.sweep);
    } else {
        p.arcMoveTo(s.outer.rect(), s.start);
        p.arcTo(s.outer.rect(), s.start, s.sweep);
        // The inner arc runs backwards from the slice's end. arcTo joins it to the outer arc with
        // a straight line, and closing the path adds the other edge.
        p.arcTo(s.inner.rect(), s.start + s.sweep, -s.sweep);
    }
    p.closeSubpath();
    return p;
}

// The parts of a slice's arc that lie in a half of the ellipse, as degree intervals.
std::vector<std::pair<double, double>> within(const Slice& s, double from, double to) {
    // Sweeps are negative, so the end of the slice is the lower bound.
    const double lo = s.start + s.sweep;
    const double hi = s.start;
    std::vector<std::pair<double, double>> out;
    // Slices run from 90 down to -270 while the halves are given within 0..360, so the half is
    // tried at whole-turn shifts. A slice from 90 to -90 meets the front half, 180 to 360, at k =
    // -1 and gives -90 to 0. A full circle meets the back half twice, as -270 to -180 and 0 to 90.
    for (int k = -2; k <= 2; ++k) {
        const double a = std::max(lo, from + 360.0 * k);
        const double b = std::min(hi, to + 360.0 * k);
        // Drops slivers as well as shifts with no overlap, where the difference is negative.
        if (b - a > 0.01)
            out.emplace_back(a, b);
    }
    return out;
}

// Follows the upper arc from a to b, goes down by the depth and returns along the lower arc.
// Closing the path draws the second upright edge.
QPainterPath wall(const Ellipse& e, double a, double b, double depth) {
    QPainterPath p;
    p.arcMoveTo(e.rect(), a);
    p.arcTo(e.rect(), a, b - a);
    p.lineTo(e.at(b) + QPointF(0, depth));
    p.arcTo(e.rect().translated(0, depth), b, a - b);
    p.closeSubpath();
    return p;
}

QPainterPath cutFace(const Slice& s, double angle, double depth, bool ring) {
    const QPointF down(0, depth);
    // The cut of a pie starts at the centre, that of a ring at the inner rim.
    const QPointF in = ring ? s.inner.at(angle) : s.outer.center;
    const QPointF out = s.outer.at(angle);
    QPainterPath p;
    p.addPolygon(QPolygonF({in, out, out + down, in + down}));
    p.closeSubpath();
    return p;
}

QPen slicePen(const Context& ctx, const QColor& color) {
    // Outlines part the slices; dense pies go without, their slices are hairlines.
    if (!ctx.scene.smooth)
        return QPen(Qt::NoPen);
    return QPen(withAlpha(color.darker(125), ctx.settings.opacity), 0.6);
}

// The gradient brush lights a pie as a whole: plain slices under one radial light whose
// centre moves away from the pie's centre by the set angle and distance.
void addLight(Context& ctx, const Ellipse& pie, const QPainterPath& tops) {
    const auto& set = ctx.settings;
    const double a = radians(set.gradientAngle);
    const QPointF focal = pie.center + QPointF(std::cos(a) * set.gradientDistance * pie.rx,
                                               -std::sin(a) * set.gradientDistance * pie.ry);
    // The radius grows by the share the centre moves, so the far rim still lies within the
    // gradient.
    const double radius = std::max(pie.rx, pie.ry) * (1.0 + set.gradientDistance);
    QRadialGradient g(focal, radius);
    // The light's alpha scales with the opacity so that it fades along with the slices: at opacity
    // 128, 120 becomes 60.
    g.setColorAt(0.0, QColor(255, 255, 255, 120 * set.opacity / 255));
    g.setColorAt(0.55, QColor(255, 255, 255, 0));
    g.setColorAt(1.0, QColor(0, 0, 0, 55 * set.opacity / 255));
    ctx.scene.faces.push_back({tops, QBrush(g), QPen(Qt::NoPen)});
}

// The rim darkens towards the right, away from the light.
void addRimShade(Context& ctx, const Ellipse& pie, const QPainterPath& walls) {
    QLinearGradient g(pie.center.x() - pie.rx, 0, pie.center.x() + pie.rx, 0);
    g.setColorAt(0.0, QColor(255, 255, 255, 40 * ctx.settings.opacity / 255));
    g.setColorAt(1.0, QColor(0, 0, 0, 70 * ctx.settings.opacity / 255));
    ctx.scene.faces.push_back({walls, QBrush(g), QPen(Qt::NoPen)});
}

// Slices lit together: those in place share the pie's light, each detached one has its own.
struct LightGroup {
    Ellipse pie;
    QPainterPath tops;
    QPainterPath walls;
    double sweep = 0; // degrees of the pie its slices cover
};

// The centre alone decides the group: slices left in place share the base centre, a moved one has
// its own. Use the returned reference before the next call, since adding a group can move the
// vector's contents.
LightGroup& groupOf(std::vector<LightGroup>& groups, const Ellipse& pie) {
    for (auto& g : groups)
        if (g.pie.center == pie.center)
            return g;
    LightGroup g{pie, QPainterPath(), QPainterPath(), 0.0};
    // Winding fill keeps places filled where the outlines of joined slices overlap.
    g.tops.setFillRule(Qt::WindingFill);
    g.walls.setFillRule(Qt::WindingFill);
    groups.push_back(std::move(g));
    return groups.back();
}

} // namespace

void buildPieChart(Context& ctx, const QRectF& area) {
    const auto& set = ctx.settings;
    if (ctx.data.series.empty() || area.width() < 4 || area.height() < 4)
        return;
    const int series = effectiveSeries(set);
    const bool ring = set.kind == Kind::Doughnut;
    const auto& rows = ctx.data.rows;
    double total = 0;
    // Negative and absent values count as zero. Hidden rows do count, so hiding one does not
    // change the angles or percentages of the others.
    for (const auto& r : rows)
        total += std::max(0.0, r.number(series).value_or(0));

    // Room for detached slices is kept whether or not one is out, so the pie keeps its size.
    const double reserve =
        std::min<double>(set.detachDistance, 0.2 * std::min(area.width(), area.height()));
    const QRectF avail = area.adjusted(reserve, reserve, -reserve, -reserve);
    const double depth = std::min<double>(set.depth, avail.height() * 0.25);
    const double tilt = depth > 0 ? 0.72 : 1.0;
    double rx, ry;
    if (set.wideEllipse) {
        rx = avail.width() / 2;
        ry = (avail.height() - depth) / 2;
    } else {
        // The larger radius that fits both ways is limited by the tighter side. With 200 by 160
        // available and a depth of 16, both limits are 100, so rx is 100 and ry 72; twice 72 plus
        // 16 fills the height.
        const double r = std::min(avail.width() / 2, (avail.height() - depth) / 2 / tilt);
        rx = r;
        ry = r * tilt;
    }
    if (rx < 2 || ry < 2)
        return;
    // Raised by half the depth, so that the top and the wall below it are centred together.
    const QPointF center(avail.center().x(), avail.center().y() - depth / 2);
    const Ellipse base{center, rx, ry};

    // Without a positive value there is nothing to divide by; a grey outline marks the place and
    // no hit shape is added.
    if (total <= 0) {
        QPainterPath empty;
        empty.addEllipse(base.rect());
        ctx.scene.faces.push_back({empty, Qt::NoBrush, QPen(QColor(180, 180, 180), 1)});
        return;
    }

    std::vector<Slice> slices;
    double cumulative = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const double v = std::max(0.0, rows[i].number(series).value_or(0));
        // Slices start at the top and run clockwise in row order. Values 1, 1 and 2 start at 90, 0
        // and -90 and sweep -90, -90 and -180. The running sum must grow before a row is skipped,
        // or a hidden row would leave no gap.
        const double start = 90.0 - 360.0 * cumulative / total;
        cumulative += v;
        if (v <= 0 || rows[i].hide)
            continue; // a hidden slice leaves its gap
        Slice s{static_cast<int>(i),
                start,
                -360.0 * v / total,
                v,
                base,
                base.scaled(ring ? set.doughnutRatio : 0.0),
                ctx.color(static_cast<int>(i)),
                {}};
        // An entry in the context's detach list takes precedence over the row's own flag, and a
        // fraction moves the slice part of the way.
        const double out = i < ctx.detach.size() ? ctx.detach[i] : (rows[i].detach ? 1.0 : 0.0);
        s.out = out > 0;
        if (out > 0) {
            const double m = radians(s.mid());
            // Moves the slice along its middle angle. The vertical part shrinks by ry / rx to
            // follow the tilt: with radii 100 and 72, a slice at the top moves 72% as far as one
            // at the side.
            const QPointF by =
                QPointF(std::cos(m), -std::sin(m) * ry / rx) * (set.detachDistance * out);
            s.outer = s.outer.moved(by);
            s.inner = s.inner.moved(by);
        }
        slices.push_back(std::move(s));
    }

    const bool lit = set.brush == BrushType::Gradient;
    std::vector<LightGroup> groups;
    if (depth > 0) {
        // Sides first, from the back of the pie to its front; the tops cover what they must.
        std::vector<Slice*> order;
        // These pointers, and the index worked out from them below, hold only while the vector of
        // slices does not grow or get reordered.
        for (auto& s : slices)
            order.push_back(&s);
        // The sine of the middle angle is 1 at the back of the pie and -1 at the front, so the
        // larger one comes first.
        std::sort(order.begin(), order.end(), [](const Slice* a, const Slice* b) {
            return std::sin(radians(a->mid())) > std::sin(radians(b->mid()));
        });
        auto fill = [&](Slice& s, const QPainterPath& p, FaceRole role) {
            addFill(ctx.scene.faces, set, p, {s.color, role, {}, true, 0},
                    slicePen(ctx, s.color.darker(120)));
            s.parts.push_back(p);
        };
        // Of the wall around the hole only the back half faces the viewer.
        if (ring)
            for (Slice* s : order)
                for (const auto& [a, b] : within(*s, 0, 180))
                    fill(*s, wall(s->inner, a, b, depth), FaceRole::Wall);
        // A cut face shows only where the slice next to it is out or missing.
        const size_t n = slices.size();
        // A cut is hidden only if both neighbours are in place and one ends where the other
        // starts. A hidden row is not in the list, so its gap shows up as differing angles. A lone
        // slice has no neighbour and gets both cuts.
        auto closed = [&](size_t i, size_t j) {
            return n > 1 && !slices[i].out && !slices[j].out &&
                   sameAngle(slices[i].end(), slices[j].start);
        };
        for (Slice* s : order) {
            const size_t i = static_cast<size_t>(s - slices.data());
            // Adding n before subtracting 1 lets the first slice wrap to the last without going
            // below zero.
            if (!closed((i + n - 1) % n, i))
                fill(*s, cutFace(*s, s->start, depth, ring), FaceRole::Side);
            if (!closed(i, (i + 1) % n))
                fill(*s, cutFace(*s, s->end(), depth, ring), FaceRole::Side);
        }
        for (Slice* s : order)
            for (const auto& [a, b] : within(*s, 180, 360)) {
                const QPainterPath w = wall(s->outer, a, b, depth);
                fill(*s, w, FaceRole::Wall);
                if (lit) {
                    auto& g = groupOf(groups, s->outer);
                    g.walls.addPath(w);
                    g.sweep += b - a;
                }
                if (set.shadow)
                    ctx.scene.shadows.push_back(w);
            }
        // A whole rim is shaded in one piece rather than slice by slice.
        if (lit)
            for (auto& g : groups)
                addRimShade(ctx, g.pie,
                            g.sweep >= 180 - 1e-6 ? wall(g.pie, 180, 360, depth) : g.walls);
        // The sums so far measured walls, where a whole rim is 180 degrees. The tops are summed
        // afresh below, where a whole pie is 360.
        for (auto& g : groups)
            g.sweep = 0;
    }

    for (auto& s : slices) {
        const QPainterPath face = topFace(s, ring);
        addFill(ctx.scene.faces, set, face, {s.color, FaceRole::Front, {}, true, s.row},
                slicePen(ctx, s.color));
        if (lit) {
            auto& g = groupOf(groups, s.outer);
            g.tops.addPath(face);
            g.sweep += std::fabs(s.sweep);
        }
        if (set.shadow)
            ctx.scene.shadows.push_back(face);
        // The top goes in front of the side paths gathered earlier in the slice's list.
        s.parts.insert(s.parts.begin(), face);
        const auto& row = rows[static_cast<size_t>(s.row)];
        // The middle of the band for a ring: a ratio of 0.5 gives 0.75. The text loop below uses
        // the same value, so label and anchor fall on the same point.
        const double labelRadius = ring ? (1.0 + set.doughnutRatio) / 2 : 0.62;
        Shape shape;
        // Row and series are stored counting from 1.
        shape.hit = {
            ObjectType::Slice, row.number(series), row.decimals(series), row.legend.trimmed(), 0,
            s.row + 1,         series + 1};
        shape.parts = s.parts;
        shape.anchor = s.outer.scaled(labelRadius).at(s.mid());
        shape.color = s.color;
        ctx.addShape(std::move(shape));
    }
    if (lit)
        for (const auto& g : groups) {
            if (g.tops.isEmpty())
                continue;
            // A group falls short of a full turn when a slice is hidden or detached; then the
            // light covers just the joined tops. The small tolerance absorbs rounding in the sum.
            if (g.sweep < 360 - 1e-6) {
                addLight(ctx, g.pie, g.tops);
                continue;
            }
            // A whole pie is lit in one piece.
            QPainterPath whole;
            whole.addEllipse(g.pie.rect());
            if (ring) {
                // The second ellipse with odd-even fill keeps the light out of the hole.
                whole.addEllipse(g.pie.scaled(set.doughnutRatio).rect());
                whole.setFillRule(Qt::OddEvenFill);
            }
            addLight(ctx, g.pie, whole);
        }

    if (!set.valuesOnShapes)
        return;
    // With a smaller radius of 72, a pie's label distance of 0.62 and a line height of 12, a slice
    // needs 14.4 / 44.64 radians, about 18.5 degrees, to get its text.
    const double h = ctx.lineHeight(FontRole::Value);
    for (const auto& s : slices) {
        const auto& row = rows[static_cast<size_t>(s.row)];
        const double labelRadius = ring ? (1.0 + set.doughnutRatio) / 2 : 0.62;
        // A slice too narrow to hold a line of text at the label's distance gets none.
        if (radians(std::fabs(s.sweep)) * labelRadius * std::min(rx, ry) < h * 1.2)
            continue;
        const QString text = set.piePercentages
                                 ? formatPercent(100.0 * s.value / total, ctx.numbers)
                                 : formatNumber(s.value, row.decimals(series), ctx.numbers);
        ctx.addNumber(text, s.outer.scaled(labelRadius).at(s.mid()), FontRole::Value,
                      textColorOn(s.color));
    }
}

} // namespace chart
