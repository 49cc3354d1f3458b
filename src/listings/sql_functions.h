#pragma once

#include "listings/sqlite_db.h"
#include "platform/table/collation.h"

namespace listings {

// Registers the comparison functions of the listing condition:
//   lst_text(column, sign, value), lst_number(column, sign, value), lst_date(column, sign, value)
// with the sign bound as its position among the six signs and the value bound as text, number
// or "YYYYMMDD" text. They give 1 or 0 (never NULL) and compare as `satisfies` does; text
// orders under the Polish collation, which must outlive the database.
void registerListingFunctions(const SqlDatabase& db, const table::Collation& collation);

} // namespace listings
