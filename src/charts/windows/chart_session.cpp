#include "charts/windows/chart_session.h"

#include "startup/bledy.h"

namespace charts {

// The chart window names no line in its error report.
void ChartSession::guarded(const QString& routine, const std::function<void()>& handler) {
    startup::reportFaults(dialogs, routine, handler, 0);
}

} // namespace charts
