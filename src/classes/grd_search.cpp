/*
 * Turns key presses in a table into row moves and signals. keyPressEvent() hands the key and the
 * time to `seek_`, which keeps the search text and names an action; this class carries the action
 * out or lets QTableView have the key. currentChanged() and focusOutEvent() end a search, with
 * `seeking_` marking the moves that the search makes itself.
 */
#include "classes/grd_search.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTime>

namespace classes {

GrdSearch::GrdSearch(QWidget* parent)
    : QTableView(parent),
      seek_(KeySeek::kHoldMultiplier * QGuiApplication::styleHints()->mouseDoubleClickInterval()),
      clock_([] { return static_cast<qint64>(QTime::currentTime().msecsSinceStartOfDay()); }) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the grid instead of walking through its cells.
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setFixedHeight(kHeaderHeight);
    horizontalHeader()->setHighlightSections(false);
    // The current row stays marked when the focus is elsewhere.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight,
               p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

void GrdSearch::keyPressEvent(QKeyEvent* event) {
    // Arrows and other keys without an action pass through here too, because `seek_` notes the
    // time of the press.
    switch (seek_.key(event->key(), event->text(), clock_())) {
    case KeySeek::Action::Seek:
        if (seeker_ && model()) {
            const int row = seeker_(seek_.text());
            // With no match the current row stays and the search text is kept, so Backspace can
            // shorten it again.
            if (row >= 0) {
                // setCurrentIndex() calls currentChanged() before it returns; without the flag
                // each hit on another row would wipe the text and no prefix could grow beyond one
                // letter.
                seeking_ = true;
                setCurrentIndex(model()->index(row, 0));
                seeking_ = false;
            }
        }
        return;
    case KeySeek::Action::Bell:
        QApplication::beep();
        return;
    case KeySeek::Action::Toggle:
        if (currentIndex().isValid())
            emit toggleRequested(currentIndex().row());
        return;
    case KeySeek::Action::Close:
        emit closeRequested();
        return;
    case KeySeek::Action::None:
        break;
    }
    QTableView::keyPressEvent(event);
}

void GrdSearch::focusOutEvent(QFocusEvent* event) {
    seek_.clear();
    QTableView::focusOutEvent(event);
}

void GrdSearch::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // A move to another column of the same row keeps the search text.
    if (!seeking_ && current.row() != previous.row())
        seek_.clear();
    QTableView::currentChanged(current, previous);
}

} // namespace classes
