#pragma once

#include "platform/ui/dialogs.h"

#include <QWidget>

namespace demo {

// Message boxes of the demonstration host shown as Qt message boxes; the pickers the panels
// never ask for are answered as cancelled.
class DemoDialogs : public ui::Dialogs {
public:
    explicit DemoDialogs(QWidget* parent) : parent_(parent) {}

    ui::Answer message(const ui::Message& message) override;
    std::optional<QString> prompt(const ui::Prompt&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const ui::FolderRequest&) override { return std::nullopt; }
    std::optional<ui::SaveFileAnswer> chooseSaveFile(const ui::SaveFileRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseOpenFile(const ui::OpenFileRequest&) override {
        return std::nullopt;
    }
    std::optional<quint32> chooseColor(quint32, const QString&) override { return std::nullopt; }
    std::optional<ui::PrinterChoice> choosePrinter(const QString&) override { return std::nullopt; }
    void showStatus(const QString&) override {}
    void clearStatus() override {}

private:
    QWidget* parent_;
};

} // namespace demo
