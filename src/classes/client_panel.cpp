/*
 * Binds edit boxes to fields of edited records and carries values both ways. refresh() takes
 * snapshots and fills the boxes; when a box is left, store() moves typed text into its record as a
 * pending change, commit() writes the records, and the box is locked and shown again. The bindings
 * list is what connects these steps: a box missing from it is neither shown nor stored. Postcode
 * boxes can go through leavePostcode(), which also fills the locality.
 */
#include "classes/client_panel.h"

#include "classes/date_box.h"
#include "platform/core/user_error.h"
#include "platform/table/environment.h"
#include "platform/table/text.h"

#include <algorithm>

namespace classes {

ClientPanel::ClientPanel(const ClientHost& host, QWidget* parent) : QWidget(parent), host_(host) {}

// Without a record of its own the box is bound to host_.kl. The width counts only for the case and
// digits forms, since the postcode and date masks fix their own length. The box starts read-only
// until setBoxEditable() opens it.
PanelBox* ClientPanel::addBox(const QString& name, const QString& field, Form form, int width,
                              data::EditedRecord* record) {
    auto* box = new PanelBox(name, this);
    switch (form) {
    case Form::Text:
        break;
    case Form::AllUpper:
        setCaseForm(box, CaseValidator::Form::AllUpper, width);
        break;
    case Form::FirstUpper:
        setCaseForm(box, CaseValidator::Form::FirstUpper, width);
        break;
    case Form::Digits:
        setDigitsForm(box, width);
        break;
    case Form::Postcode:
        box->setInputMask(QStringLiteral("00-000; "));
        break;
    case Form::Date:
        box->setInputMask(QStringLiteral("00-00-0000; "));
        break;
    }
    box->setReadOnly(true);
    bindings_.push_back({box, field, form, record ? record : &host_.kl});
    connect(box, &PanelBox::entered, this, [this, box] { entering(box); });
    connect(box, &PanelBox::left, this, [this, box] { leaving(box); });
    return box;
}

PanelMemo* ClientPanel::addMemo(const QString& name, const QString& field) {
    auto* memo = new PanelMemo(name, this);
    bindings_.push_back({memo, field, Form::Text, &host_.kl});
    connect(memo, &PanelMemo::entered, this, [this, memo] { entering(memo); });
    connect(memo, &PanelMemo::left, this, [this, memo] { leaving(memo); });
    return memo;
}

const ClientPanel::Binding* ClientPanel::binding(QWidget* box) const {
    auto it = std::find_if(bindings_.begin(), bindings_.end(),
                           [box](const Binding& b) { return b.box == box; });
    return it == bindings_.end() ? nullptr : &*it;
}

void ClientPanel::refresh() {
    for (const Binding& b : bindings_) {
        // A record with pending changes keeps its snapshot, so a refresh does not drop what is not
        // yet committed.
        if (!b.record->hasPending())
            b.record->snapshot();
    }
    for (const Binding& b : bindings_)
        show(b.box);
    refreshed();
}

void ClientPanel::revert() {
    for (const Binding& b : bindings_) {
        // Discarding comes first: refresh() passes over records that still have pending changes.
        b.record->discard();
        b.record->snapshot();
    }
    refresh();
}

void ClientPanel::setBoxEditable(const QString& name, bool editable) {
    if (auto* box = findChild<QWidget*>(name))
        setReadOnly(box, !editable);
}

void ClientPanel::entering(QWidget* box) {
    emit boxEntered(box);
}

void ClientPanel::leaving(QWidget* box) {
    leaveCommon(box);
}

QString ClientPanel::boxText(QWidget* box) const {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        return memo->toPlainText();
    auto* line = static_cast<QLineEdit*>(box);
    // With an input mask, text() leaves out the blanks of unfilled places, while displayText()
    // keeps every character in its position.
    return line->inputMask().isEmpty() ? line->text() : line->displayText();
}

void ClientPanel::show(QWidget* box) {
    const Binding* b = binding(box);
    if (!b)
        return;
    const table::Value v = b->record->value(b->field);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
        memo->setPlainText(v.toText());
        // store() reads this flag as the sign of typing, so filling the memo must not leave it
        // set.
        memo->document()->setModified(false);
        return;
    }
    auto* line = static_cast<PanelBox*>(box);
    if (b->form == Form::Date)
        line->setShown(v.toDate().isValid() ? table::Environment::formatDate(v.toDate())
                                            : QString());
    else
        line->setShown(b->record->text(b->field));
}

void ClientPanel::setReadOnly(QWidget* box, bool readOnly) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        memo->setReadOnly(readOnly);
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setReadOnly(readOnly);
}

// Gives false only for a date that cannot be parsed, after telling the user. An unbound or
// untouched box counts as stored.
bool ClientPanel::store(QWidget* box) {
    const Binding* b = binding(box);
    if (!b)
        return true;
    // A box the user did not type in keeps the field as stored, even where its input form
    // shows the text otherwise (a first letter in upper case).
    auto* memo = qobject_cast<QPlainTextEdit*>(box);
    if (memo ? !memo->document()->isModified() : !static_cast<PanelBox*>(box)->typed())
        return true;
    const QString text = boxText(box);
    if (b->form == Form::Date) {
        const auto date = table::Environment::parseDate(text);
        if (!date) {
            host_.dialogs.message(DateBox::refusal(text));
            return false;
        }
        // A parsed but invalid date means the box was left empty, and is stored as the empty date.
        const auto v = date->isValid() ? table::Value::date(*date) : table::Value::emptyDate();
        if (!(v == b->record->value(b->field)))
            b->record->set(b->field, v);
        return true;
    }
    const QString t = b->form == Form::Postcode && data::postcodeBlank(text) ? QString() : text;
    // Only a changed field becomes pending, so another user's change of a field left alone
    // does not stand in the way of the commit.
    if (table::trimEnd(t) != b->record->text(b->field))
        b->record->set(b->field, table::Value::text(t));
    return true;
}

// Several boxes can share one record, so each record is collected once, in the order of its first
// box. The first UserError is shown and ends the loop: records before it stay committed, and those
// after it are not tried.
bool ClientPanel::commit() {
    std::vector<data::EditedRecord*> records;
    for (const Binding& b : bindings_) {
        if (std::find(records.begin(), records.end(), b.record) == records.end())
            records.push_back(b.record);
    }
    try {
        for (auto* r : records)
            r->commit();
    } catch (const UserError& e) {
        host_.dialogs.message(
            {e.message(), QStringLiteral("Uwaga"), ui::Icon::Exclamation, ui::Buttons::Ok});
        return false;
    }
    return true;
}

// When storing or committing fails the box stays editable with its text, so the user can correct
// it. After success it shows the value as the record holds it, not as typed.
bool ClientPanel::leaveCommon(QWidget* box) {
    if (!store(box))
        return false;
    if (!commit())
        return false;
    setReadOnly(box, true);
    show(box);
    return true;
}

// Both boxes must be bound, as their bindings are used without a check. The lookup receives the
// postcode last handled, kept in host_.values.jakkp, along with the one now in the box.
void ClientPanel::leavePostcode(PanelBox* kod, PanelBox* msc) {
    const Binding* bk = binding(kod);
    const Binding* bm = binding(msc);
    const auto out = data::leavePostcode(kod->displayText(), host_.values.jakkp, host_.kodypocz);
    if (out.kod != bk->record->text(bk->field))
        bk->record->set(bk->field, table::Value::text(out.kod));
    // The locality and newkod2 change together, and only when the lookup returns a locality;
    // otherwise the locality field is left as it was.
    if (out.msc) {
        bm->record->set(bm->field, table::Value::text(*out.msc));
        host_.values.newkod2 = out.newkod2;
    }
    kod->setReadOnly(true);
    if (commit()) {
        // The postcode just looked up is not looked up again, so a locality typed after a
        // postcode that was not found stays.
        host_.values.jakkp = out.kod;
        show(kod);
        show(msc);
    } else {
        // After a failed commit the boxes take their texts from the lookup result, and jakkp keeps
        // its former value, so the next leave compares against the earlier postcode again.
        kod->setText(out.kod);
        if (out.msc)
            msc->setText(*out.msc);
    }
    msc->setFocus(Qt::OtherFocusReason);
}

} // namespace classes
