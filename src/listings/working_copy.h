#pragma once

#include "platform/table/work_table.h"

#include <QString>
#include <QStringList>

namespace listings {

inline const QString kWorkingCopy = QStringLiteral("yy");

// The column names of the working copy: each description with its blanks removed. A name the
// table file cannot hold is made one: letters without their accents, nothing but letters,
// digits and '_', beginning with a letter, at most 10 characters, and unique (without regard
// to case) by a number at its end.
QStringList workingCopyNames(const QStringList& descriptions);

// The trimmed descriptions of the chosen fields, one per result column.
QStringList descriptionsOf(const table::WorkTable& sprawdz);

// Writes the working copy `yy` into the folder (replacing the file of that name): the result's
// rows in its current order, its columns renamed. Returns the file's path. Throws
// table::TableError when it cannot be written.
QString makeWorkingCopy(const table::WorkTable& result, const QStringList& names,
                        const QString& folder);

} // namespace listings
