#pragma once

#include "listings/dane_ex.h"
#include "listings/query/listing_query.h"
#include "platform/table/work_table.h"

#include <QString>
#include <QStringList>
#include <vector>

// The steps of a listing run that the run calls in order; each reads and writes only what it
// is given.
namespace listings {

// `rtyt`: the title trimmed, the first letter of every word capital and the others small; a
// single blank when empty.
QString properCase(const QString& title);

// The check of the logical operators: -1 when they are in order (the last criterion's
// operator is then made blank), or the first criterion other than the last without AND or OR.
int checkOperators(table::WorkTable& wybor);

// `szkielet`: opis (20), pole (8), baza (10), typ_pola (2) of the dane_ex row of each chosen
// item, items without one skipped. `xzk` becomes 1 when an item stands for the green card.
table::WorkTable buildSzkielet(const QStringList& chosen, const DaneEx& daneEx, int& xzk);

// The listing's columns from `sprawdz`: the agent's name for an "Agent..." entry, the two parts
// of the green-card number for a "Zielona Karta..." entry, else the entry's own column.
// `greenCards` receives the position of each green card's first part.
std::vector<QueryColumn> columnList(const table::WorkTable& sprawdz, std::vector<int>& greenCards);

// The criteria of `wybor` ready for the query. Throws ListingRefusal naming the criterion for
// one without a sign, one whose field is not in the field list, of a type other than text,
// number or date, or whose value does not read as a number or a date.
std::vector<Criterion> criteriaOf(const table::WorkTable& wybor);

// Joins each green card's two parts into the first (trimmed, cut to its width) and removes
// the second column.
void joinGreenCards(table::WorkTable& result, const std::vector<int>& greenCards);

// Sorts the result by the sort list: a key of the entries' columns (text as stored, dates
// YYYYMMDD, numbers right-aligned in `dl` with `dec` decimals), tag `sortek`, Polish
// collation, equal keys in the query's order. Entries whose field is not chosen, or of other
// types, give no part. Returns `sorcik`, the key's expression (empty: the query's order stays).
QString sortResult(table::WorkTable& result, const table::WorkTable& sprawdz,
                   const table::WorkTable& sprawdz2);

// Whether sortResult would reorder a result of `columns` columns (any entry gives a part).
bool sortsResult(const table::WorkTable& sprawdz, const table::WorkTable& sprawdz2, int columns);

// A fresh name for a result table.
QString freshTableName();

} // namespace listings
