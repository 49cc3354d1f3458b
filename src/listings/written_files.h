#pragma once

#include "data/program.h"
#include "platform/core/safe_file.h"

#include <vector>

namespace listings {

// The folders ridarud and ridarud-cli write under names of their own, with those names: the
// working copy in the data folder, the program's tables, the plain sheet and the form letter
// in the program folder, the sheet and the document in the output folder. What a write cut
// short left there is cleared at start.
std::vector<core::WrittenFolder> writtenFolders(const data::Program& program);

} // namespace listings
