#pragma once

#include "data/program.h"
#include "platform/core/safe_file.h"

#include <vector>

namespace charts {

// The folders wykresy writes: the kept files' folder (the report, the documents, the
// workbooks, the pictures and printouts proposed there), the temporary folder (the report's
// picture), sciezka in the program folder. What a write cut short left there is cleared at
// start.
std::vector<core::WrittenFolder> writtenFolders(const data::Program& program);

} // namespace charts
