#pragma once

#include "platform/ui/dialogs.h"

#include <QPointer>
#include <QWidget>
#include <memory>

namespace ui {

class StatusWindow;

// The dialogs of the programs' windows, shown with Qt. Boxes are modal over the given parent
// window, or over the active window when there is none. One object serves a program's whole
// run, so the save dialogs open where the user last saved.
class WidgetDialogs : public Dialogs {
public:
    explicit WidgetDialogs(QWidget* parent = nullptr);
    ~WidgetDialogs() override;

    void setParent(QWidget* parent) { parent_ = parent; }

    Answer message(const Message& message) override;
    std::optional<QString> prompt(const Prompt& prompt) override;
    std::optional<QString> chooseFolder(const FolderRequest& request) override;
    std::optional<SaveFileAnswer> chooseSaveFile(const SaveFileRequest& request) override;
    std::optional<QString> chooseOpenFile(const OpenFileRequest& request) override;
    std::optional<quint32> chooseColor(quint32 rgb, const QString& title) override;
    std::optional<PrinterChoice> choosePrinter(const PrinterRequest& request) override;
    void showStatus(const QString& text) override;
    void clearStatus() override;
    // The progress window shows once the job has run for kProgressDelayMs; a job that ends
    // sooner shows none. Until then the windows repaint and timers fire while clicks and keys
    // wait. The status window steps aside while the progress window is up.
    void runJob(core::Job& job) override;

    static constexpr int kProgressDelayMs = 300;

private:
    QWidget* parentWindow() const;

    QPointer<QWidget> parent_;
    std::unique_ptr<StatusWindow> status_;
    QString saveFolder_; // of the last save dialog confirmed in this run
};

} // namespace ui
