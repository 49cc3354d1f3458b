#pragma once

#include "data/program.h"
#include "platform/core/safe_file.h"

#include <vector>

namespace listings {

// The folders ridarud and ridarud-cli write: the working copy in the data folder, the
// program's tables in the program folder, the merge's rows in the temporary folder, and the
// kept files' folder of the sheets, documents, letters and printouts. What a write cut short
// left there is cleared at start.
std::vector<core::WrittenFolder> writtenFolders(const data::Program& program);

} // namespace listings
