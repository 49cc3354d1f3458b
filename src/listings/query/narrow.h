#pragma once

// Before anything is copied, the tables joined without unmatched rows narrow the others: a
// policy is listed only with a match in each such table and such an agent, and a client only
// with such a policy.

#include "listings/key_set.h"
#include "listings/query/resolve.h"
#include "listings/query/row_reader.h"

#include <optional>
#include <vector>

namespace listings::querying {

struct Narrowing {
    std::optional<KeySet> requiredPolicies; // policies with a match in every narrowing table
    std::optional<KeySet> requiredAgents;   // agent codes that pass the agents' filters
    std::optional<KeySet> policyHolders;    // clients with a policy that fits
    std::vector<unsigned char> policyFit;   // by the policies' record, when judged here
};

// Each narrowing pass reads the table's own filters only.
Narrowing narrow(const Plan& plan);

// Whether a policy passes its filters and has the matches the narrowing asks of it.
bool policyFits(const Plan& plan, const Narrowing& narrowing, RowReader& row, const char* record);

} // namespace listings::querying
