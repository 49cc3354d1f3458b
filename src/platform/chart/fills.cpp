/*
 * Builds the faces that colour chart shapes, from a base colour, the face's role, the opacity and
 * the brush setting. A colour is first shaded for its role, then becomes a plain brush, a gradient
 * or, for monochrome fronts, a plain brush with a second hatched face after it. Paths get a real
 * linear gradient, while rectangles get a one-pixel-thick strip of colours obtained through the
 * context. Both kinds of gradient take their colours from the same stops, so they match on front
 * faces.
 */
#include "platform/chart/fills.h"

#include "platform/chart/palette.h"

#include <QLinearGradient>
#include <algorithm>
#include <array>
#include <cmath>

namespace chart {

namespace {

// Stops are listed with `at` rising from 0 to 1, because colorAt() walks neighbouring pairs and
// divides by their distance.
struct Stop {
    double at;
    QColor color;
};

// Fronts are lit from the left (or top); faces turned from the light only darken, or they
// would outshine the front.
std::vector<Stop> stopsFor(const QColor& face, FaceRole role) {
    const int alpha = face.alpha();
    if (role == FaceRole::Front)
        return {{0.0, withAlpha(face.lighter(140), alpha)},
                {0.45, face},
                {1.0, withAlpha(face.darker(135), alpha)}};
    return {{0.0, face}, {1.0, withAlpha(face.darker(125), alpha)}};
}

// Finds the first stop at or beyond t and mixes it with the one before. With front stops, t =
// 0.225 lies halfway between 0 and 0.45, so it gives an even mix of the lit colour and the face
// colour.
QColor colorAt(const std::vector<Stop>& stops, double t) {
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].at)
            return mix(stops[i - 1].color, stops[i].color,
                       (t - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
    return stops.back().color;
}

// Negative patterns count as 0 and large ones wrap round: 9 gives index 2, the cross pattern, so
// the eighth series looks like the first.
Qt::BrushStyle hatching(int pattern) {
    static constexpr std::array<Qt::BrushStyle, 7> patterns = {
        Qt::BDiagPattern, Qt::FDiagPattern,     Qt::CrossPattern, Qt::HorPattern,
        Qt::VerPattern,   Qt::DiagCrossPattern, Qt::Dense6Pattern};
    return patterns[static_cast<size_t>(std::max(0, pattern)) % patterns.size()];
}

// The hatching fades with the fill: full opacity of 255 gives black at alpha 100, and 128 gives
// 50.
QColor hatchColor(int alpha) {
    return QColor(0, 0, 0, alpha * 100 / 255);
}

} // namespace

QColor shade(const QColor& base, FaceRole role) {
    switch (role) {
    case FaceRole::Top:
        return base.lighter(118);
    case FaceRole::Side:
        return base.darker(135);
    case FaceRole::Wall:
        return base.darker(122);
    case FaceRole::Front:
    default:
        return base;
    }
}

void addFill(std::vector<Face>& out, const Settings& s, const QPainterPath& path,
             const FillStyle& look, const QPen& pen) {
    const QColor face = withAlpha(shade(look.base, look.role), s.opacity);
    QBrush brush(face);
    // An empty extent leaves the plain brush in place, which lets callers turn the gradient off
    // for a single face.
    if (s.brush == BrushType::Gradient && !look.extent.isEmpty()) {
        const QRectF& e = look.extent;
        QLinearGradient g = look.gradientAcrossX ? QLinearGradient(e.left(), 0, e.right(), 0)
                                                 : QLinearGradient(0, e.top(), 0, e.bottom());
        for (const auto& stop : stopsFor(face, look.role))
            g.setColorAt(stop.at, stop.color);
        brush = QBrush(g);
    }
    out.push_back({path, brush, pen});
    if (s.brush == BrushType::Monochrome && look.role == FaceRole::Front)
        out.push_back(
            {path, QBrush(hatchColor(s.opacity), hatching(look.pattern)), QPen(Qt::NoPen)});
}

QImage gradientStrip(const QColor& face, int length, bool acrossX) {
    // The clamp bounds the memory used for a long face and keeps at least one pixel for a tiny
    // one.
    length = std::clamp(length, 1, 1024);
    const auto stops = stopsFor(face, FaceRole::Front);
    QImage strip(acrossX ? length : 1, acrossX ? 1 : length,
                 face.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < length; ++i) {
        // Sampled at pixel centres: a strip of 4 takes t = 0.125, 0.375, 0.625 and 0.875.
        const QColor c = colorAt(stops, length > 1 ? (i + 0.5) / length : 0.5);
        // The premultiplied format stores the value as given, so the alpha has to be multiplied in
        // here; an opaque colour passes through unchanged.
        const QRgb rgb = qPremultiply(c.rgba());
        strip.setPixel(acrossX ? i : 0, acrossX ? 0 : i, rgb);
    }
    return strip;
}

void addShade(std::vector<Face>& out, const Settings& s, const QPolygonF& polygon,
              const QColor& base, FaceRole role) {
    Face f;
    f.polygon = polygon;
    f.brush = QBrush(withAlpha(shade(base, role), s.opacity));
    out.push_back(std::move(f));
}

// Each edge is rounded by itself, not the width, so rectangles that share an edge still share it:
// 0.4 to 10.6 and 10.6 to 20 become 0 to 11 and 11 to 20.
QRectF snapped(const QRectF& r) {
    const QPointF a(std::round(r.left()), std::round(r.top()));
    const QPointF b(std::round(r.right()), std::round(r.bottom()));
    return QRectF(a, b);
}

void addRectFill(Context& ctx, const Settings& s, const QRectF& rect, const FillStyle& look) {
    if (rect.isEmpty())
        return;
    auto& out = ctx.scene.faces;
    const QColor face = withAlpha(shade(look.base, look.role), s.opacity);
    Face f;
    f.rect = rect;
    // Only fronts get a strip, because gradientStrip() uses the front's stops; other roles stay
    // plain here even with the gradient brush.
    if (s.brush == BrushType::Gradient && look.role == FaceRole::Front) {
        const double length = look.gradientAcrossX ? rect.width() : rect.height();
        f.strip = ctx.strip(face, static_cast<int>(std::ceil(length)), look.gradientAcrossX);
    } else {
        f.brush = QBrush(face);
    }
    out.push_back(std::move(f));
    if (s.brush == BrushType::Monochrome && look.role == FaceRole::Front) {
        Face hatch;
        hatch.rect = rect;
        hatch.brush = QBrush(hatchColor(s.opacity), hatching(look.pattern));
        out.push_back(std::move(hatch));
    }
}

} // namespace chart
