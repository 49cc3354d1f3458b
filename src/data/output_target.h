#pragma once

#include <QString>

namespace data {

// Refuses an output file that is, or resolves through links into, a table, memo or index
// file of the data folder `xdane` (letter case ignored): the programs read the agency's
// tables and must never write one. Throws UserError with a Polish message naming the file.
void checkNotAgencyTable(const QString& target, const QString& xdane);

} // namespace data
