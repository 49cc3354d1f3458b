#pragma once

#include <QString>
#include <QStringList>

namespace listings {

// The lines of a template memo. A carriage return, a line feed or both end a line; the empty
// piece after the last line end is no line, an empty line between two ends is one, and an
// empty memo has none.
QStringList memoLines(const QString& memo);

// The memo of lines: each trimmed and followed by a carriage return.
QString memoText(const QStringList& lines);

} // namespace listings
