#pragma once

#include <optional>

namespace chart {

// Chart kinds by their code; code 3 is not a kind.
enum class Kind : int {
    Pie = 1,
    Doughnut = 2,
    Points = 4,
    Line = 5,
    Area = 6,
    SimpleBars = 7,
    MultipleBars = 8,
    StackedBars = 9,
    StackedArea = 10,
    Bars3D = 11,
    HorizontalSimpleBars = 12,
    HorizontalMultipleBars = 13,
    HorizontalStackedBars = 14,
};

std::optional<Kind> kindFromCode(int code);
int kindCode(Kind kind);
bool isValidKind(Kind kind);

// Kinds that draw one series, the one chosen by the chart row.
bool isSingleSeries(Kind kind);
bool isPie(Kind kind);
bool isBars(Kind kind);
bool isHorizontal(Kind kind);
bool isStacked(Kind kind);

} // namespace chart
