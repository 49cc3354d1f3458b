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

// Writes the working copy `yy` into the folder (replacing the file of that name, through a
// temporary file renamed over it): the result's rows in its current order, its columns
// renamed. A `yy.dbf` of any letter case that is a link, a FIFO or a folder is refused, and so
// is a result beyond the 255 fields a table can hold. Returns the file's path. Throws
// table::TableError when it cannot be written.
QString makeWorkingCopy(const table::WorkTable& result, const QStringList& names,
                        const QString& folder);

} // namespace listings
