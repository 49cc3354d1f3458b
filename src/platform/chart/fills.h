#pragma once

#include "platform/chart/context.h"
#include "platform/chart/scene.h"
#include "platform/chart/settings.h"

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <vector>

namespace chart {

// The face of a solid: the front carries the colour, the others are shaded.
enum class FaceRole { Front, Top, Side, Wall };

struct FillStyle {
    QColor base;
    FaceRole role = FaceRole::Front;
    QRectF extent;               // what a gradient spans
    bool gradientAcrossX = true; // a gradient running left to right, else top to bottom
    int pattern = 0;             // which hatching tells shapes apart with monochrome brushes
};

// The shade of a colour for a face, before the brush.
QColor shade(const QColor& base, FaceRole role);

// Adds the faces that fill a path by the brush setting (a monochrome fill is hatched over).
void addFill(std::vector<Face>& out, const Settings& settings, const QPainterPath& path,
             const FillStyle& look, const QPen& pen = QPen(Qt::NoPen));

// The same for a rectangle on whole pixels; a gradient becomes a stretched strip of colours.
void addRectFill(Context& ctx, const Settings& settings, const QRectF& rect, const FillStyle& look);

// The colours of the gradient brush across a face, as a strip `length` pixels long.
QImage gradientStrip(const QColor& face, int length, bool acrossX);

// A polygon face in the plain shade of its role.
void addShade(std::vector<Face>& out, const Settings& settings, const QPolygonF& polygon,
              const QColor& base, FaceRole role);

// A rectangle moved to whole pixels.
QRectF snapped(const QRectF& rect);

} // namespace chart
