// The listing window's fields: the mover's lists and the sort list.
#include "classes/moverlists.h"
#include "listings/windows/rap_uzyt4b.h"
#include "listings/windows/rap_uzyt4b_parts.h"

#include <QComboBox>
#include <QIcon>
#include <QListWidget>
#include <QSignalBlocker>

namespace listings {

using namespace listing_window;

// Carries the lists from the state to the mover; moverChanged carries them the other way.
void RapUzyt4b::refreshMover() {
    mover_->setOffered(state_->offered());
    mover_->setChosen(state_->chosen());
}

// The sort picker offers the chosen fields, so it must be refilled after the state has the new
// lists.
void RapUzyt4b::moverChanged() {
    state_->setMoverLists(mover_->offered(), mover_->chosen());
    refreshSort();
}

void RapUzyt4b::refreshSort() {
    {
        QSignalBlocker block(combo4_);
        combo4_->clear();
        combo4_->addItems(state_->chosenFields());
        combo4_->setCurrentIndex(state_->sortPickerRow());
    }
    // The selection is kept by row number and must be read before clear(). If the last of three
    // entries (row 2) was removed, only rows 0 and 1 remain and no row is selected again.
    const int current = list1_->currentRow();
    list1_->clear();
    const QIcon orange = bullet(QColor(255, 140, 0));
    for (const QString& entry : state_->sortEntries())
        list1_->addItem(new QListWidgetItem(orange, entry));
    if (current >= 0 && current < list1_->count())
        list1_->setCurrentRow(current);
}

void RapUzyt4b::addSort() {
    state_->addSortEntry();
    refreshSort();
    combo4_->setFocus();
}

void RapUzyt4b::removeSort() {
    // currentRow() is -1 when nothing is selected, and it is passed on as it is.
    state_->removeSortEntry(list1_->currentRow());
    refreshSort();
}

} // namespace listings
