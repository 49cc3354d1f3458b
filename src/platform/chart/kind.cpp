/*
 * Converts between chart kinds and their numeric codes and sorts the kinds into groups that share
 * a way of drawing.
 */
#include "platform/chart/kind.h"

namespace chart {

// The enum has a gap at 3, so a range check alone would let a value without a name through.
std::optional<Kind> kindFromCode(int code) {
    if (code < 1 || code > 14 || code == 3)
        return std::nullopt;
    return static_cast<Kind>(code);
}

int kindCode(Kind kind) {
    return static_cast<int>(kind);
}

// A Kind cast from an arbitrary number may hold a value outside the enum, so it goes through the
// same check as a raw code.
bool isValidKind(Kind kind) {
    return kindFromCode(kindCode(kind)).has_value();
}

bool isSingleSeries(Kind kind) {
    return kind == Kind::Pie || kind == Kind::Doughnut || kind == Kind::SimpleBars ||
           kind == Kind::HorizontalSimpleBars;
}

bool isPie(Kind kind) {
    return kind == Kind::Pie || kind == Kind::Doughnut;
}

bool isBars(Kind kind) {
    switch (kind) {
    case Kind::SimpleBars:
    case Kind::MultipleBars:
    case Kind::StackedBars:
    case Kind::Bars3D:
    case Kind::HorizontalSimpleBars:
    case Kind::HorizontalMultipleBars:
    case Kind::HorizontalStackedBars:
        return true;
    default:
        return false;
    }
}

bool isHorizontal(Kind kind) {
    return kind == Kind::HorizontalSimpleBars || kind == Kind::HorizontalMultipleBars ||
           kind == Kind::HorizontalStackedBars;
}

bool isStacked(Kind kind) {
    return kind == Kind::StackedBars || kind == Kind::StackedArea ||
           kind == Kind::HorizontalStackedBars;
}

} // namespace chart
