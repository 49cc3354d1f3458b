#pragma once

#include "listings/dane_ex.h"
#include "platform/table/collation.h"
#include "platform/ui/dialogs.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace listings {

// The configuration window's rules without the window: which fields of the agency tables the
// listing window offers. The choosable fields are `dane_ex` of the program folder, read anew
// after every change; the field list is `bazka`, a copy of the dictionary picked last.
class AdminiState {
public:
    // Reads `dane_ex`. Throws table::TableError when it is missing or unreadable.
    AdminiState(QString mypath, std::shared_ptr<const table::Collation> collation);

    static const QString kCaption;
    static const QString kChoosableLabel;
    static const QString kTableLabel;
    static const QString kDuplicateTitle;
    // How long a status text stays.
    static constexpr int kStatusMs = 1500;

    // The table picker's entries, in order, and the dictionary each one stands for.
    static QStringList tableEntries();
    // The dictionary of an entry, or empty for an unknown one. "SKŁADNIKI MAJĄTKU" is known
    // by its first word.
    static QString dictionaryOf(const QString& entry);

    // The list of choosable fields: `dane_ex` in description order.
    const std::vector<FieldEntry>& choosable() const { return choosable_; }
    QStringList choosableDescriptions() const;
    // The field list: the picked dictionary's rows in file order.
    const std::vector<FieldEntry>& bazka() const { return bazka_; }
    QStringList bazkaDescriptions() const;
    // "Pola z bazy " until a table is picked, then "Pola z bazy: " and the entry.
    const QString& fieldLabel() const { return fieldLabel_; }

    // Copies the entry's dictionary into `bazka`. Throws table::TableError when the dictionary
    // cannot be read; `bazka` and the label then stay as they were.
    void pickTable(const QString& entry);

    // "Dodaj do listy pól  do wyboru": the field list's row into `dane_ex`, written at once.
    // A field of the same table and column already listed gives the message instead. Returns
    // the status text of an added entry, nothing when nothing was added. Throws
    // table::TableError when the table cannot be written, and a UserError naming the
    // description when it holds a control character; nothing is then added.
    std::optional<QString> add(int bazkaRow, ui::Dialogs& dialogs);
    // "Usuń z listy pól do wyboru": the choosable row out of `dane_ex`, without asking.
    // Returns the status text, nothing when there was no such row.
    std::optional<QString> remove(int choosableRow);

    // The row of the choosable list holding a description (the first), or -1.
    int choosableRowOf(const QString& opis) const;

    // Records left out of the choosable list and of the field list because they do not read.
    const std::vector<DamagedRecord>& choosableDamaged() const { return choosableDamaged_; }
    const std::vector<DamagedRecord>& bazkaDamaged() const { return bazkaDamaged_; }
    // The message naming the field list's records left out; empty when there are none.
    QString bazkaDamagedText() const;

private:
    void reload();
    QString daneExPath() const;

    QString mypath_;
    std::shared_ptr<const table::Collation> collation_;
    std::vector<FieldEntry> choosable_;
    std::vector<std::int64_t> records_; // the file record of each choosable row
    std::vector<FieldEntry> bazka_;
    std::vector<DamagedRecord> choosableDamaged_;
    std::vector<DamagedRecord> bazkaDamaged_;
    QString dictionary_; // the one `bazka` was copied from
    QString fieldLabel_;
};

// A width or a number of decimals as `dane_ex` holds it: right-aligned in two characters.
QString twoCharacterNumber(int n);

} // namespace listings
