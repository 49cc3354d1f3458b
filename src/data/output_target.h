#pragma once

#include "data/program.h"

#include <QString>

namespace data {

// Refuses an output file that is, or resolves through links into, a table, memo or index
// file of the data folder `xdane` (letter case ignored): the programs read the agency's
// tables and must never write one. Throws UserError with a Polish message naming the file.
void checkNotAgencyTable(const QString& target, const QString& xdane);

// The same for the program's own tables in its folder `mypath` (sciezka, the templates, the
// field dictionaries): an output written over one would stop the programs from starting.
void checkNotProgramTable(const QString& target, const QString& mypath);

// Every check an output file of either program passes before anything is computed for it: a
// regular file or a new name (never a link, a FIFO, a device or a folder), neither an agency
// table nor a program table. Throws UserError naming the file.
void checkOutputTarget(const QString& target, const Program& program);

} // namespace data
