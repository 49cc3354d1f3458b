/*
 * Finds which drawn shape lies under a point by searching from the last drawn to the first, and
 * names object types for display.
 */
#include "platform/chart/hit.h"

namespace chart {

QString objectTypeName(ObjectType type) {
    switch (type) {
    case ObjectType::Slice:
        return QStringLiteral("Slice");
    case ObjectType::Bar:
        return QStringLiteral("Bar");
    case ObjectType::Point:
        return QStringLiteral("Point");
    case ObjectType::Area:
        return QStringLiteral("Area");
    case ObjectType::Legend:
        return QStringLiteral("Legend");
    }
    return {};
}

// The bounds are a quick first test, so they must enclose all the parts; a part outside them is
// never hit.
bool Shape::contains(QPointF point) const {
    if (!bounds.contains(point))
        return false;
    for (const auto& part : parts)
        if (part.contains(point))
            return true;
    return false;
}

// The pointer leads into the caller's vector and lasts only until that vector changes.
const Shape* shapeAt(const std::vector<Shape>& shapes, QPointF point) {
    // Later shapes are drawn over earlier ones.
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        if (it->contains(point))
            return &*it;
    return nullptr;
}

std::optional<Hit> hitTest(const std::vector<Shape>& shapes, QPointF point) {
    if (const Shape* s = shapeAt(shapes, point))
        return s->hit;
    return std::nullopt;
}

} // namespace chart
