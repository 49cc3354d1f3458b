/*
 * Catches standard exceptions at the point where Qt delivers an event, shows them through the
 * dialogs when set, and reports the event as unhandled.
 */
#include "platform/ui/widgets/guarded_application.h"

#include "platform/core/system_error.h"

namespace ui {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) { // UserError's own message, any other in Polish
        if (dialogs_)
            dialogs_->message(
                {core::exceptionText(e), QStringLiteral("Błąd"), Icon::Stop, Buttons::Ok});
    }
    return false;
}

} // namespace ui
