/*
 * Holds edits of one table row apart from the table until commit compares each edited field with
 * its value at the time of the first edit and then writes them all. value lays the pending edits
 * over the stored record. row_ and seen_ tie the edits to the row of the last snapshot, which set
 * takes by itself when the table stands on another row.
 */
#include "data/edited_record.h"

#include "platform/table/table_error.h"
#include "platform/table/text.h"

namespace data {

const EditedRecord::Change* EditedRecord::pendingChange(const QString& field) const {
    // Edits are hidden, not lost, while the table stands on another row, until a set or snapshot
    // there drops them.
    if (row_ < 0 || row_ != table_->currentRow())
        return nullptr;
    auto it = pending_.find(field.toLower());
    return it == pending_.end() ? nullptr : &it->second;
}

bool EditedRecord::isPending(const QString& field) const {
    return pendingChange(field) != nullptr;
}

table::Value EditedRecord::value(const QString& field) const {
    const int col = table_->requireColumn(field);
    if (const Change* c = pendingChange(field))
        return c->value;
    const int row = table_->currentRow();
    return row < 0 ? table::WorkTable::blankFor(table_->column(col)) : table_->value(row, col);
}

QString EditedRecord::text(const QString& field) const {
    return table::trimEnd(value(field).toText());
}

void EditedRecord::snapshot() {
    const int row = table_->currentRow();
    if (row != row_)
        pending_.clear();
    row_ = row;
    seen_ = row < 0 ? std::vector<table::Value>() : table_->row(row);
}

void EditedRecord::set(const QString& field, table::Value value) {
    const int col = table_->requireColumn(field);
    const int row = table_->currentRow();
    if (row < 0)
        throw table::TableError(
            QStringLiteral("Tabela %1 nie ma bieżącego rekordu do zmiany.\t").arg(table_->name()));
    if (row != row_)
        snapshot();
    // A second edit keeps the first original: 5 changed to 7 and then to 9 is still checked
    // against 5.
    auto [it, fresh] = pending_.try_emplace(field.toLower(), Change{col, {}, {}});
    if (fresh)
        it->second.original = seen_[static_cast<size_t>(col)];
    it->second.value = std::move(value);
}

void EditedRecord::commit() {
    if (pending_.empty())
        return;
    if (row_ < 0 || row_ >= table_->rowCount())
        throw table::TableError(
            QStringLiteral("Nie zapisano zmian w tabeli %1: rekordu już nie ma.\t")
                .arg(table_->name()));
    // All fields are compared before the first is written, so a conflict in the last one leaves
    // the table untouched.
    for (const auto& [name, change] : pending_) {
        if (!(table_->value(row_, change.column) == change.original))
            throw table::TableError(
                QStringLiteral("Nie zapisano zmian w tabeli %1: rekord został w międzyczasie "
                               "zmieniony przez innego użytkownika.\t")
                    .arg(table_->name()));
    }
    for (const auto& [name, change] : pending_) {
        table_->setValue(row_, change.column, change.value);
        // Read back from the table, so that the next edit's original is the value as stored, not
        // as passed in.
        seen_[static_cast<size_t>(change.column)] = table_->value(row_, change.column);
    }
    pending_.clear();
}

} // namespace data
