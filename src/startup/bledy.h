#pragma once

#include <QString>

namespace startup {

// The text of the error report box of `wykresy`: five lines separated by a carriage return,
// the last one ending with a tab. mess1 (the source text of the failing step) is accepted and
// not shown.
QString bledyText(int merror, const QString& mess, const QString& mess1, const QString& mprog,
                  int mlineno);

inline const QString kBledyTitle = QStringLiteral("Błąd");

} // namespace startup
