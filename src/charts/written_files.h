#pragma once

#include "data/program.h"
#include "platform/core/safe_file.h"

#include <vector>

namespace charts {

// The folders wykresy writes under names of its own, with those names: the HTML report, the
// Word document and the workbooks in the output folder, sciezka in the program folder. What
// a write cut short left there is cleared at start.
std::vector<core::WrittenFolder> writtenFolders(const data::Program& program);

} // namespace charts
