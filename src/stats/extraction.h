#pragma once

#include "platform/table/collation.h"
#include "platform/table/condition.h"
#include "platform/table/dbf_index.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/work_table.h"
#include "stats/agency_sources.h"
#include "stats/stat_request.h"

#include <QDate>
#include <memory>
#include <optional>

namespace stats {

// The dictionary a grouping (`jaki1`) takes its groups from, and the fields that tie a period
// row to a group.
struct Grouping {
    const table::DbfReader* dictionary;
    QString nameField;        // rodzaje, nazwa, nazwa1
    QString codeField;        // rodz, agent, tu (in pol and rata)
    int codeLength;           // 6, 2, 3
    const QStringList* codes; // the request's ticked codes of that dimension
};
Grouping groupingOf(const StatRequest& request, const AgencySources& sources);

// The group list `xx`: the grouping dictionary's rows named by the ticked codes of its own
// dimension, or, when that dimension restricts nothing, every row without an asterisk; ordered
// by the name field under Polish collation.
table::WorkTable groupList(const StatRequest& request, const AgencySources& sources,
                           std::shared_ptr<const table::Collation> collation);

// The instalment index on the policy key tu + rodz + ser + pol + rek, built the first time a
// request needs it and kept for the rest of that request.
class RataIndex {
public:
    explicit RataIndex(const table::DbfReader& rata) : rata_(&rata) {}
    const table::DbfIndex& get();

private:
    const table::DbfReader* rata_;
    std::unique_ptr<table::DbfIndex> index_;
};

// Fields of `pol` the premium and collection measures read. The period tables carry only these
// (in the table's field order): the figures need no other field, and the instalments appended
// fill no other field those figures read.
QStringList periodFields(const table::DbfReader& pol);

// The policy merge: the rows of `pol` that satisfy `where`, one per policy (company code,
// series and number), the first in file order standing for it. Columns ser, pol, tu, agent,
// rodz, and sdata when withDate.
table::WorkTable policyMerge(const table::DbfReader& pol, const table::Condition& where,
                             bool withDate, const QString& name,
                             std::shared_ptr<const table::Collation> collation);

// The collection correction `nowe`: lowers each row's ink0 by the kwzap of its policy's
// instalments dated outside from..to (an empty date counts as outside).
void nowe(table::WorkTable& period, const table::DbfIndex& rata, const QDate& from,
          const QDate& to);

// Appends the instalments that satisfy `where` as collection rows: each copies the fields the
// period table shares with the instalment table, and its ink0 is the instalment's kwzap.
void appendInstalments(table::WorkTable& period, const table::DbfReader& rata,
                       const table::Condition& where,
                       std::shared_ptr<const table::Collation> collation);

// A period's table as the request's measure needs it: pol2 for `xokr` 0 (yod..ydo), pol3 for
// `xokr` 1 (xpo1..xpo2). Sets `xnazbazw` for the measures that correct collections.
table::WorkTable periodRows(StatRequest& request, const AgencySources& sources, RataIndex& rata,
                            std::shared_ptr<const table::Collation> collation);

} // namespace stats
