#pragma once

#include "platform/table/collation.h"
#include "platform/table/condition.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/work_table.h"
#include "stats/agency_sources.h"
#include "stats/collection_correction.h"
#include "stats/group_sums.h"
#include "stats/stat_request.h"

#include <QDate>
#include <memory>
#include <optional>

namespace stats {

// The dictionary a grouping takes its groups from, and the fields that tie a period row to a
// group.
struct GroupSource {
    const table::DbfReader* dictionary;
    QString nameField;        // rodzaje, nazwa, nazwa1
    QString codeField;        // rodz, agent, tu (in pol and rata)
    int codeLength;           // 6, 2, 3
    const QStringList* codes; // the request's ticked codes of that dimension
};
GroupSource groupSourceOf(const StatRequest& request, const AgencySources& sources);

// The group list `xx`: the grouping dictionary's rows named by the ticked codes of its own
// dimension, or, when that dimension restricts nothing, every row without an asterisk; ordered
// by the name field under Polish collation.
table::WorkTable groupList(const StatRequest& request, const AgencySources& sources,
                           std::shared_ptr<const table::Collation> collation);

// The fields of `pol` a period table carries for a request, in the table's field order: only
// the ones its figures read, the grouping's code, rodz for the split, sdata month by month, the
// premium and, for the collection measures, ink0 and the policy key the correction looks
// instalments up by. A field no figure reads is neither decoded nor held.
QStringList periodFields(const table::DbfReader& pol, const StatRequest& request);

// The policy merge: the rows of `pol` that satisfy `where`, one per policy (company code,
// series and number), the first in file order standing for it. Columns ser, pol, tu, agent,
// rodz, and sdata when withDate.
table::WorkTable policyMerge(const table::DbfReader& pol, const table::Condition& where,
                             bool withDate, const QString& name,
                             std::shared_ptr<const table::Collation> collation);

// The fields of `rata` its instalments are summed by as collection rows: those it shares with
// the period table that the figures read (codes, the date when broken down by months, and a
// premium field if the instalment table has one), and kwzap, their collection.
QStringList instalmentColumns(const table::DbfReader& rata,
                              const std::vector<table::Column>& period, bool byMonth);

// A period's rows: the period table and, for the collection measures, the period's
// instalments as collection rows, counted as rows of the period table whose ink0 is their
// kwzap: copying them over would change no figure. The instalments are summed per combination
// of the fields the figures read (see InstalmentSums), which gives the same figures as a row
// per instalment.
struct PeriodRows {
    table::WorkTable table;       // pol2 or pol3
    table::WorkTable instalments; // rata2; no rows for the premium and policy measures
    // The premium and policy measures' rows left in `pol` (see PolicyRows) and summed from
    // its records: `table` then has no rows. The reader must outlive the sums.
    std::optional<SumSource> inFile;
    // The collection measures' rows taken from `pol`'s records (see CollectionRows) and
    // corrected there: `table` then has no rows.
    std::optional<CollectionRows> collected;
};

// How the period's rows reach the sums: copied into the period table, or left in the file and
// read where they are summed (premium and policies, nothing correcting them first), or for the
// collection measures taken from the file in flat blocks that the correction and the sums read:
// a work table of up to every policy row is not made to be read once.
enum class PolicyRows { Copied, ReadWhereSummed };

// A period's rows as the request's measure needs them: pol2 for `xokr` 0 (yod..ydo), pol3 for
// `xokr` 1 (xpo1..xpo2), the instalments by month for a breakdown by months. Sets
// `xnazbazw` for the measures that correct collections.
PeriodRows periodRows(StatRequest& request, const AgencySources& sources,
                      std::shared_ptr<const table::Collation> collation,
                      PolicyRows policy = PolicyRows::Copied);
// The same from given handles of `pol` and `rata`.
PeriodRows periodRows(StatRequest& request, const table::DbfReader& pol,
                      const table::DbfReader& rata,
                      std::shared_ptr<const table::Collation> collation,
                      PolicyRows policy = PolicyRows::Copied);

} // namespace stats
