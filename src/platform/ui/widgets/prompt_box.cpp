#include "platform/ui/widgets/prompt_box.h"

#include "platform/ui/widgets/message_box.h"

namespace ui {

std::unique_ptr<QInputDialog> buildPromptBox(const Prompt& prompt, QWidget* parent) {
    auto box = std::make_unique<QInputDialog>(parent);
    box->setInputMode(QInputDialog::TextInput);
    box->setWindowTitle(prompt.title);
    box->setLabelText(displayText(prompt.prompt));
    box->setTextValue(prompt.proposed);
    box->setOkButtonText(buttonCaption(Answer::Ok));
    box->setCancelButtonText(buttonCaption(Answer::Cancel));
    return box;
}

} // namespace ui
