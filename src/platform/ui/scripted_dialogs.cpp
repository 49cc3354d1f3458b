/*
 * Stands in for the user: each request is appended to events_ and then answered from a queue of
 * answers scripted for its kind. With an empty queue a message box gives its unattended answer, a
 * prompt its proposed text, and the other choosers a cancel. An answer the real dialog could not
 * give throws std::logic_error, so a script that does not fit the program fails at that dialog.
 * Jobs really run, and their reports and outcome join the same log. The query methods filter
 * events_ by kind and return copies in recorded order.
 */
#include "platform/ui/scripted_dialogs.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace ui {

namespace {

// Starts the fields from their defaults and sets the kind; a caller then fills in just those its
// kind uses, so a reader has to check the kind before any other field.
ScriptedDialogs::Event event(ScriptedDialogs::Event::Kind kind) {
    ScriptedDialogs::Event e{};
    e.kind = kind;
    return e;
}

} // namespace

Answer ScriptedDialogs::message(const Message& message) {
    auto e = event(Event::Kind::Message);
    e.message = message;
    events_.push_back(e);
    if (answers_.empty())
        return unattendedAnswer(message);
    Answer a = answers_.front();
    answers_.pop_front();
    // TimedOut is in no button set and is valid only for a box with a timeout; other answers must
    // be among the box's buttons. A scripted Yes for an OkCancel box throws. The event is already
    // recorded and the answer already taken from the queue by then.
    if (a == Answer::TimedOut ? message.timeoutMs <= 0 : !offers(message.buttons, a))
        throw std::logic_error(std::string("scripted answer '") + name(a) +
                               "' is not offered by the box '" + message.text.toStdString() +
                               "' (" + name(message.buttons) + ")");
    return a;
}

std::optional<QString> ScriptedDialogs::prompt(const Prompt& prompt) {
    auto e = event(Event::Kind::Prompt);
    e.prompt = prompt;
    events_.push_back(e);
    // An empty queue accepts the proposed text, as if Enter were pressed; to cancel the prompt,
    // the script has to queue an empty optional.
    if (promptAnswers_.empty())
        return prompt.proposed;
    return take(promptAnswers_);
}

std::optional<QString> ScriptedDialogs::chooseFolder(const FolderRequest& request) {
    auto e = event(Event::Kind::Folder);
    e.folder = request;
    events_.push_back(e);
    return take(folderAnswers_);
}

std::optional<SaveFileAnswer> ScriptedDialogs::chooseSaveFile(const SaveFileRequest& request) {
    auto e = event(Event::Kind::SaveFile);
    e.saveFile = request;
    events_.push_back(e);
    auto answer = take(saveFileAnswers_);
    // With three types the index may be 0 to 2. A cancelled dialog and a request that lists no
    // types skip the test.
    if (answer && !request.types.isEmpty() &&
        (answer->typeIndex < 0 || answer->typeIndex >= request.types.size()))
        throw std::logic_error("scripted file type " + std::to_string(answer->typeIndex) +
                               " is not in the list of the save dialog '" +
                               request.title.toStdString() + "'");
    return answer;
}

std::optional<QString> ScriptedDialogs::chooseOpenFile(const OpenFileRequest& request) {
    auto e = event(Event::Kind::OpenFile);
    e.openFile = request;
    events_.push_back(e);
    return take(openFileAnswers_);
}

std::optional<quint32> ScriptedDialogs::chooseColor(quint32 rgb, const QString& title) {
    auto e = event(Event::Kind::Color);
    e.color = rgb;
    e.title = title;
    events_.push_back(e);
    auto answer = take(colorAnswers_);
    if (answer && *answer > 0xFFFFFFu)
        throw std::logic_error("scripted colour is not 0xRRGGBB");
    return answer;
}

std::optional<PrinterChoice> ScriptedDialogs::choosePrinter(const PrinterRequest& request) {
    auto e = event(Event::Kind::Printer);
    e.title = request.title;
    e.landscape = request.landscape;
    e.file = request.file;
    events_.push_back(e);
    return take(printerAnswers_);
}

// Nothing comes back both for an empty queue and for a scripted cancel, so callers that treat the
// two differently must look at the queue first.
template <class T>
std::optional<T> ScriptedDialogs::take(std::deque<std::optional<T>>& queue) {
    std::optional<T> s;
    if (!queue.empty()) {
        s.swap(queue.front());
        queue.pop_front();
    }
    return s;
}

void ScriptedDialogs::showStatus(const QString& text) {
    auto e = event(Event::Kind::Status);
    e.status = text;
    events_.push_back(e);
    status_ = text;
}

void ScriptedDialogs::clearStatus() {
    events_.push_back(event(Event::Kind::ClearStatus));
    status_.reset();
}

void ScriptedDialogs::runJob(core::Job& job) {
    // The watcher may be called on the job's thread, so reports collect in a local list under a
    // mutex, and events_ is left to the calling thread once the job has ended. Events that timers
    // record during the job therefore stand before its progress.
    std::mutex mutex;
    std::vector<core::JobReport> seen;
    std::atomic<bool> pressed{false};
    const std::function<bool(const core::JobReport&)> when = cancelWhen_;
    job.setWatcher([&](core::Job& j, const core::JobReport& report) {
        {
            const std::lock_guard lock(mutex);
            seen.push_back(report);
        }
        // The flag keeps the cancel to a single request: once it is set, later reports are still
        // collected but the condition is not asked again.
        if (when && !pressed.load() && when(report)) {
            pressed.store(true);
            j.cancel();
        }
    });
    job.start();
    // The window's loop goes on turning while the work runs, as under a progress window.
    const QCoreApplication* app = QCoreApplication::instance();
    // An event loop can turn here only on the application's own thread. The timer looks every 2 ms
    // whether the job has finished and then quits the loop; without an application, or on another
    // thread, wait() below does all the waiting.
    if (app != nullptr && app->thread() == QThread::currentThread()) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (job.finished())
                loop.quit();
        });
        poll.start(2);
        loop.exec();
    }
    job.wait();
    // The watcher refers to local variables of this call, so it must be gone from the job before
    // they are.
    job.setWatcher({});
    // A condition that fired is used up; one that did not stays in place for the next job.
    if (pressed.load())
        cancelWhen_ = nullptr;
    for (const core::JobReport& report : seen) {
        auto e = event(Event::Kind::Progress);
        e.progress = report;
        events_.push_back(e);
    }
    auto end = event(Event::Kind::JobEnd);
    end.outcome = job.outcome();
    events_.push_back(end);
}

// Reports of all jobs since the last clear() run together here; in events_ a JobEnd closes each
// job's own.
std::vector<core::JobReport> ScriptedDialogs::progress() const {
    std::vector<core::JobReport> out;
    for (const auto& e : events_) {
        if (e.kind == Event::Kind::Progress)
            out.push_back(e.progress);
    }
    return out;
}

std::vector<core::Job::Outcome> ScriptedDialogs::jobOutcomes() const {
    std::vector<core::Job::Outcome> out;
    for (const auto& e : events_) {
        if (e.kind == Event::Kind::JobEnd)
            out.push_back(e.outcome);
    }
    return out;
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

std::vector<SaveFileRequest> ScriptedDialogs::saveFileRequests() const {
    std::vector<SaveFileRequest> out;
    for (const auto& e : events_) {
        if (e.kind == Event::Kind::SaveFile)
            out.push_back(e.saveFile);
    }
    return out;
}

std::vector<OpenFileRequest> ScriptedDialogs::openFileRequests() const {
    std::vector<OpenFileRequest> out;
    for (const auto& e : events_) {
        if (e.kind == Event::Kind::OpenFile)
            out.push_back(e.openFile);
    }
    return out;
}

// Zero means that the script was used up. A cancel condition that has not fired is not counted.
size_t ScriptedDialogs::pendingAnswers() const {
    return answers_.size() + promptAnswers_.size() + folderAnswers_.size() +
           saveFileAnswers_.size() + openFileAnswers_.size() + colorAnswers_.size() +
           printerAnswers_.size();
}

// Drops the unused answers and the cancel condition along with the log, so nothing scripted
// earlier reaches the next dialog.
void ScriptedDialogs::clear() {
    events_.clear();
    answers_.clear();
    promptAnswers_.clear();
    folderAnswers_.clear();
    saveFileAnswers_.clear();
    openFileAnswers_.clear();
    colorAnswers_.clear();
    printerAnswers_.clear();
    status_.reset();
    cancelWhen_ = nullptr;
}

} // namespace ui
