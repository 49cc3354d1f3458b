#include "platform/ui/scripted_dialogs.h"

#include <stdexcept>

namespace ui {

Answer ScriptedDialogs::message(const Message& message) {
    events_.push_back({Event::Kind::Message, message, {}, {}, {}});
    if (answers_.empty())
        return defaultAnswer(message.buttons);
    Answer a = answers_.front();
    answers_.pop_front();
    if (a == Answer::TimedOut ? message.timeoutMs <= 0 : !offers(message.buttons, a))
        throw std::logic_error(std::string("scripted answer '") + name(a) +
                               "' is not offered by the box '" + message.text.toStdString() +
                               "' (" + name(message.buttons) + ")");
    return a;
}

std::optional<QString> ScriptedDialogs::prompt(const Prompt& prompt) {
    events_.push_back({Event::Kind::Prompt, {}, prompt, {}, {}});
    if (promptAnswers_.empty())
        return prompt.proposed;
    return take(promptAnswers_);
}

std::optional<QString> ScriptedDialogs::chooseFolder(const FolderRequest& request) {
    events_.push_back({Event::Kind::Folder, {}, {}, request, {}});
    if (folderAnswers_.empty())
        return std::nullopt;
    return take(folderAnswers_);
}

std::optional<QString> ScriptedDialogs::take(std::deque<Scripted>& queue) {
    Scripted s = queue.front();
    queue.pop_front();
    if (!s.given)
        return std::nullopt;
    return s.text;
}

void ScriptedDialogs::showStatus(const QString& text) {
    events_.push_back({Event::Kind::Status, {}, {}, {}, text});
    status_ = text;
}

void ScriptedDialogs::clearStatus() {
    events_.push_back({Event::Kind::ClearStatus, {}, {}, {}, {}});
    status_.reset();
}

std::vector<Message> ScriptedDialogs::messages() const {
    std::vector<Message> out;
    for (const auto& e : events_) {
        if (e.kind == Event::Kind::Message)
            out.push_back(e.message);
    }
    return out;
}

std::vector<Prompt> ScriptedDialogs::prompts() const {
    std::vector<Prompt> out;
    for (const auto& e : events_) {
        if (e.kind == Event::Kind::Prompt)
            out.push_back(e.prompt);
    }
    return out;
}

void ScriptedDialogs::clear() {
    events_.clear();
    answers_.clear();
    promptAnswers_.clear();
    folderAnswers_.clear();
    status_.reset();
}

} // namespace ui
