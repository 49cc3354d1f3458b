#pragma once

#include "platform/table/collation.h"
#include "platform/table/work_table.h"
#include "stats/agency_sources.h"
#include "stats/selection_lists.h"
#include "stats/stat_request.h"

#include <QDate>
#include <memory>

namespace stats {

// The criteria window's choices when "Twórz wykresy" is pressed; option groups by the
// position of the chosen option, from 1.
struct PressInput {
    int grupowanie = 1;   // 1 "w robiciu na Rodzaje ubezp.", 2 "... Agentów", 3 "... Firmy ubezp."
    int miara = 1;        // 1 "Przypis", 2 "Ilość polis", 3 "Przypis i Inkaso", 4 "Inkaso"
    bool portfel = false; // "Struktura sprzedaży "
    bool miesiace = false;   // "Szczegółowo w rozbiciu na miesiące"
    bool porownanie = false; // "Okresy do porównania"
    QDate xod1, xdo1;        // the first (or only) period
    QDate po1, po2;          // the second period
};

// The captions of the measure options, trimmed, by position from 1.
QString measureCaption(int miara);

// A fresh request filled from the window's choices, before the lists are read: the split,
// the period mode and second period, the breakdown, the measure and its caption, `yax`.
StatRequest newRequest(const PressInput& input);

struct RunResult {
    table::WorkTable xx;
    table::WorkTable sales;
    bool boxesReset = false; // a dimension with an empty box was reset to its all-rows
};

// Runs a request as the press does once the request is filled: resets every dimension with
// nothing ticked to its all-rows, builds the filter texts, checks the dates, makes the group
// list and the period tables, and computes `sales` for the request's mode. Throws StatError
// (missing dates, a month range that gives no column or too many, options that never come
// together) and table::TableError (an agency table that cannot be read).
RunResult runRequest(StatRequest& request, const PressInput& input, SelectionLists& lists,
                     const AgencySources& sources,
                     std::shared_ptr<const table::Collation> collation);

// The whole press: newRequest, then runRequest.
struct PressResult {
    StatRequest request;
    table::WorkTable xx;
    table::WorkTable sales;
    bool boxesReset = false;
};
PressResult press(const PressInput& input, SelectionLists& lists, const AgencySources& sources,
                  std::shared_ptr<const table::Collation> collation);

inline const QString kProszeWprowadzicDaty = QStringLiteral("Proszę wprowadzić daty\t");

} // namespace stats
