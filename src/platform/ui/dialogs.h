#pragma once

#include "platform/core/job.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <utility>

// Every message box, prompt and system dialog of both programs goes through this interface,
// so the real one can show Qt dialogs and a test one can record the box and answer it.
namespace ui {

enum class Icon { None, Information, Question, Exclamation, Stop };

// The button sets of a message box, first button first.
enum class Buttons {
    Ok,
    OkCancel,
    AbortRetryIgnore,
    YesNoCancel,
    YesNo,
    RetryCancel,
    CancelTryContinue,
};

enum class Answer { Ok, Cancel, Abort, Retry, Ignore, Yes, No, TryAgain, Continue, TimedOut };

// A box's defaultButton when no button is highlighted and Enter presses none.
inline constexpr int kNoDefaultButton = -1;

struct Message {
    QString text;
    QString title;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int timeoutMs = 0; // closes by itself after this long (0: waits for the user)
    // The highlighted button that Enter presses, an index into the set from 0; an index the
    // set does not have (kNoDefaultButton) highlights none.
    int defaultButton = 0;
};

// A one-line input box.
struct Prompt {
    QString prompt;
    QString title;
    QString proposed; // the answer offered when the box opens
};

// The platform's folder picker.
struct FolderRequest {
    QString prompt;
    QString title;
    QString start; // folder the picker opens at
};

// The platform's save dialog. Types are filter texts such as "Bitmap (*.bmp)", in the order
// shown; typeIndex is the one selected when the dialog opens. Once a save dialog has been
// confirmed, the next ones of the same run open in the folder of the file chosen then, not in
// `folder`.
struct SaveFileRequest {
    QString title;
    QString folder; // the first save dialog's folder; empty: the current folder
    QString proposedName;
    QStringList types;
    int typeIndex = 0;
};

// The type is the one of the name's extension whatever type the list showed ("wykres.jpg" is
// a Jpg even with Png chosen); a name whose extension is no type's gets the chosen type's.
struct SaveFileAnswer {
    QString path;
    int typeIndex = 0; // the type of the file chosen
};

// The platform's open-file dialog, for an existing file.
struct OpenFileRequest {
    QString title;
    QString folder;
    QStringList types;
    QString acceptLabel; // text of the confirm button (empty: the platform's own)
};

// The printer dialog: its title, the page orientation it proposes and the PDF file it
// proposes for a printout to a file (empty: "wydruk.pdf" in the home folder).
struct PrinterRequest {
    PrinterRequest(QString t = {}, bool l = false, QString f = {})
        : title(std::move(t)), landscape(l), file(std::move(f)) {}
    QString title;
    bool landscape = false;
    QString file;
};

// What the printer dialog chose. An empty outputFile prints to printerName; pages 0 to 0
// mean every page.
struct PrinterChoice {
    QString printerName;
    QString outputFile;
    int copies = 1;
    bool landscape = false;
    int fromPage = 0;
    int toPage = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Shows a message box and returns the button pressed (TimedOut when it closed itself).
    virtual Answer message(const Message& message) = 0;
    // The typed answer, or nothing when the box was cancelled.
    virtual std::optional<QString> prompt(const Prompt& prompt) = 0;
    // The chosen folder ending with a separator, or nothing when the picker was cancelled.
    virtual std::optional<QString> chooseFolder(const FolderRequest& request) = 0;
    // The chosen file and type, or nothing when the dialog was cancelled.
    virtual std::optional<SaveFileAnswer> chooseSaveFile(const SaveFileRequest& request) = 0;
    virtual std::optional<QString> chooseOpenFile(const OpenFileRequest& request) = 0;
    // Colours are 0xRRGGBB; rgb is the colour the dialog opens with.
    virtual std::optional<quint32> chooseColor(quint32 rgb, const QString& title) = 0;
    virtual std::optional<PrinterChoice> choosePrinter(const PrinterRequest& request) = 0;

    // A status window that does not wait: it stays until cleared or replaced.
    virtual void showStatus(const QString& text) = 0;
    virtual void clearStatus() = 0;

    // Long work off the window's thread: while the job runs, a progress window shows its step,
    // the part under way with its count, and "Anuluj", which asks the work to stop; the
    // windows repaint and timers fire meanwhile, but take no input. Returns once the work has
    // ended; the job keeps how (core::Job::outcome) and any fault.
    virtual void runJob(core::Job& job) = 0;
};

// Runs the work as a job through the dialogs: true when it was done, false when "Anuluj"
// stopped it. A fault of the work is thrown here, on the calling thread.
bool runWork(Dialogs& dialogs, core::Job::Work work);
// The same under the status window with `status`, cleared when the work has ended, a fault too.
bool runWorkUnderStatus(Dialogs& dialogs, const QString& status, core::Job::Work work);

// The buttons of a set in order, and the answer of its first button.
int buttonCount(Buttons buttons);
Answer button(Buttons buttons, int index);
Answer defaultAnswer(Buttons buttons);
bool offers(Buttons buttons, Answer answer);

// The answer of a box's default button, or nothing when it highlights none.
std::optional<Answer> preselected(const Message& message);
// What a box answers when nobody is there to choose: its default button, else its first.
Answer unattendedAnswer(const Message& message);

// Short English names for logs and test failure messages.
const char* name(Icon icon);
const char* name(Buttons buttons);
const char* name(Answer answer);

} // namespace ui
