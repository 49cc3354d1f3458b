#pragma once

#include "platform/table/dbf_reader.h"
#include "platform/table/work_table.h"
#include "stats/collection_rows.h"
#include "stats/instalment_sums.h"

#include <QDate>

namespace stats {

// The collection correction `nowe`: lowers each row's ink0 by the kwzap of its policy's
// instalments (same tu + rodz + ser + pol + rek) dated outside from..to (an empty date counts
// as outside), summed in the instalment table's file order.
//
// With `instalments`, the same pass over the instalment table gathers them as well: every
// instalment dated inside from..to is offered to them (their condition dates them inside the
// same bounds), so the table is read once for both.
void nowe(table::WorkTable& period, const table::DbfReader& rata, const QDate& from,
          const QDate& to, InstalmentSums* instalments = nullptr);
// The same over rows gathered from the policy table's records.
void nowe(CollectionRows& rows, const table::DbfReader& rata, const QDate& from, const QDate& to,
          InstalmentSums* instalments = nullptr);

} // namespace stats
