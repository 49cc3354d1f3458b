#pragma once

#include "platform/ui/dialogs.h"

#include <QInputDialog>
#include <memory>

namespace ui {

// The one-line input box: the prompt above a line holding the proposed answer, selected so
// that typing replaces it, and the buttons OK and Anuluj.
std::unique_ptr<QInputDialog> buildPromptBox(const Prompt& prompt, QWidget* parent);

} // namespace ui
