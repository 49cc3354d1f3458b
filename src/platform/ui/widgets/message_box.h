#pragma once

#include "platform/ui/dialogs.h"

#include <QMessageBox>
#include <memory>

namespace ui {

// The text of a box as it is shown: line breaks of either kind become line feeds and the tabs
// that end lines (most of the programs' texts end with one) are dropped, so no gap or box
// glyph shows after the last word.
QString displayText(const QString& text);

// A message box for the message: its icon, title and the buttons of its set in order with
// Polish captions, the message's default button highlighted and pressed by Enter (none when
// it names none). Cancel (or the single OK) answers Escape and
// the close box; a set without either can only be answered by its buttons.
std::unique_ptr<QMessageBox> buildMessageBox(const Message& message, QWidget* parent);

// The answer of the button the user pressed in a box made by buildMessageBox.
Answer answerOf(const QMessageBox& box, Buttons buttons);

// The Polish caption of an answer's button.
QString buttonCaption(Answer answer);

} // namespace ui
