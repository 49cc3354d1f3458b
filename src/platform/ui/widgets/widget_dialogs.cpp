/*
 * Answers each request by building a Qt dialog, running it modally and turning its result into the
 * interface's own types; a cancelled choice comes back as nullopt. Two pieces of state outlast a
 * call: the status window, which stays between showStatus and clearStatus, and the folder of the
 * last confirmed save. runJob first waits in a local event loop, then hands a job that is still
 * running to the progress window, with an input filter installed throughout.
 */
#include "platform/ui/widgets/widget_dialogs.h"

#include "platform/ui/widgets/file_dialogs.h"
#include "platform/ui/widgets/message_box.h"
#include "platform/ui/widgets/printer_choice.h"
#include "platform/ui/widgets/progress_window.h"
#include "platform/ui/widgets/prompt_box.h"
#include "platform/ui/widgets/status_window.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace ui {

WidgetDialogs::WidgetDialogs(QWidget* parent) : parent_(parent) {}

WidgetDialogs::~WidgetDialogs() = default;

// parent_ turns null when its widget is destroyed, and the active window then takes over. The
// status window is never used as the parent: clearStatus destroys it, and a box that belonged to
// it would go too.
QWidget* WidgetDialogs::parentWindow() const {
    if (parent_ != nullptr)
        return parent_;
    QWidget* active = QApplication::activeWindow();
    return active != status_.get() ? active : nullptr;
}

Answer WidgetDialogs::message(const Message& message) {
    auto box = buildMessageBox(message, parentWindow());
    bool timedOut = false;
    if (message.timeoutMs > 0) {
        // The box is the timer's context, so a timer still pending when the user answers is
        // dropped with the box and never touches the local flag. A timeout of 0 or less waits
        // without limit.
        QTimer::singleShot(message.timeoutMs, Qt::PreciseTimer, box.get(),
                           [&timedOut, b = box.get()] {
                               timedOut = true;
                               b->done(QDialog::Rejected);
                           });
    }
    box->exec();
    // The flag is looked at first, because a timeout ends the box without a button having been
    // pressed.
    return timedOut ? Answer::TimedOut : answerOf(*box, message.buttons);
}

std::optional<QString> WidgetDialogs::prompt(const Prompt& prompt) {
    auto box = buildPromptBox(prompt, parentWindow());
    if (box->exec() != QDialog::Accepted)
        return std::nullopt;
    return box->textValue();
}

std::optional<QString> WidgetDialogs::chooseFolder(const FolderRequest& request) {
    auto dialog = buildFolderDialog(request, parentWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return folderWithSeparator(dialog->selectedFiles().front());
}

std::optional<SaveFileAnswer> WidgetDialogs::chooseSaveFile(const SaveFileRequest& request) {
    SaveFileRequest shown = request;
    // The remembered folder replaces the requested one only while it still exists; a folder
    // removed meanwhile falls back to the request's.
    if (!saveFolder_.isEmpty() && QFileInfo(saveFolder_).isDir())
        shown.folder = saveFolder_;
    auto dialog = buildSaveDialog(shown, parentWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    SaveFileAnswer answer = saveAnswerOf(*dialog, request.types);
    // Remembered only after a confirmed save, so cancelling keeps the earlier folder. A file
    // "C:\Dane\a.txt" leaves "C:/Dane" on Windows.
    saveFolder_ = QFileInfo(QDir::fromNativeSeparators(answer.path)).absolutePath();
    return answer;
}

std::optional<QString> WidgetDialogs::chooseOpenFile(const OpenFileRequest& request) {
    auto dialog = buildOpenDialog(request, parentWindow());
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(dialog->selectedFiles().front());
}

std::optional<quint32> WidgetDialogs::chooseColor(quint32 rgb, const QString& title) {
    QColorDialog dialog(QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu)), parentWindow());
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // QRgb holds alpha in its top byte, so an opaque 0xFF336699 goes back as 0x336699.
    return static_cast<quint32>(dialog.selectedColor().rgb()) & 0xFFFFFFu;
}

std::optional<PrinterChoice> WidgetDialogs::choosePrinter(const PrinterRequest& request) {
    QPrinter printer(QPrinter::HighResolution);
    // The printer is prepared before the dialog is built on it; the dialog writes the user's
    // settings into the same object, where choiceOf reads them.
    proposeFile(printer, request.file);
    printer.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, parentWindow());
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    // Qt's own dialog puts the file of a printout to a file in the home or current folder;
    // the proposed file's folder is the one meant.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
        name && !request.file.isEmpty())
        name->setText(request.file);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return choiceOf(printer);
}

void WidgetDialogs::showStatus(const QString& text) {
    // Made on the first call after a clear; later calls only change the text.
    if (!status_)
        status_ = std::make_unique<StatusWindow>(parentWindow());
    status_->showText(text);
}

void WidgetDialogs::clearStatus() {
    if (!status_)
        return;
    status_->hide();
    status_.reset();
    // Lets the windows underneath repaint now, even if the caller goes straight on with long work,
    // while clicks and keys stay queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

// Holds back clicks and keys to every window but the progress window while a job's work runs:
// what reaches the window system's queue before the progress window is up waits there, and
// what is sent straight to a widget is dropped, so no second run starts and nothing is edited
// meanwhile.
class InputHold : public QObject {
public:
    // A filter on the application sees events before their receivers do. Removing it in the
    // destructor ties the hold to the scope, also when an exception leaves it.
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    void allow(const QWidget* window) { allowed_ = window; }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        const auto* widget = qobject_cast<const QWidget*>(receiver);
        if (allowed_ != nullptr && widget != nullptr && widget->window() == allowed_)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }

private:
    // Turns null when the progress window is destroyed, so the filter then holds back input for
    // every window again until it is removed.
    QPointer<const QWidget> allowed_;
};

} // namespace

void WidgetDialogs::runJob(core::Job& job) {
    job.start();
    // Declared ahead of the progress window and so destroyed after it: the hold lasts until the
    // job has been waited for.
    InputHold hold;
    {
        QElapsedTimer waited;
        waited.start();
        QEventLoop loop;
        QTimer poll;
        // Checked every 10 ms: a job that ends after 120 ms leaves the loop at about 130 ms and
        // shows no window, while one still running at 300 ms goes on to the progress window.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (job.finished() || waited.elapsed() >= kProgressDelayMs)
                loop.quit();
        });
        poll.start(10);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!job.finished()) {
        const bool statusShown = status_ && status_->isVisible();
        if (statusShown)
            status_->hide();
        ProgressWindow window(job, parentWindow());
        hold.allow(&window);
        window.exec();
        // The pointer is tested again because events handled during exec may have cleared the
        // status window.
        if (statusShown && status_)
            status_->show();
    }
    job.wait();
}

} // namespace ui
