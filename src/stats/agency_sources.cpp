/*
 * Opens the agency tables from one folder, all with the same code-page setting.
 */
#include "stats/agency_sources.h"

#include "data/agency_tables.h"

namespace stats {

AgencySources AgencySources::open(const QString& xdane,
                                  const std::optional<table::CodePage>& page) {
    // The values fill the struct by position and share one type, so a swapped pair would still
    // compile.
    return AgencySources{
        data::openAgencyTable(xdane, data::kTub, page),
        data::openAgencyTable(xdane, data::kRodz, page),
        data::openAgencyTable(xdane, data::kAgen, page),
        data::openAgencyTable(xdane, data::kPol, page),
        data::openAgencyTable(xdane, data::kRata, page),
    };
}

} // namespace stats
