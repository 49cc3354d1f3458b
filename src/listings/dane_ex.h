#pragma once

#include "listings/program_records.h"
#include "platform/table/collation.h"
#include "platform/table/work_table.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace listings {

// One choosable field as a row of `dane_ex` (or of a work table with its columns) holds it.
struct FieldEntry {
    QString opis;    // description, trimmed
    QString baza;    // agency table, trimmed
    QString pole;    // column, trimmed
    QString typPola; // type letter, trimmed
    QString dl, dec; // width and decimals as the two-character texts

    QChar type() const { return typPola.isEmpty() ? QChar() : typPola[0].toUpper(); }
    int width() const { return dl.trimmed().toInt(); }
    // " 0" is not blank; only all blanks are.
    bool decBlank() const { return dec.trimmed().isEmpty(); }
    int decimals() const { return dec.trimmed().toInt(); }
};

// Control characters (carriage returns, tabs ...) have no place in a description: a template
// keeps its chosen descriptions one a line, so a line break inside one splits it in two.
bool hasControlCharacter(QStringView text);
QString withoutControlCharacters(QString text);

// The entry held by a row of a table with the columns of `dane_ex` (wybor, sprawdz ...).
FieldEntry fieldEntryOf(const table::WorkTable& t, int row);

// `dane_ex`, read in description order (tag `opis`, Polish collation); a description holding
// control characters is read as its text without them.
class DaneEx {
public:
    // Reads `dane_ex` from the program folder; a record that does not read is left out and
    // named in damaged(). Throws table::TableError when the table cannot be read at all.
    static DaneEx load(const QString& mypath, std::shared_ptr<const table::Collation> collation);
    explicit DaneEx(table::WorkTable rows, std::vector<DamagedRecord> damaged = {});

    const table::WorkTable& table() const { return rows_; }
    const std::vector<table::Column>& columns() const { return rows_.columns(); }
    int size() const { return rows_.rowCount(); }
    FieldEntry entry(int row) const { return fieldEntryOf(rows_, row); }

    // The first row in description order whose trimmed description equals the trimmed
    // text, or -1.
    int find(QStringView opis) const;
    // Every description, trimmed, in description order.
    QStringList descriptions() const;

    // The records left out, in file order.
    const std::vector<DamagedRecord>& damaged() const { return damaged_; }

private:
    table::WorkTable rows_;
    std::vector<DamagedRecord> damaged_;
};

// One message for the records of `dane_ex` left out, naming each; empty when there are none.
QString damagedFieldsText(const std::vector<DamagedRecord>& damaged);

} // namespace listings
