#pragma once

#include "classes/znizki.h"
#include "platform/table/work_table.h"

#include <QString>
#include <vector>

namespace demo {

// The host's tables over a copy of an agency's data folder: the clients with the fields the
// client panels edit, the postcode table, one policy before and after a top-up, its
// discounts and co-owners.
struct DemoAgency {
    table::WorkTable kl, kodypocz, pol, polr, znzw, wsp;
    std::vector<classes::Discount> discounts;
    QString policyCaption; // the policy shown, for the host's grid
};

// Copies the tables of `dataFolder` into `scratch` (the demonstration never touches the data
// folder itself) and reads the copy. Throws UserError when a table cannot be read.
void copyAgency(const QString& dataFolder, const QString& scratch);
DemoAgency loadAgency(const QString& scratch);

} // namespace demo
