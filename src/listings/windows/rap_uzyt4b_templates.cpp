// The listing window's templates: the picker, saving, correcting and deleting.
#include "listings/windows/rap_uzyt4b.h"
#include "listings/windows/rap_uzyt4b_parts.h"
#include "platform/core/user_error.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace listings {

using namespace listing_window;

// Keeps rows_ and the picker in the same order, so that a picker index is also an index into
// rows_. A showRecord that isn't found, such as -1, shows the first row; an empty table shows
// none. Signals are blocked, so filling doesn't count as a pick.
void RapUzyt4b::fillTemplatePicker(std::int64_t showRecord) {
    QSignalBlocker block(combo1_);
    rows_ = szablon_->rows();
    combo1_->clear();
    int show = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        combo1_->addItem(rows_[i].shownName());
        if (rows_[i].record == showRecord)
            show = static_cast<int>(i);
    }
    combo1_->setCurrentIndex(rows_.empty() ? -1 : show);
}

void RapUzyt4b::templatePicked(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return;
    // The row as the table holds it now: corrections saved since the picker was filled count.
    TemplateRow& row = rows_[static_cast<size_t>(index)];
    try {
        if (auto stored = szablon_->find(row.record))
            row = *stored;
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Nie można odczytać szablonu zestawienia."), e.message());
        return;
    }
    // A damaged template is still picked and shown; the message comes after the window has been
    // refreshed.
    state_->pickTemplate(row);
    refresh();
    if (row.damaged())
        dialogs_.message(uwaga(damagedTemplatePickedText(row)));
}

void RapUzyt4b::saveAsNew() {
    const int shown = combo1_->currentIndex();
    // The record is remembered rather than the index, because the refilled picker may have its
    // rows in other places. The picker thus stays on the template shown before the save.
    const std::int64_t shownRecord =
        shown >= 0 && shown < static_cast<int>(rows_.size()) ? rows_[size_t(shown)].record : -1;
    try {
        if (!state_->saveAsNew(*szablon_, dialogs_))
            return;
    } catch (const TemplateRefusal& e) {
        dialogs_.message(uwaga(QStringLiteral("Szablon zestawienia nie został zapisany.\r") +
                               e.message() + QLatin1Char('\t')));
        return;
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Szablon zestawienia nie został zapisany; zestawienie w oknie "
                                   "pozostaje bez zmian."),
                    e.message());
        return;
    }
    fillTemplatePicker(shownRecord);
    applyEnablingRules();
}

// The picker isn't refilled here, so rows_ may hold the older text; templatePicked reads the row
// again before using it.
void RapUzyt4b::saveCorrections() {
    try {
        state_->saveCorrections(*szablon_);
    } catch (const TemplateRefusal& e) {
        dialogs_.message(uwaga(QStringLiteral("Poprawki szablonu nie zostały zapisane.\r") +
                               e.message() + QLatin1Char('\t')));
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Poprawki szablonu nie zostały zapisane; zestawienie w oknie "
                                   "pozostaje bez zmian."),
                    e.message());
    }
}

void RapUzyt4b::deleteTemplate() {
    try {
        // False means nothing was deleted, so the picker and the window stay as they are.
        if (!state_->deleteCurrent(*szablon_, dialogs_))
            return;
    } catch (const UserError& e) {
        showFailure(QStringLiteral("Szablonu zestawienia nie usunięto."), e.message());
        return;
    }
    fillTemplatePicker(-1); // "Nowe", first in the picker's order
    refresh();
}

} // namespace listings
