#include "charts/chart_session.h"

#include "platform/core/user_error.h"
#include "startup/bledy.h"

#include <exception>

namespace charts {

namespace {

// The fault number the error report shows for a fault that is not a UserError.
constexpr int kUnexpectedFault = 1;

} // namespace

void ChartSession::guarded(const QString& routine, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const UserError& e) {
        dialogs.message({e.message(), startup::kBledyTitle, ui::Icon::Stop, ui::Buttons::Ok});
    } catch (const std::exception& e) {
        dialogs.message(
            {startup::bledyText(kUnexpectedFault, QString::fromLocal8Bit(e.what()), {}, routine, 0),
             startup::kBledyTitle, ui::Icon::Stop, ui::Buttons::Ok});
    }
}

} // namespace charts
