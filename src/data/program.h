#pragma once

#include "platform/table/code_page.h"
#include "platform/table/environment.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

namespace data {

// Program-wide values, created at start-up and passed down to every window and routine.
struct Program {
    QString mypath; // program folder, ends with a separator
    QString xdane;  // data folder, trimmed
    // The data folder's code-page setting: every agency table's text is read in it, whatever
    // the tables' marks say. None: each table by its mark.
    std::optional<table::CodePage> stronaKodowa;
    std::shared_ptr<const table::Environment> environment =
        std::make_shared<const table::Environment>();
    // The criteria window of `wykresy` while it is open (the chart window returns to it).
    QPointer<QObject> taforma;
    // The mail merge's choice of main document: 1 the existing document docnaz, 0 a new one.
    int docwyb = 0;
    QString docnaz;
};

} // namespace data
