#pragma once

#include "platform/table/condition.h"
#include "stats/selection_lists.h"
#include "stats/stat_request.h"

namespace stats {

// The per-dimension texts: code filters `xtul`, `xrodz`, `xid`, dictionary filters `qtu`,
// `qrodz`, `qid` and captions `ytul`, `yrodz`, `yid`, from the ticked rows of the lists in
// name order; also the codes behind them.
void slowniczki(StatRequest& request, const SelectionLists& lists);

// slowniczki, then `szlul` (the restricting dimensions' filters joined) and `lul` (with the
// date clause of the period named by `xokr`).
void slowniki(StatRequest& request, const SelectionLists& lists);

// A dimension restricts the rows when codes were ticked and none of them is an all-row's (holds
// an asterisk). A dimension with nothing ticked restricts nothing.
bool restricts(const QStringList& codes);

// The rows `szlul` describes: each restricting dimension's field begins with one of its codes.
table::Condition szlulCondition(const StatRequest& request);

// The rows `lul` describes: szlulCondition and `sdata` within the period named by `xokr`
// (yod..ydo for 0, xpo1..xpo2 for 1), both bounds included.
table::Condition lulCondition(const StatRequest& request);

} // namespace stats
