#pragma once

#include "platform/ui/dialogs.h"

#include <cstdio>

namespace ui {

// The dialogs of a command-line tool: a message box's text goes to a stream (standard error
// by default) and is answered with its default button, or its first when it highlights none;
// prompts, pickers and the file, colour and printer dialogs are cancelled; the status window
// shows nothing, and a job's work is done on the calling thread, with nobody to stop it.
class ConsoleDialogs : public Dialogs {
public:
    explicit ConsoleDialogs(std::FILE* out = stderr) : out_(out) {}

    Answer message(const Message& message) override;
    std::optional<QString> prompt(const Prompt&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const FolderRequest&) override { return std::nullopt; }
    std::optional<SaveFileAnswer> chooseSaveFile(const SaveFileRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const OpenFileRequest&) override { return std::nullopt; }
    std::optional<quint32> chooseColor(quint32, const QString&) override { return std::nullopt; }
    std::optional<PrinterChoice> choosePrinter(const PrinterRequest&) override {
        return std::nullopt;
    }
    void showStatus(const QString&) override {}
    void clearStatus() override {}
    void runJob(core::Job& job) override { job.run(); }

    int messageCount() const { return count_; }

private:
    std::FILE* out_;
    int count_ = 0;
};

} // namespace ui
