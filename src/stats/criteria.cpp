/*
 * Turns the statistics choices into numbers and Polish captions, and a number back into a measure.
 * The switches have no default branch; a value outside the enumerators falls through to 0 or an
 * empty caption.
 */
#include "stats/criteria.h"

namespace stats {

int code(Grouping grouping) {
    switch (grouping) {
    case Grouping::Kinds:
        return 1;
    case Grouping::Agents:
        return 2;
    case Grouping::Companies:
        return 3;
    }
    return 0;
}

int code(Measure measure) {
    switch (measure) {
    case Measure::Premium:
        return 1;
    case Measure::Policies:
        return 2;
    case Measure::PremiumAndCollections:
        return 3;
    case Measure::Collections:
        return 4;
    }
    return 0;
}

// Here 0 is an ordinary result, given for every period but the comparison, unlike the 0 of the
// switches above.
int code(Period period) {
    return period == Period::Comparison ? 1 : 0;
}

int code(Breakdown breakdown) {
    return breakdown == Breakdown::Months ? 1 : 0;
}

// Searches kMeasures through code(), so both directions share one numbering: 3 gives
// PremiumAndCollections, 5 gives nothing. A measure absent from kMeasures is not found.
std::optional<Measure> measureFromCode(int number) {
    for (const Measure m : kMeasures) {
        if (code(m) == number)
            return m;
    }
    return std::nullopt;
}

QString measureCaption(Measure measure) {
    switch (measure) {
    case Measure::Premium:
        return QStringLiteral("Przypis");
    case Measure::Policies:
        return QStringLiteral("Ilość polis");
    case Measure::PremiumAndCollections:
        return QStringLiteral("Przypis i Inkaso");
    case Measure::Collections:
        return QStringLiteral("Inkaso");
    }
    return {};
}

QString groupCaption(Grouping grouping) {
    switch (grouping) {
    case Grouping::Kinds:
        return QStringLiteral("Rodzaje ubezp.");
    case Grouping::Agents:
        return QStringLiteral("Agenci");
    case Grouping::Companies:
        return QStringLiteral("Firmy ubezp.");
    }
    return {};
}

} // namespace stats
