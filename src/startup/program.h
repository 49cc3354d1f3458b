#pragma once

#include "platform/table/environment.h"

#include <QString>
#include <memory>

namespace startup {

// Program-wide values, created at start-up and passed down to every window and routine.
struct Program {
    QString mypath; // program folder, ends with a separator
    QString xdane;  // data folder, trimmed
    std::shared_ptr<const table::Environment> environment =
        std::make_shared<const table::Environment>();
};

} // namespace startup
