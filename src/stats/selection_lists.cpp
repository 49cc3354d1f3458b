/*
 * Keeps the pick lists of companies, agents and kinds, with the ticks that say which entries are
 * chosen. Each list is a work table with the name in column 0 and the tick in column 1, and the
 * small helpers rely on those positions. Ticked marker rows and ticked single entries exclude each
 * other: toggleRow ensures it by clearing the other sort, tickByCodes by throwing. boxText leaves
 * a list filtered to its ticked rows, and resetToAllRow and tickByCodes lift that filter before
 * they set ticks.
 */
#include "stats/selection_lists.h"

#include "data/codes.h"
#include "platform/table/selection.h"
#include "stats/stat_error.h"

namespace stats {

namespace {

table::WorkTable makeList(const table::DbfReader& source, const QString& name, const QString& field,
                          const QString& tag, std::shared_ptr<const table::Collation> collation,
                          bool leaveOutNeverOffered) {
    table::SelectOptions options;
    options.name = name;
    options.columns = {field};
    if (leaveOutNeverOffered)
        options.where =
            table::Condition::negate(table::Condition::startsWith(field, QStringLiteral("**")));
    table::WorkTable list = table::select(source, options, std::move(collation));
    // Added after the select, so the tick becomes column 1 behind the single name column. goTop
    // comes after setOrder so that the list starts on the first row in name order.
    list.addColumn(table::Column::logical(kWyb));
    list.addTag(tag, QStringList{field});
    list.setOrder(tag);
    list.goTop();
    return list;
}

QString nameOf(const table::WorkTable& list, int row) {
    return list.value(row, 0).toText();
}

void tick(table::WorkTable& list, int row, bool on) {
    list.setValue(row, 1, table::Value::logical(on));
}

bool ticked(const table::WorkTable& list, int row) {
    return list.value(row, 1).toBool();
}

} // namespace

SelectionLists makeSelectionLists(const table::DbfReader& tub, const table::DbfReader& rodz,
                                  const table::DbfReader& agen,
                                  std::shared_ptr<const table::Collation> collation) {
    SelectionLists lists;
    lists.firmusie = makeList(tub, QStringLiteral("firmusie"), QStringLiteral("nazwa1"),
                              QStringLiteral("firm"), collation, false);
    lists.agusie = makeList(agen, QStringLiteral("agusie"), QStringLiteral("nazwa"),
                            QStringLiteral("agu"), collation, true);
    lists.rusie = makeList(rodz, QStringLiteral("rusie"), QStringLiteral("rodzaje"),
                           QStringLiteral("rus"), collation, false);
    return lists;
}

// Unticking a marker row clears the whole list, other marker rows included. Ticking one clears
// just the single entries, so several marker rows can be ticked together. Any click on a single
// entry clears the marker rows, even when it unticks that entry, so a list can end with nothing
// ticked; resetEmptyDimensions deals with that case.
void toggleRow(table::WorkTable& list, int row) {
    const int current = list.currentRow();
    const bool allRow = data::isMarkerRow(nameOf(list, row));
    if (allRow) {
        if (ticked(list, row)) {
            for (int r = 0; r < list.rowCount(); ++r)
                tick(list, r, false);
        } else {
            tick(list, row, true);
            for (int r = 0; r < list.rowCount(); ++r) {
                if (!data::isMarkerRow(nameOf(list, r)))
                    tick(list, r, false);
            }
        }
    } else {
        tick(list, row, !ticked(list, row));
        for (int r = 0; r < list.rowCount(); ++r) {
            if (data::isMarkerRow(nameOf(list, r)))
                tick(list, r, false);
        }
    }
    list.goTo(current);
}

void resetToAllRow(table::WorkTable& list, AllRows rows) {
    list.clearFilter();
    for (int r = 0; r < list.rowCount(); ++r) {
        const QString name = nameOf(list, r);
        // Every row is written, not just the matching ones, so the earlier choice is replaced in
        // the same pass.
        tick(list, r,
             rows == AllRows::BeginsWithBlankAsterisk ? data::isAllRow(name)
                                                      : data::isMarkerRow(name));
    }
    list.goTop();
}

namespace {

// Each name is followed by a carriage return, the last one too, and a list with nothing ticked
// gives an empty text. The filter stays on afterwards.
QString boxText(table::WorkTable& list, bool trimmed) {
    list.setFilter(table::Condition::isTrue(kWyb));
    QString text;
    for (int r : list.visibleRows()) {
        text += trimmed ? nameOf(list, r).trimmed() : nameOf(list, r);
        text += QLatin1Char('\r');
    }
    list.goTop();
    return text;
}

} // namespace

BoxTexts refreshBoxes(SelectionLists& lists) {
    BoxTexts boxes;
    boxes.edit1 = boxText(lists.firmusie, false);
    boxes.edit2 = boxText(lists.rusie, true);
    boxes.edit3 = boxText(lists.agusie, false);
    return boxes;
}

// An empty list counts as having nothing ticked.
bool nothingTicked(const table::WorkTable& list) {
    for (int r = 0; r < list.rowCount(); ++r) {
        if (ticked(list, r))
            return false;
    }
    return true;
}

// Each list is tested on its own, with no early return, so one call can reset all three. Kinds use
// the wider asterisk test, the other two the blank-and-asterisk one.
bool resetEmptyDimensions(SelectionLists& lists) {
    bool reset = false;
    if (nothingTicked(lists.firmusie)) {
        resetToAllRow(lists.firmusie, AllRows::BeginsWithBlankAsterisk);
        reset = true;
    }
    if (nothingTicked(lists.agusie)) {
        resetToAllRow(lists.agusie, AllRows::BeginsWithBlankAsterisk);
        reset = true;
    }
    if (nothingTicked(lists.rusie)) {
        resetToAllRow(lists.rusie, AllRows::ContainsAsterisk);
        reset = true;
    }
    return reset;
}

QStringList tickByCodes(table::WorkTable& list, int codeLength, const QStringList& codes) {
    list.clearFilter();
    for (int r = 0; r < list.rowCount(); ++r)
        tick(list, r, false);
    QStringList unknown;
    bool anyAllRow = false, anyEntry = false;
    for (const auto& code : codes) {
        // A blank code never enters the row loop and so is reported as unknown. Unknown codes are
        // returned as they were given, not trimmed.
        const QStringView wanted = QStringView(code).trimmed();
        bool found = false;
        for (int r = 0; r < list.rowCount() && !wanted.isEmpty(); ++r) {
            const QString name = nameOf(list, r);
            // Both sides are trimmed, so a code shorter than codeLength still matches: with
            // codeLength 3, a name starting "AB x" gives "AB". The loop goes on after a match, and
            // every row with that code is ticked.
            if (QStringView(name).left(codeLength).trimmed() != wanted)
                continue;
            found = true;
            tick(list, r, true);
            (data::isMarkerRow(name) ? anyAllRow : anyEntry) = true;
        }
        if (!found)
            unknown << code;
    }
    list.goTop();
    // Tested once all codes have been applied, so when this throws the earlier ticks are gone and
    // the new ones are already set.
    if (anyAllRow && anyEntry)
        throw StatError(StatError::Kind::Combination,
                        QStringLiteral("Nie można wybrać jednocześnie pozycji ogólnej (z "
                                       "gwiazdką) i pojedynczych pozycji."));
    return unknown;
}

} // namespace stats
