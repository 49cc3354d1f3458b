/*
 * Turns a message request into a modal QMessageBox and the user's click back into a ui::Answer.
 * The two mapping functions choose the Qt icon and the standard buttons, while message() pairs
 * each button it adds with the answer it stands for and looks the click up in that list, so no
 * mapping from Qt's enum back is needed.
 */
#include "tools/panel-demo/demo_dialogs.h"

#include <QMessageBox>
#include <QPushButton>

namespace demo {

namespace {

QMessageBox::Icon iconOf(ui::Icon icon) {
    switch (icon) {
    case ui::Icon::Information:
        return QMessageBox::Information;
    case ui::Icon::Question:
        return QMessageBox::Question;
    case ui::Icon::Exclamation:
        return QMessageBox::Warning;
    case ui::Icon::Stop:
        return QMessageBox::Critical;
    case ui::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton buttonOf(ui::Answer answer) {
    switch (answer) {
    case ui::Answer::Ok:
        return QMessageBox::Ok;
    case ui::Answer::Cancel:
        return QMessageBox::Cancel;
    case ui::Answer::Abort:
        return QMessageBox::Abort;
    case ui::Answer::Retry:
        return QMessageBox::Retry;
    case ui::Answer::Ignore:
        return QMessageBox::Ignore;
    case ui::Answer::Yes:
        return QMessageBox::Yes;
    case ui::Answer::No:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

} // namespace

ui::Answer DemoDialogs::message(const ui::Message& message) {
    // Trimming drops padding at either end, such as the tab after "panel.\t" in the demo window's
    // own messages.
    QMessageBox box(iconOf(message.icon), message.title, message.text.trimmed(),
                    QMessageBox::NoButton, parent_);
    std::vector<std::pair<QAbstractButton*, ui::Answer>> buttons;
    for (int i = 0; i < ui::buttonCount(message.buttons); ++i) {
        const ui::Answer a = ui::button(message.buttons, i);
        buttons.emplace_back(static_cast<QAbstractButton*>(box.addButton(buttonOf(a))), a);
    }
    box.exec();
    for (const auto& [button, answer] : buttons) {
        if (box.clickedButton() == button)
            return answer;
    }
    // Reached when the box closes without one of the added buttons counting as clicked; the
    // default for that button set then answers.
    return ui::defaultAnswer(message.buttons);
}

} // namespace demo
