/*
 * Decides what a key means for a grid search and keeps the text typed so far; the caller supplies
 * the time and carries out the action.
 */
#include "classes/key_seek.h"

#include <Qt>

namespace classes {

bool KeySeek::searches(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 33 && u <= 126) || u == 0x20AC;
}

bool KeySeek::paused(qint64 nowMs) const {
    // The first press counts as paused. With a limit of 2000 ms, a gap of 2000 continues the text
    // and 2001 starts afresh.
    return !pressedBefore_ || nowMs - lastPressMs_ > pauseLimitMs_;
}

KeySeek::Action KeySeek::key(int qtKey, const QString& text, qint64 nowMs) {
    Action action = Action::None;
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Space) {
        action = Action::Toggle;
    } else if (qtKey == Qt::Key_Escape) {
        action = Action::Close;
    } else if (qtKey == Qt::Key_Backspace) {
        if (text_.isEmpty() || paused(nowMs)) {
            text_.clear();
            action = Action::Bell;
        } else {
            text_.chop(1);
            action = Action::Seek;
        }
    } else if (text.size() == 1 && searches(text[0])) {
        const QString upper = text.toUpper();
        text_ = paused(nowMs) ? upper : text_ + upper;
        action = Action::Seek;
    }
    // Noted after the paused() tests, which need the previous press. Keys without an action also
    // restart the pause.
    lastPressMs_ = nowMs;
    pressedBefore_ = true;
    return action;
}

} // namespace classes
