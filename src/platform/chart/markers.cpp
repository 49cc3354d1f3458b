/*
 * Builds the outlines of point markers as painter paths centred on a point; nothing is drawn here.
 * markerPath picks the shape by code and works from two lengths derived from the size, the half
 * extent and the arm half-width. Single-polygon shapes go through closedPath, while the crosses
 * are two bars merged into one outline. A code with no case of its own gives the circle.
 */
#include "platform/chart/markers.h"

#include "platform/chart/settings.h"

#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace chart {

namespace {

// Even vertices lie on the outer radius and odd ones on the inner. The angle starts at -pi/2,
// which is straight up because y grows downwards, and steps by pi / points: 36 degrees for five
// points.
QPolygonF star(QPointF c, double outer, double inner, int points) {
    QPolygonF p;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        p << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    return p;
}

} // namespace

QPainterPath closedPath(const QPolygonF& polygon) {
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

double markerSize(int pointSize) {
    return 4.0 + 2.5 * pointSize;
}

QPainterPath markerPath(int code, QPointF c, double size) {
    const double r = size / 2;
    const double t = size / 6; // arm half-width of crosses
    QPainterPath path;
    switch (code) {
    case MarkerNone:
        return path;
    case MarkerSquare:
        path.addRect(QRectF(c.x() - r, c.y() - r, size, size));
        return path;
    case MarkerTriangle:
        return closedPath(QPolygonF({QPointF(c.x(), c.y() - r), QPointF(c.x() + r, c.y() + r),
                                     QPointF(c.x() - r, c.y() + r)}));
    case MarkerCross: {
        QPainterPath a;
        a.addPolygon(
            QPolygonF({QPointF(c.x() - r, c.y() - r + t), QPointF(c.x() - r + t, c.y() - r),
                       QPointF(c.x() + r, c.y() + r - t), QPointF(c.x() + r - t, c.y() + r)}));
        QPainterPath b;
        b.addPolygon(
            QPolygonF({QPointF(c.x() + r - t, c.y() - r), QPointF(c.x() + r, c.y() - r + t),
                       QPointF(c.x() - r + t, c.y() + r), QPointF(c.x() - r, c.y() + r - t)}));
        // United rather than added: under the default odd-even fill the overlap in the middle
        // would become a hole.
        return a.united(b);
    }
    case MarkerStar:
        return closedPath(star(c, r * 1.15, r * 0.48, 5));
    case MarkerPlus: {
        QPainterPath a;
        a.addRect(QRectF(c.x() - r, c.y() - t, size, 2 * t));
        QPainterPath b;
        b.addRect(QRectF(c.x() - t, c.y() - r, 2 * t, size));
        return a.united(b);
    }
    case MarkerDiamond:
        return closedPath(QPolygonF({QPointF(c.x(), c.y() - r * 1.1), QPointF(c.x() + r, c.y()),
                                     QPointF(c.x(), c.y() + r * 1.1), QPointF(c.x() - r, c.y())}));
    case MarkerCircle:
    default:
        path.addEllipse(c, r, r);
        return path;
    }
}

} // namespace chart
