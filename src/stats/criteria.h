#pragma once

#include <QString>
#include <array>
#include <optional>

namespace stats {

// The criteria of a statistics request, each listed in the order of the criteria window's
// options. The numbers the request's printout shows for them (and wykresy-cli's --miara takes)
// are made and read only by the functions below.

// What the groups of `sales`, the chart's categories, are.
enum class Grouping {
    Kinds,     // "w robiciu na Rodzaje ubezp."
    Agents,    // "w rozbiciu na Agentów"
    Companies, // "w rozbiciu na Firmy ubezp."
};

// What is summed for each group.
enum class Measure {
    Premium,               // "Przypis": the written premium
    Policies,              // "Ilość polis": the number of policies
    PremiumAndCollections, // "Przypis i Inkaso": the premium and the collections side by side
    Collections,           // "Inkaso": the collections
};

// One period, or two periods side by side.
enum class Period {
    Single,     // "Wybrany okres"
    Comparison, // "Okresy do porównania"
};

// Totals of the period, or its months one by one.
enum class Breakdown {
    Totals, // "Ogółem"
    Months, // "Szczegółowo w rozbiciu na miesiące"
};

inline constexpr std::array kGroupings{Grouping::Kinds, Grouping::Agents, Grouping::Companies};
inline constexpr std::array kMeasures{Measure::Premium, Measure::Policies,
                                      Measure::PremiumAndCollections, Measure::Collections};
inline constexpr std::array kPeriods{Period::Single, Period::Comparison};
inline constexpr std::array kBreakdowns{Breakdown::Totals, Breakdown::Months};

// The numbers of the request's printout: grouping 1 kinds, 2 agents, 3 companies; measure 1 to
// 4 in the order above; period and breakdown 0 for the first option, 1 for the second.
int code(Grouping grouping);
int code(Measure measure);
int code(Period period);
int code(Breakdown breakdown);

// The measure of a number typed by the user; nothing for a number outside 1 to 4.
std::optional<Measure> measureFromCode(int code);

// The measure option's caption, trimmed: the request's `OP2`.
QString measureCaption(Measure measure);

// The name of the groups: the category axis's caption and the heading of the legend column of
// the chart's outputs ("Rodzaje ubezp.", "Agenci", "Firmy ubezp.").
QString groupCaption(Grouping grouping);

} // namespace stats
