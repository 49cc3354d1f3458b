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

QPointF valueEndOf(const BarSpec& b) {
    const QRectF& r = b.front;
    if (b.horizontal)
        return b.positive ? QPointF(r.right(), r.center().y()) : QPointF(r.left(), r.center().y());
    return b.positive ? QPointF(r.center().x(), r.top()) : QPointF(r.center().x(), r.bottom());
}

BarOutline box(Context& ctx, const BarSpec& b) {
    const auto& s = ctx.settings;
    const QRectF& r = b.front;
    BarOutline out;
    QPainterPath front;
    front.addRect(r);
    addFill(ctx.scene.faces, s, front, {b.color, FaceRole::Front, r, !b.horizontal, b.pattern});
    out.parts.push_back(front);
    if (!b.depth.isNull()) {
        const QPainterPath top =
            polygon({r.topLeft(), r.topRight(), r.topRight() + b.depth, r.topLeft() + b.depth});
        const QPainterPath side = polygon(
            {r.topRight(), r.bottomRight(), r.bottomRight() + b.depth, r.topRight() + b.depth});
        addFill(ctx.scene.faces, s, top, {b.color, FaceRole::Top, top.boundingRect(), true, 0});
        addFill(ctx.scene.faces, s, side, {b.color, FaceRole::Side, side.boundingRect(), false, 0});
        out.parts.push_back(top);
        out.parts.push_back(side);
    }
    out.anchor = r.center();
    out.valueEnd = valueEndOf(b);
    return out;
}

BarOutline cylinder(Context& ctx, const BarSpec& b) {
    const auto& s = ctx.settings;
    const QPointF off = b.depth / 2;
    const QRectF r = b.front.translated(off);
    BarOutline out;
    QPainterPath body;
    QPainterPath cap;
    if (!b.horizontal) {
        const double ry = std::fabs(b.depth.y()) / 2;
        const QRectF bottomCap(r.left(), r.bottom() - ry, r.width(), 2 * ry);
        body.moveTo(r.topLeft());
        body.lineTo(r.bottomLeft());
        if (ry > 0)
            body.arcTo(bottomCap, 180, 180);
        else
            body.lineTo(r.bottomRight());
        body.lineTo(r.topRight());
        body.closeSubpath();
        if (ry > 0)
            cap.addEllipse(QRectF(r.left(), r.top() - ry, r.width(), 2 * ry));
    } else {
        const double rx = std::fabs(b.depth.x()) / 2;
        const QRectF leftCap(r.left() - rx, r.top(), 2 * rx, r.height());
        body.moveTo(r.topRight());
        body.lineTo(r.topLeft());
        if (rx > 0)
            body.arcTo(leftCap, 90, 180);
        else
            body.lineTo(r.bottomLeft());
        body.lineTo(r.bottomRight());
        body.closeSubpath();
        if (rx > 0)
            cap.addEllipse(QRectF(r.right() - rx, r.top(), 2 * rx, r.height()));
    }
    // A cylinder is shaded across even with a solid brush, or it would read as a flat bar.
    Settings shaded = s;
    if (shaded.brush == BrushType::Solid)
        shaded.brush = BrushType::Gradient;
    addFill(ctx.scene.faces, shaded, body,
            {b.color, FaceRole::Front, body.boundingRect(), !b.horizontal, b.pattern});
    out.parts.push_back(body);
    if (!cap.isEmpty()) {
        addFill(ctx.scene.faces, s, cap, {b.color, FaceRole::Top, cap.boundingRect(), true, 0},
                QPen(b.color.darker(130), 0.8));
        out.parts.push_back(cap);
    }
    out.anchor = r.center();
    out.valueEnd = valueEndOf(b) + off;
    return out;
}

BarOutline triangle(Context& ctx, const BarSpec& b) {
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
        apex = QPointF(r.center().x(), end) + d / 2;
        front = polygon({QPointF(r.left(), base), QPointF(r.right(), base), apex});
        if (!d.isNull())
            side = polygon({QPointF(r.right(), base), QPointF(r.right(), base) + d, apex});
        out.anchor = QPointF(r.center().x(), (2 * base + end) / 3);
    } else {
        const double end = b.positive ? r.right() : r.left();
        const double base = b.positive ? r.left() : r.right();
        apex = QPointF(end, r.center().y()) + d / 2;
        front = polygon({QPointF(base, r.top()), QPointF(base, r.bottom()), apex});
        if (!d.isNull())
            side = polygon({QPointF(base, r.top()), QPointF(base, r.top()) + d, apex});
        out.anchor = QPointF((2 * base + end) / 3, r.center().y());
    }
    if (!side.isEmpty()) {
        addFill(
            ctx.scene.faces, s, side,
            {b.color, b.horizontal ? FaceRole::Top : FaceRole::Side, side.boundingRect(), true, 0});
        out.parts.push_back(side);
    }
    addFill(ctx.scene.faces, s, front,
            {b.color, FaceRole::Front, front.boundingRect(), !b.horizontal, b.pattern});
    out.parts.push_back(front);
    out.valueEnd = apex;
    return out;
}

} // namespace

BarOutline addBar(Context& ctx, const BarSpec& bar) {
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
