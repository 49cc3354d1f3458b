#include "platform/chart/fills.h"

#include "platform/chart/palette.h"

#include <QLinearGradient>
#include <array>

namespace chart {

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
             const FillSpec& spec, const QPen& pen) {
    const int alpha = s.opacity;
    const QColor face = withAlpha(shade(spec.base, spec.role), alpha);
    QBrush brush(face);
    if (s.brush == BrushType::Gradient && !spec.extent.isEmpty()) {
        const QRectF& e = spec.extent;
        QLinearGradient g = spec.gradientAcrossX ? QLinearGradient(e.left(), 0, e.right(), 0)
                                                 : QLinearGradient(0, e.top(), 0, e.bottom());
        if (spec.role == FaceRole::Front) {
            g.setColorAt(0.0, withAlpha(face.lighter(140), alpha));
            g.setColorAt(0.45, face);
            g.setColorAt(1.0, withAlpha(face.darker(135), alpha));
        } else {
            // Faces turned from the light only darken, or they would outshine the front.
            g.setColorAt(0.0, face);
            g.setColorAt(1.0, withAlpha(face.darker(125), alpha));
        }
        brush = QBrush(g);
    }
    out.push_back({path, brush, pen});
    if (s.brush == BrushType::Monochrome && spec.role == FaceRole::Front) {
        static constexpr std::array<Qt::BrushStyle, 7> patterns = {
            Qt::BDiagPattern, Qt::FDiagPattern,     Qt::CrossPattern, Qt::HorPattern,
            Qt::VerPattern,   Qt::DiagCrossPattern, Qt::Dense6Pattern};
        const auto style = patterns[static_cast<size_t>(spec.pattern) % patterns.size()];
        out.push_back({path, QBrush(QColor(0, 0, 0, alpha * 100 / 255), style), QPen(Qt::NoPen)});
    }
}

} // namespace chart
