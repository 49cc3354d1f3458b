#pragma once

#include "platform/core/job.h"
#include "platform/table/collation.h"
#include "platform/table/work_table.h"
#include "stats/agency_sources.h"
#include "stats/criteria.h"
#include "stats/selection_lists.h"
#include "stats/stat_request.h"

#include <QDate>
#include <memory>
#include <optional>

namespace stats {

// The criteria window's choices when "Twórz wykresy" is pressed.
struct PressInput {
    Grouping grouping = Grouping::Kinds;
    Measure measure = Measure::Premium;
    bool split = false; // "Struktura sprzedaży "
    Breakdown breakdown = Breakdown::Totals;
    Period period = Period::Single;
    QDate xod1, xdo1; // the first (or only) period
    QDate po1, po2;   // the second period
};

struct PressResult {
    StatRequest request;
    table::WorkTable xx;
    table::WorkTable sales;
    bool boxesReset = false; // a dimension with an empty box was reset to its all-rows
};

// A request that has passed every check of the press, its filter texts built: what is left is
// reading the agency tables.
struct CheckedRequest {
    StatRequest request;               // the first period's filter (xokr 0)
    std::optional<StatRequest> second; // a comparison: the second period's filter (xokr 1)
    bool boxesReset = false;
};

// The press up to the reading of the tables, the same for the criteria window and wykresy-cli:
// a fresh request filled from the choices; every dimension with nothing ticked reset to its
// all-rows (the lists stay so whatever follows); the filter texts; then the checks in their
// order: the first period's dates given, its last day not before its first, the combination
// one the window lets through, the months of a breakdown within the columns, and for a
// comparison the second period's dates given and in order. Throws StatError.
CheckedRequest checkRequest(const PressInput& input, SelectionLists& lists);

// The rest of the press over the agency tables as opened: the group list, the period tables
// and `sales` for the request's mode. Throws table::TableError (a table that cannot be read).
// Each part is a stage of `progress`; asked to stop, it throws core::JobCancelled between
// them.
PressResult computeRequest(CheckedRequest checked, const AgencySources& sources,
                           std::shared_ptr<const table::Collation> collation,
                           const core::Progress& progress = {});

// The parts of the press.
inline const QString kGroupsStage = QStringLiteral("Lista grup");
inline const QString kFirstPeriodStage = QStringLiteral("Polisy okresu");
inline const QString kSecondPeriodStage = QStringLiteral("Polisy drugiego okresu");
inline const QString kSalesStage = QStringLiteral("Sumy sprzedaży");

// The whole press: checkRequest, then computeRequest.
PressResult press(const PressInput& input, SelectionLists& lists, const AgencySources& sources,
                  std::shared_ptr<const table::Collation> collation);

inline const QString kProszeWprowadzicDaty = QStringLiteral("Proszę wprowadzić daty\t");

} // namespace stats
