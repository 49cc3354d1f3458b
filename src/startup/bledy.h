#pragma once

#include "platform/ui/dialogs.h"

#include <QString>
#include <functional>
#include <source_location>

namespace startup {

// The text of the error report box of `wykresy`: five lines separated by a carriage return,
// the last one ending with a tab. mess1 (the source text of the failing step) is accepted and
// not shown.
QString bledyText(int merror, const QString& mess, const QString& mess1, const QString& mprog,
                  int mlineno);

inline const QString kBledyTitle = QStringLiteral("Błąd");

// The error report's box: stop icon, one OK button, title "Błąd".
ui::Message bledyMessage(int merror, const QString& mess, const QString& mprog, int mlineno);

// The fault number the error report shows for a fault that is no UserError.
inline constexpr int kUnexpectedFault = 1;

// Runs one handler of a window. A UserError shows its message (stop icon, "Błąd"); any other
// fault the error report, naming `routine` and the line the handler was run from. Returns
// true when the handler ran to its end.
bool reportFaults(ui::Dialogs& dialogs, const QString& routine,
                  const std::function<void()>& handler,
                  std::source_location where = std::source_location::current());
// The same naming the line given; 0 where there is no line to name.
bool reportFaults(ui::Dialogs& dialogs, const QString& routine,
                  const std::function<void()>& handler, int line);

} // namespace startup
