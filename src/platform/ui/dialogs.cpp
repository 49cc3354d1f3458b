/*
 * Holds the rules that dialog implementations share: which answers a button set offers and in what
 * order, what a box answers when nobody chooses, and how work runs as a job. answersOf is the one
 * table behind the button functions, so a change to a set there reaches counts, indexes and
 * default answers together. runWork and runWorkUnderStatus drive a Dialogs through its virtual
 * methods and turn the job's end into a result or an exception.
 */
#include "platform/ui/dialogs.h"

#include <array>
#include <span>

namespace ui {

namespace {

// The arrays are static, so the returned span stays valid after the call. No set is empty, which
// lets callers take front() unchecked; a value outside the enum gets the Ok set.
std::span<const Answer> answersOf(Buttons buttons) {
    static constexpr std::array ok{Answer::Ok};
    static constexpr std::array okCancel{Answer::Ok, Answer::Cancel};
    static constexpr std::array abortRetryIgnore{Answer::Abort, Answer::Retry, Answer::Ignore};
    static constexpr std::array yesNoCancel{Answer::Yes, Answer::No, Answer::Cancel};
    static constexpr std::array yesNo{Answer::Yes, Answer::No};
    static constexpr std::array retryCancel{Answer::Retry, Answer::Cancel};
    static constexpr std::array cancelTryContinue{Answer::Cancel, Answer::TryAgain,
                                                  Answer::Continue};
    switch (buttons) {
    case Buttons::Ok:
        return ok;
    case Buttons::OkCancel:
        return okCancel;
    case Buttons::AbortRetryIgnore:
        return abortRetryIgnore;
    case Buttons::YesNoCancel:
        return yesNoCancel;
    case Buttons::YesNo:
        return yesNo;
    case Buttons::RetryCancel:
        return retryCancel;
    case Buttons::CancelTryContinue:
        return cancelTryContinue;
    }
    return ok;
}

} // namespace

int buttonCount(Buttons buttons) {
    return static_cast<int>(answersOf(buttons).size());
}

// An index outside the set falls back to the first answer: for YesNo, 1 gives No, while 2 and -1
// both give Yes.
Answer button(Buttons buttons, int index) {
    auto answers = answersOf(buttons);
    if (index < 0 || index >= static_cast<int>(answers.size()))
        return answers.front();
    return answers[static_cast<size_t>(index)];
}

Answer defaultAnswer(Buttons buttons) {
    return answersOf(buttons).front();
}

// The range is tested here because button() would turn kNoDefaultButton into the first answer and
// hide that nothing is highlighted.
std::optional<Answer> preselected(const Message& message) {
    if (message.defaultButton < 0 || message.defaultButton >= buttonCount(message.buttons))
        return std::nullopt;
    return button(message.buttons, message.defaultButton);
}

Answer unattendedAnswer(const Message& message) {
    return preselected(message).value_or(defaultAnswer(message.buttons));
}

// TimedOut belongs to no set, so this is false for it whatever the buttons; a caller that accepts
// a timeout has to test for it separately.
bool offers(Buttons buttons, Answer answer) {
    for (Answer a : answersOf(buttons)) {
        if (a == answer)
            return true;
    }
    return false;
}

const char* name(Icon icon) {
    switch (icon) {
    case Icon::None:
        return "none";
    case Icon::Information:
        return "information";
    case Icon::Question:
        return "question";
    case Icon::Exclamation:
        return "exclamation";
    case Icon::Stop:
        return "stop";
    }
    return "?";
}

const char* name(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return "ok";
    case Buttons::OkCancel:
        return "ok-cancel";
    case Buttons::AbortRetryIgnore:
        return "abort-retry-ignore";
    case Buttons::YesNoCancel:
        return "yes-no-cancel";
    case Buttons::YesNo:
        return "yes-no";
    case Buttons::RetryCancel:
        return "retry-cancel";
    case Buttons::CancelTryContinue:
        return "cancel-try-continue";
    }
    return "?";
}

const char* name(Answer answer) {
    switch (answer) {
    case Answer::Ok:
        return "ok";
    case Answer::Cancel:
        return "cancel";
    case Answer::Abort:
        return "abort";
    case Answer::Retry:
        return "retry";
    case Answer::Ignore:
        return "ignore";
    case Answer::Yes:
        return "yes";
    case Answer::No:
        return "no";
    case Answer::TryAgain:
        return "try-again";
    case Answer::Continue:
        return "continue";
    case Answer::TimedOut:
        return "timed-out";
    }
    return "?";
}

bool runWork(Dialogs& dialogs, core::Job::Work work) {
    core::Job job(std::move(work));
    dialogs.runJob(job);
    job.wait();
    // The fault has to come out before the outcome is read; otherwise failed work would return
    // false, which callers take for a stop by the user.
    job.rethrowFault();
    return job.outcome() == core::Job::Outcome::Done;
}

bool runWorkUnderStatus(Dialogs& dialogs, const QString& status, core::Job::Work work) {
    dialogs.showStatus(status);
    bool done = false;
    try {
        done = runWork(dialogs, std::move(work));
    } catch (...) {
        dialogs.clearStatus();
        throw;
    }
    dialogs.clearStatus();
    return done;
}

} // namespace ui
