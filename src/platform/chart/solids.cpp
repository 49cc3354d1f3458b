/*
 * Builds the faces of one bar as a box, a cylinder or a triangular solid and adds them to the
 * scene in painting order. Each builder starts from the flat front rectangle and the depth offset,
 * and a null depth leaves a flat figure. Besides the faces it returns outlines for hit testing, an
 * anchor inside the bar and the point where an outside value starts. Those outlines are geometry
 * only and are not painted from here.
 */
#include "platform/chart/solids.h"

#include <QPolygonF>
#include <cmath>

namespace chart {

namespace {

QPainterPath polygon(std::initializer_list<QPointF> points) {
    QPainterPath p;
    p.addPolygon(QPolygonF(points));
    p.closeSubpath();
    return p;
}

// The middle of the edge where the value ends. Since y grows downwards, a positive upright bar
// ends at its top.
QPointF valueEndOf(const BarDrawing& b) {
    const QRectF& r = b.front;
    if (b.horizontal)
        return b.positive ? QPointF(r.right(), r.center().y()) : QPointF(r.left(), r.center().y());
    return b.positive ? QPointF(r.center().x(), r.top()) : QPointF(r.center().x(), r.bottom());
}

QPainterPath pathOf(const QPolygonF& polygon) {
    QPainterPath p;
    p.addPolygon(polygon);
    p.closeSubpath();
    return p;
}

BarOutline box(Context& ctx, const BarDrawing& b) {
    const auto& s = ctx.settings;
    const QRectF& r = b.front;
    BarOutline out;
    addRectFill(ctx, s, r, {b.color, FaceRole::Front, r, !b.horizontal, b.pattern});
    out.anchor = r.center();
    out.valueEnd = valueEndOf(b);
    // A flat bar has only its front, so the plain rectangle is its whole outline.
    if (b.depth.isNull()) {
        QPainterPath front;
        front.addRect(r);
        out.parts.push_back(front);
        return out;
    }
    {
        // Turned faces are plain shades: the light falls on the front.
        const QPointF d = b.depth;
        const QPolygonF top({r.topLeft(), r.topRight(), r.topRight() + d, r.topLeft() + d});
        const QPolygonF side(
            {r.topRight(), r.bottomRight(), r.bottomRight() + d, r.topRight() + d});
        addShade(ctx.scene.faces, s, top, b.color, FaceRole::Top);
        // Height of the part of the side face that is a true rectangle. With the front from 100 to
        // 200 and a depth of (10, -10) it runs from 100 to 190, leaving 90.
        const double inner = r.bottom() + d.y() - r.top();
        // Horizontal bars, and sides too thin or too short for a rectangle of at least a pixel,
        // are drawn as one slanted polygon.
        if (b.horizontal || d.x() < 1 || inner < 1) {
            addShade(ctx.scene.faces, s, side, b.color, FaceRole::Side);
        } else {
            // A tall side face: its middle as a rectangle, its slanted ends as triangles; a
            // polygon that tall costs as much as many bars.
            const QRectF middle(QPointF(r.right(), r.top()),
                                QPointF(r.right() + d.x(), r.bottom() + d.y()));
            addRectFill(ctx, s, middle, {b.color, FaceRole::Side, {}, true, 0});
            addShade(
                ctx.scene.faces, s,
                QPolygonF({r.topRight(), QPointF(r.right() + d.x(), r.top()), r.topRight() + d}),
                b.color, FaceRole::Side);
            addShade(ctx.scene.faces, s,
                     QPolygonF({QPointF(r.right(), r.bottom() + d.y()), r.bottomRight(),
                                r.bottomRight() + d}),
                     b.color, FaceRole::Side);
        }
        // The box's outline answers hit tests for all three faces.
        out.parts.push_back(
            pathOf(QPolygonF({r.bottomLeft(), r.topLeft(), r.topLeft() + d, r.topRight() + d,
                              r.bottomRight() + d, r.bottomRight()})));
    }
    return out;
}

BarOutline cylinder(Context& ctx, const BarDrawing& b) {
    const auto& s = ctx.settings;
    // Half the depth puts the cylinder midway between the front and back of a box with the same
    // depth.
    const QPointF off = b.depth / 2;
    const QRectF r = b.front.translated(off);
    // A cylinder is shaded across even with a solid brush, or it would read as a flat bar.
    Settings shaded = s;
    if (shaded.brush == BrushType::Solid)
        shaded.brush = BrushType::Gradient;
    const FillStyle body{b.color, FaceRole::Front, r, !b.horizontal, b.pattern};
    BarOutline out;
    QPainterPath bodyPath;
    bodyPath.addRect(r);
    // The fill is snapped for rectangle painting, while the outline and the shading area keep the
    // exact rectangle.
    addRectFill(ctx, shaded, snapped(r), body);
    out.parts.push_back(bodyPath);
    // The rounded end at the base and the lit cap at the other end.
    QPainterPath base;
    QPainterPath cap;
    if (!b.horizontal) {
        // The end ellipses are as tall as the vertical depth: a depth of -10 gives a radius of 5,
        // half of it on each side of the edge.
        const double ry = std::fabs(b.depth.y()) / 2;
        if (ry > 0) {
            const QRectF ends(r.left(), r.bottom() - ry, r.width(), 2 * ry);
            base.moveTo(ends.left(), r.bottom());
            // Qt measures angles counter-clockwise from three o'clock, so starting at 180 and
            // sweeping 180 traces the lower half from left to right.
            base.arcTo(ends, 180, 180);
            base.closeSubpath();
            cap.addEllipse(QRectF(r.left(), r.top() - ry, r.width(), 2 * ry));
        }
    } else {
        const double rx = std::fabs(b.depth.x()) / 2;
        if (rx > 0) {
            const QRectF ends(r.left() - rx, r.top(), 2 * rx, r.height());
            base.moveTo(r.left(), ends.top());
            // From 90 degrees through 180 to 270: the left half, from top to bottom.
            base.arcTo(ends, 90, 180);
            base.closeSubpath();
            cap.addEllipse(QRectF(r.right() - rx, r.top(), 2 * rx, r.height()));
        }
    }
    // Base and cap are filled in together, so one test covers both. The cap is added after the
    // body because it overlaps the body's end, and it uses the original settings, so a solid brush
    // stays solid there.
    if (!base.isEmpty()) {
        addFill(ctx.scene.faces, shaded, base, body);
        out.parts.push_back(base);
        addFill(ctx.scene.faces, s, cap, {b.color, FaceRole::Top, {}, true, 0},
                QPen(b.color.darker(130), 0.8));
        out.parts.push_back(cap);
    }
    out.anchor = r.center();
    // The front rectangle was not moved, so the value's start has to follow the cylinder by the
    // same offset.
    out.valueEnd = valueEndOf(b) + off;
    return out;
}

BarOutline triangle(Context& ctx, const BarDrawing& b) {
    const auto& s = ctx.settings;
    const QRectF& r = b.front;
    const QPointF d = b.depth;
    BarOutline out;
    QPointF apex;
    QPainterPath front;
    QPainterPath side;
    if (!b.horizontal) {
        const double end = b.positive ? r.top() : r.bottom();
        const double base = b.positive ? r.bottom() : r.top();
        // The tip lies half the depth back, so the front and side faces lean towards the same
        // point.
        apex = QPointF(r.center().x(), end) + d / 2;
        front = polygon({QPointF(r.left(), base), QPointF(r.right(), base), apex});
        if (!d.isNull())
            side = polygon({QPointF(r.right(), base), QPointF(r.right(), base) + d, apex});
        // A third of the way from base to tip, where the triangle is still wide: base 300 and end
        // 0 give 200.
        out.anchor = QPointF(r.center().x(), (2 * base + end) / 3);
    } else {
        const double end = b.positive ? r.right() : r.left();
        const double base = b.positive ? r.left() : r.right();
        apex = QPointF(end, r.center().y()) + d / 2;
        front = polygon({QPointF(base, r.top()), QPointF(base, r.bottom()), apex});
        // A horizontal bar shows its upper edge as the second face, which is why it is shaded as a
        // top below.
        if (!d.isNull())
            side = polygon({QPointF(base, r.top()), QPointF(base, r.top()) + d, apex});
        out.anchor = QPointF((2 * base + end) / 3, r.center().y());
    }
    // The side is empty for a flat bar. Otherwise it goes in before the front, so the front is
    // painted over the edge they share.
    if (!side.isEmpty()) {
        addFill(ctx.scene.faces, s, side,
                {b.color, b.horizontal ? FaceRole::Top : FaceRole::Side,
                 ctx.scene.smooth ? side.boundingRect() : QRectF(), true, 0});
        out.parts.push_back(side);
    }
    addFill(ctx.scene.faces, s, front,
            {b.color, FaceRole::Front, ctx.scene.smooth ? front.boundingRect() : QRectF(),
             !b.horizontal, b.pattern});
    out.parts.push_back(front);
    // The value starts at the tip itself, including its shift by half the depth.
    out.valueEnd = apex;
    return out;
}

} // namespace

BarOutline addBar(Context& ctx, const BarDrawing& bar) {
    // A shape code outside the enum is drawn as a box.
    switch (bar.shape) {
    case BarShape::Cylindrical:
        return cylinder(ctx, bar);
    case BarShape::Triangular:
        return triangle(ctx, bar);
    case BarShape::Rectangular:
    default:
        return box(ctx, bar);
    }
}

} // namespace chart
