#include "charts/kind_lists.h"

namespace charts {

QStringList kindListEntries(KindList list) {
    const QString none;
    switch (list) {
    case KindList::SingleSeries:
        return {QStringLiteral("1 - Kolowy"),
                QStringLiteral("2 - Kolowy Trójwymiarowy"),
                none,
                QStringLiteral("4 - Punktowy"),
                QStringLiteral("5 - Wstegowy"),
                QStringLiteral("6 - Przestrzenny"),
                QStringLiteral("7 - Kolumnowy pojedynczy"),
                QStringLiteral("8 - Kolumnowy Wielokrotny"),
                QStringLiteral("9 - Kolumnowy nalozony"),
                QStringLiteral("10 - Przestrzenny nalozony"),
                QStringLiteral("11 - Kolumnowy 3D"),
                QStringLiteral("12 - Poziomy Kolumnowy"),
                QStringLiteral("13 - Poziomy Kolum.Wielokrotny"),
                QStringLiteral("14 -Poziomy Kolumn.nalozony")};
    case KindList::Portfolio:
        return {none,
                none,
                none,
                QStringLiteral("4 - Punktowy"),
                QStringLiteral("5 - Wstegowy"),
                QStringLiteral("6 -Przestrzenny"),
                none,
                QStringLiteral("8 - Kolumnowy Wielokrotny"),
                QStringLiteral("9 - Kolumnowy nalozony"),
                QStringLiteral("10 - Przestrzenny nalozony"),
                QStringLiteral("11 - Kolumnowy 3D"),
                QStringLiteral("12 - Poziomy Kolum.")};
    case KindList::MultiSeries:
        return {none,
                none,
                none,
                QStringLiteral("4 - Punktowy"),
                QStringLiteral("5 - Wstegowy"),
                QStringLiteral("6 -Przestrzenny"),
                none,
                QStringLiteral("8 - Kolumnowy Wielokrotny"),
                QStringLiteral("9 - Kolumnowy nalozony"),
                QStringLiteral("10 - Przestrzenny nalozony"),
                QStringLiteral("11 - Kolumnowy 3D"),
                QStringLiteral("12 - Poziomy Kolumnowy"),
                QStringLiteral("13 - Poziomy Kolum.Wielokrotny"),
                QStringLiteral("14 -Poziomy Kolumn.nalozony")};
    }
    return {};
}

} // namespace charts
