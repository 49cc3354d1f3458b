#pragma once

#include "platform/ui/dialogs.h"

#include <deque>
#include <vector>

namespace ui {

// The dialogs of a test: every box is recorded with its text, title, icon and buttons, and
// answered from a script. An empty script answers a message with its first button, a prompt
// with its proposed text and a folder picker with a cancel.
class ScriptedDialogs : public Dialogs {
public:
    struct Event {
        enum class Kind { Message, Prompt, Folder, Status, ClearStatus } kind;
        Message message;
        Prompt prompt;
        FolderRequest folder;
        QString status;
    };

    // Answers for the next boxes, used in order. A scripted answer that the box does not
    // offer is a fault of the test and throws std::logic_error when the box comes.
    void answerNext(Answer answer) { answers_.push_back(answer); }
    void answerPromptNext(const std::optional<QString>& text) {
        promptAnswers_.push_back({text.has_value(), text.value_or(QString())});
    }
    void answerFolderNext(const std::optional<QString>& folder) {
        folderAnswers_.push_back({folder.has_value(), folder.value_or(QString())});
    }

    Answer message(const Message& message) override;
    std::optional<QString> prompt(const Prompt& prompt) override;
    std::optional<QString> chooseFolder(const FolderRequest& request) override;
    void showStatus(const QString& text) override;
    void clearStatus() override;

    const std::vector<Event>& events() const { return events_; }
    std::vector<Message> messages() const;
    std::vector<Prompt> prompts() const;
    // The status window's text while it is shown, or nothing.
    const std::optional<QString>& status() const { return status_; }
    // Scripted answers not used yet.
    size_t pendingAnswers() const {
        return answers_.size() + promptAnswers_.size() + folderAnswers_.size();
    }
    void clear();

private:
    std::vector<Event> events_;
    std::deque<Answer> answers_;
    struct Scripted {
        bool given = false; // false: the box is cancelled
        QString text;
    };
    static std::optional<QString> take(std::deque<Scripted>& queue);

    std::deque<Scripted> promptAnswers_;
    std::deque<Scripted> folderAnswers_;
    std::optional<QString> status_;
};

} // namespace ui
