#pragma once

#include "platform/ui/dialogs.h"

#include <QApplication>

namespace ui {

// The application of a window program in which no fault ends the program: a fault that
// reaches the event loop is one box (stop icon, "Błąd") with its Polish message, a fault that
// is no UserError told in Polish too, and the program goes on with the next event.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    void setDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    Dialogs* dialogs_ = nullptr;
};

} // namespace ui
