#pragma once

#include "platform/table/collation.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/work_table.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace stats {

// The three selection lists of the criteria window: a writable copy of a dictionary's name
// field with the flag `wyb`, ordered by its tag (the name under Polish collation).
struct SelectionLists {
    table::WorkTable firmusie; // nazwa1, wyb; tag firm
    table::WorkTable agusie;   // nazwa, wyb; tag agu
    table::WorkTable rusie;    // rodzaje, wyb; tag rus
};

inline const QString kWyb = QStringLiteral("wyb");

// Lists made from the dictionaries with nothing ticked: every company, every agent whose name
// does not begin with "**", every kind.
SelectionLists makeSelectionLists(const table::DbfReader& tub, const table::DbfReader& rodz,
                                  const table::DbfReader& agen,
                                  std::shared_ptr<const table::Collation> collation);

// A click on a row of the picker. An all-row (its name holds an asterisk) unticks everything
// when it was ticked, and otherwise is ticked alone among the real entries; a real entry flips
// and unticks every all-row. The current row stays.
void toggleRow(table::WorkTable& list, int row);

// Which rows a reset ticks: names beginning with " *" (companies and agents, and the kinds when
// the window opens), or every name holding an asterisk (the kinds' later resets).
enum class AllRows { BeginsWithBlankAsterisk, ContainsAsterisk };

// Removes the filter, unticks every row, ticks the all-rows and goes to the first row.
void resetToAllRow(table::WorkTable& list, AllRows rows);

// The texts of the criteria window's three boxes.
struct BoxTexts {
    QString edit1; // companies
    QString edit2; // kinds
    QString edit3; // agents
};

// Filters each list to its ticked rows and writes their names, each followed by a carriage
// return (companies and agents as stored, kinds trimmed); the filter stays on.
BoxTexts refreshBoxes(SelectionLists& lists);

// True when no row of the list is ticked (its box is empty).
bool nothingTicked(const table::WorkTable& list);

// Resets every list with nothing ticked to its all-rows (companies and agents: names beginning
// with " *"; kinds: every name holding an asterisk). True when one was reset; the caller then
// refreshes the boxes.
bool resetEmptyDimensions(SelectionLists& lists);

// Ticks, in a list with nothing else ticked, every row whose code (the first codeLength
// characters of the name) is one of `codes`, blanks around either aside. Returns the codes no
// row has. Throws SelectionError when the codes name all-rows together with real entries,
// which the picker never allows.
QStringList tickByCodes(table::WorkTable& list, int codeLength, const QStringList& codes);

} // namespace stats
