#include "platform/ui/widgets/prompt_box.h"

#include "platform/ui/widgets/message_box.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace ui {

namespace {

constexpr int kPromptMinimumWidth = 340;
constexpr int kTitleBarButtons = 140; // the window icon and the close button beside the caption
constexpr int kBoxMargins = 20;       // the line's margins around the text
constexpr int kWidestLine = 720;      // a longer answer scrolls in its line

} // namespace

std::unique_ptr<QInputDialog> buildPromptBox(const Prompt& prompt, QWidget* parent) {
    auto box = std::make_unique<QInputDialog>(parent);
    box->setInputMode(QInputDialog::TextInput);
    box->setWindowTitle(prompt.title);
    box->setLabelText(displayText(prompt.prompt));
    box->setTextValue(prompt.proposed);
    box->setOkButtonText(buttonCaption(Answer::Ok));
    box->setCancelButtonText(buttonCaption(Answer::Cancel));
    // Wide enough for the caption in the title bar (beside its buttons) and for the proposed
    // answer: Qt sizes the box by its line, which alone is too narrow for either. The box's
    // layout sets its minimum size, so the width goes on the line.
    const QFontMetrics metrics(box->font());
    if (auto* line = box->findChild<QLineEdit*>())
        line->setMinimumWidth(std::max(
            {kPromptMinimumWidth, metrics.horizontalAdvance(prompt.title) + kTitleBarButtons,
             std::min(metrics.horizontalAdvance(prompt.proposed) + kBoxMargins, kWidestLine)}));
    return box;
}

} // namespace ui
