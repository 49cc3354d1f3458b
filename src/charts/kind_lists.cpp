/*
 * Supplies the texts of the chart-kind lists, with each position standing for a fixed kind code.
 * The other lists are derived from the single-series one by blanking or replacing entries, never
 * by removing one from the middle, so the codes after it do not shift.
 */
#include "charts/kind_lists.h"

namespace charts {

namespace {

// Code 3 is an empty entry that keeps the later ones in place: index 3 holds code 4.
const QStringList& singleSeries() {
    static const QStringList entries = {QStringLiteral("1 - Kolowy"),
                                        QStringLiteral("2 - Kolowy Trójwymiarowy"),
                                        QString(),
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
    return entries;
}

// The lists of several series offer no pie and no simple bars, and write kind 6 their own way.
QStringList multiSeries() {
    // This is a copy, so the shared static list stays unchanged when entries are cleared.
    QStringList entries = singleSeries();
    for (int code : {1, 2, 7})
        entries[code - 1].clear();
    entries[5] = QStringLiteral("6 -Przestrzenny");
    return entries;
}

} // namespace

QStringList kindListEntries(KindList list) {
    switch (list) {
    case KindList::SingleSeries:
        return singleSeries();
    case KindList::Portfolio: {
        // Ends at kind 12, under a shorter name.
        QStringList entries = multiSeries().mid(0, 11);
        // The first eleven entries, blanks included, fill indexes 0 to 10, so this one lands on
        // index 11, which is code 12.
        entries << QStringLiteral("12 - Poziomy Kolum.");
        return entries;
    }
    case KindList::MultiSeries:
        return multiSeries();
    }
    // Reached only for a value that is none of the enumerators; the list is then empty.
    return {};
}

} // namespace charts
