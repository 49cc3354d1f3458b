#pragma once

#include "platform/ui/dialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace ui {

// The dialogs of a test: every box is recorded with its text, title, icon, buttons and default
// button, and answered from a script. An empty script answers a message with its default
// button (its first when it highlights none), a prompt with its proposed text, and a folder
// picker, file, colour or printer dialog with a cancel. A job runs on a thread of its own while
// the event loop turns (when there is an application), every report of its work recorded in
// order, and runs to its end unless the script presses "Anuluj".
class ScriptedDialogs : public Dialogs {
public:
    struct Event {
        enum class Kind {
            Message,
            Prompt,
            Folder,
            SaveFile,
            OpenFile,
            Color,
            Printer,
            Status,
            ClearStatus,
            Progress, // a report of a job's work
            JobEnd,   // a job has ended
        } kind;
        Message message;
        Prompt prompt;
        FolderRequest folder;
        SaveFileRequest saveFile;
        OpenFileRequest openFile;
        quint32 color = 0;      // the colour a colour dialog opened with
        QString title;          // of a colour or printer dialog
        bool landscape = false; // the orientation a printer dialog proposed
        QString file;           // the PDF file a printer dialog proposed
        QString status;
        core::JobReport progress;
        core::Job::Outcome outcome = core::Job::Outcome::Running; // of a JobEnd
    };

    // Answers for the next boxes, used in order; std::nullopt cancels the dialog. A scripted
    // answer that the box does not offer is a fault of the test and throws std::logic_error
    // when the box comes.
    void answerNext(Answer answer) { answers_.push_back(answer); }
    void answerPromptNext(const std::optional<QString>& text) { promptAnswers_.push_back(text); }
    void answerFolderNext(const std::optional<QString>& folder) {
        folderAnswers_.push_back(folder);
    }
    void answerSaveFileNext(const std::optional<SaveFileAnswer>& answer) {
        saveFileAnswers_.push_back(answer);
    }
    void answerOpenFileNext(const std::optional<QString>& path) {
        openFileAnswers_.push_back(path);
    }
    void answerColorNext(const std::optional<quint32>& rgb) { colorAnswers_.push_back(rgb); }
    void answerPrinterNext(const std::optional<PrinterChoice>& choice) {
        printerAnswers_.push_back(choice);
    }
    // "Anuluj" of a progress window, pressed once: in the first job whose work makes a report
    // for which `when` holds, right after that report, so the work stops at its next look.
    // `when` is called on the job's thread, with every report until it holds.
    void pressCancelWhen(std::function<bool(const core::JobReport&)> when) {
        cancelWhen_ = std::move(when);
    }

    Answer message(const Message& message) override;
    std::optional<QString> prompt(const Prompt& prompt) override;
    std::optional<QString> chooseFolder(const FolderRequest& request) override;
    std::optional<SaveFileAnswer> chooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> chooseOpenFile(const OpenFileRequest& request) override;
    std::optional<quint32> chooseColor(quint32 rgb, const QString& title) override;
    std::optional<PrinterChoice> choosePrinter(const PrinterRequest& request) override;
    void showStatus(const QString& text) override;
    void clearStatus() override;
    void runJob(core::Job& job) override;

    const std::vector<Event>& events() const { return events_; }
    std::vector<Message> messages() const;
    std::vector<Prompt> prompts() const;
    std::vector<SaveFileRequest> saveFileRequests() const;
    std::vector<OpenFileRequest> openFileRequests() const;
    // The reports of every job so far, in the order they were made.
    std::vector<core::JobReport> progress() const;
    // How each job so far ended, in order.
    std::vector<core::Job::Outcome> jobOutcomes() const;
    // The status window's text while it is shown, or nothing.
    const std::optional<QString>& status() const { return status_; }
    // Scripted answers not used yet.
    size_t pendingAnswers() const;
    void clear();

private:
    template <class T>
    static std::optional<T> take(std::deque<std::optional<T>>& queue);

    std::vector<Event> events_;
    std::deque<Answer> answers_;
    std::deque<std::optional<QString>> promptAnswers_;
    std::deque<std::optional<QString>> folderAnswers_;
    std::deque<std::optional<SaveFileAnswer>> saveFileAnswers_;
    std::deque<std::optional<QString>> openFileAnswers_;
    std::deque<std::optional<quint32>> colorAnswers_;
    std::deque<std::optional<PrinterChoice>> printerAnswers_;
    std::optional<QString> status_;
    std::function<bool(const core::JobReport&)> cancelWhen_;
};

} // namespace ui
