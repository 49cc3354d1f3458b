#pragma once

class QCoreApplication;

namespace ui {

// Loads Qt's own Polish texts (the buttons and labels of the file, colour and printer
// dialogs) into the application. False when they are not installed; the dialogs then speak
// English.
bool installPolishQtTexts(QCoreApplication& app);

} // namespace ui
