/*
 * Opens the tables in the order of the struct's members; if one throws, the readers already built
 * are destroyed.
 */
#include "stats/agency_sources.h"

#include "data/agency_tables.h"

namespace stats {

AgencySources AgencySources::open(const QString& xdane) {
    return AgencySources{
        data::openAgencyTable(xdane, data::kTub),  data::openAgencyTable(xdane, data::kRodz),
        data::openAgencyTable(xdane, data::kAgen), data::openAgencyTable(xdane, data::kPol),
        data::openAgencyTable(xdane, data::kRata),
    };
}

} // namespace stats
