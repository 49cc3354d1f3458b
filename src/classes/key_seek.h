#pragma once

#include <QString>

namespace classes {

// The incremental search of a grid (`keyseek`): typed characters build a search text that
// starts afresh after a pause longer than the limit. Times are milliseconds of any clock.
class KeySeek {
public:
    enum class Action {
        None,   // nothing for the grid to do
        Seek,   // look the search text up as a prefix of the names
        Bell,   // the search text was emptied; sound the bell
        Toggle, // Enter or Space: toggle the current row
        Close,  // Esc: the picker is confirmed and closed
    };

    // Five times the double-click interval, as the grid's `choldmultipler` says.
    static constexpr int kHoldMultiplier = 5;

    explicit KeySeek(int pauseLimitMs) : pauseLimitMs_(pauseLimitMs) {}

    // One key pressed in the grid: its Qt key code and its text.
    Action key(int qtKey, const QString& text, qint64 nowMs);

    // The search text, in upper case.
    const QString& text() const { return text_; }
    // Another move to a row, or leaving the grid.
    void clear() { text_.clear(); }

    // Characters that extend the search: codes 33 to 126 and the euro sign (128 of the
    // Windows code page); never the space.
    static bool searches(QChar c);

private:
    bool paused(qint64 nowMs) const;

    int pauseLimitMs_;
    QString text_;
    qint64 lastPressMs_ = 0;
    bool pressedBefore_ = false;
};

} // namespace classes
