// The listing window's criteria: the value box set up by the field, the grid and its edits.
#include "classes/calendar_popup.h"
#include "listings/criterion.h"
#include "listings/criterion_value.h"
#include "listings/windows/rap_uzyt4b.h"
#include "listings/windows/rap_uzyt4b_parts.h"
#include "platform/table/environment.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTableWidget>

namespace listings {

using namespace listing_window;

// Rebuilds the grid from state_, which holds the criteria; the grid is only their picture.
// refreshing_ makes gridEdited ignore changes made here, and it gets its former value back at the
// end, not plain false, so a refresh inside a guarded section doesn't lift that section's guard.
void RapUzyt4b::refreshCriteria() {
    const bool wasRefreshing = refreshing_;
    refreshing_ = true;
    QSignalBlocker block(grid1_);
    const int rows = state_->criterionCount();
    grid1_->clearContents();
    grid1_->setRowCount(rows);
    const QIcon green = bullet(QColor(0, 170, 0));
    for (int r = 0; r < rows; ++r) {
        const CriterionEntry criterion = state_->criterion(r);
        auto* b = new QTableWidgetItem(green, QString());
        // Flags without ItemIsEditable lock the cell. The bullet, the description and the operator
        // cell are set so, while the sign and value items keep the default flags and can be typed
        // into, which leads to gridEdited.
        b->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid1_->setItem(r, kBullet, b);
        auto* opis = new QTableWidgetItem(criterion.field.opis);
        opis->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid1_->setItem(r, kOpis, opis);
        auto* znak = new QTableWidgetItem(criterion.sign);
        znak->setTextAlignment(Qt::AlignCenter);
        grid1_->setItem(r, kZnak, znak);
        grid1_->setItem(r, kWartosc, new QTableWidgetItem(criterion.value));
        auto* l = new QTableWidgetItem;
        l->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        grid1_->setItem(r, kLogicz, l);

        // AND and OR buttons; a blank operator shows neither chosen.
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("logicz%1").arg(r));
        auto* row = new QHBoxLayout(cell);
        row->setContentsMargins(4, 0, 4, 0);
        auto* group = new QButtonGroup(cell);
        for (const QString& name : {QStringLiteral("AND"), QStringLiteral("OR")}) {
            auto* option = new QRadioButton(name, cell);
            option->setObjectName(QStringLiteral("opt") + name);
            // setChecked doesn't emit clicked, so showing the stored operator doesn't write it
            // back through setLogicz.
            option->setChecked(criterion.logicz == name);
            group->addButton(option);
            row->addWidget(option);
            // The handler keeps the row number of this rebuild. After any change in the number or
            // order of the criteria the grid must be rebuilt, or a button would set the operator
            // of another row.
            connect(option, &QRadioButton::clicked, this,
                    [this, r, name] { state_->setLogicz(r, name); });
        }
        grid1_->setCellWidget(r, kLogicz, cell);
    }
    // Tab goes from the grid through the rows' AND and OR buttons, then to the sort picker.
    QWidget* previous = grid1_;
    for (int r = 0; r < rows; ++r) {
        for (QRadioButton* option : grid1_->cellWidget(r, kLogicz)->findChildren<QRadioButton*>()) {
            QWidget::setTabOrder(previous, option);
            previous = option;
        }
    }
    // With no rows previous is still the grid, so Tab goes from it straight to the sort picker.
    QWidget::setTabOrder(previous, combo4_);
    if (state_->currentCriterion() >= 0 && state_->currentCriterion() < rows)
        grid1_->setCurrentCell(state_->currentCriterion(), kOpis);
    refreshing_ = wasRefreshing;
}

// The event is only observed: the base class's answer is returned, so the picker still handles its
// own loss of focus.
bool RapUzyt4b::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the field picker sets the value box up again, emptied.
    if (watched == combo2_ && event->type() == QEvent::FocusOut)
        setUpValueBox();
    return QWidget::eventFilter(watched, event);
}

// Fits the value box to the type of the field named in the picker: mask, validator, alignment and
// starting text. A name that daneEx() doesn't know leaves the box untouched.
void RapUzyt4b::setUpValueBox() {
    const int found = state_->daneEx().find(combo2_->currentText());
    if (found < 0)
        return;
    const FieldEntry field = state_->daneEx().entry(found);
    // A date field's box takes dates as a date box does, with its calendar.
    auto* dates = text2_->findChild<classes::DateTyping*>();
    // The helper is looked up among the box's children first, so repeated calls reuse one
    // DateTyping and switch it on or off.
    if (!dates)
        dates = new classes::DateTyping(text2_);
    if (field.type() == u'C' || field.type() == u'N' || field.type() == u'D')
        dates->setOn(field.type() == u'D');
    switch (field.type().unicode()) {
    case 'C':
        text2_->setValidator(nullptr);
        text2_->setInputMask(QString());
        text2_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text2_->clear();
        break;
    case 'N': {
        text2_->setInputMask(QString());
        // With 5 integer and 2 fraction places the pattern becomes [-+]?\d{0,5}([,.]\d{0,2})?,
        // which takes "-123,45" and stops a sixth integer digit. With no fraction places the
        // separator is refused too.
        QString pattern = QStringLiteral("[-+]?\\d{0,%1}").arg(integerPlaces(field));
        if (fractionPlaces(field) > 0)
            pattern += QStringLiteral("([,.]\\d{0,%1})?").arg(fractionPlaces(field));
        text2_->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), text2_));
        text2_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text2_->setText(table::Environment::formatNumber(0, fractionPlaces(field)));
        break;
    }
    case 'D':
        text2_->setInputMask(QString());
        // This pattern limits only the characters and the length: "2024-01-31" uses all ten
        // places, but "99-99" passes as well. The text is read as a value later, in addCriterion.
        text2_->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9./ -]{0,10}")), text2_));
        text2_->setAlignment(Qt::AlignCenter);
        text2_->clear();
        break;
    default:
        break; // other types leave the box as it is
    }
}

void RapUzyt4b::addCriterion() {
    const QString opis = combo2_->currentIndex() >= 0 ? combo2_->currentText() : QString();
    const int found = state_->daneEx().find(opis);
    if (found < 0)
        return; // no field picked: nothing happens
    // The value is read for the field's type before state_ is touched, so a refused text adds
    // nothing and stays in the box, which gets the focus back for correcting it.
    ValueReading reading = readCriterionValue(state_->daneEx().entry(found), text2_->text());
    if (!reading.value) {
        dialogs_.message(uwaga(reading.problem));
        text2_->setFocus();
        return;
    }
    state_->addCriterion(opis, combo3_->currentText(), *reading.value);
    refreshCriteria();
    applyEnablingRules();
}

// Takes an edited sign or value into state_, then makes the cell agree with what state_ holds.
// Calls during a refresh, rows without a criterion and other columns are ignored.
void RapUzyt4b::gridEdited(int row, int column) {
    if (refreshing_ || row < 0 || row >= state_->criterionCount())
        return;
    QTableWidgetItem* item = grid1_->item(row, column);
    if (!item)
        return;
    const QString text = item->text();
    QString held;
    if (column == kZnak) {
        if (!state_->setSign(row, text))
            dialogs_.message(
                uwaga(QStringLiteral("Znak \"%1\" nie jest jednym ze znaków: %2.\t")
                          .arg(text.trimmed(), signTexts().join(QStringLiteral(" ")))));
        // Read back whether the sign was taken or refused: after a refusal this is the old sign,
        // and if the state holds an accepted sign in another form, the cell gets that form.
        held = state_->criterion(row).sign;
    } else if (column == kWartosc) {
        ValueReading reading = readCriterionValue(state_->criterion(row).field, text);
        if (reading.value)
            state_->setValueText(row, text); // held as typed
        else
            dialogs_.message(uwaga(reading.problem));
        held = state_->criterion(row).value;
    } else {
        return;
    }
    state_->setCurrentCriterion(row);
    if (held != text) { // a refused edit shows the value held again
        // setText reports a change of the item just as typing does; the flag keeps that from being
        // handled as a second edit.
        refreshing_ = true;
        item->setText(held);
        refreshing_ = false;
    }
}

} // namespace listings
