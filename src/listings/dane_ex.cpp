/*
 * Loads the choosable fields into a work table sorted by description and answers lookups on it.
 * load() copies the records that read into rows and gathers the others as damaged; the constructor
 * then cleans the descriptions, sorts the rows and sets the tag, so a DaneEx built from rows
 * handed in is prepared the same way. Lookups return row numbers in that sorted table.
 */
#include "listings/dane_ex.h"

#include "listings/program_tables.h"
#include "platform/table/selection.h"

#include <algorithm>

namespace listings {

namespace {

QString textAt(const table::WorkTable& t, int row, QStringView column) {
    // A column the table lacks gives an empty text, so an entry can be read from a table holding
    // only some of them.
    int c = t.columnIndex(column);
    return c < 0 ? QString() : t.value(row, c).toText();
}

} // namespace

bool hasControlCharacter(QStringView text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString withoutControlCharacters(QString text) {
    text.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    return text;
}

FieldEntry fieldEntryOf(const table::WorkTable& t, int row) {
    FieldEntry e;
    e.opis = textAt(t, row, u"opis").trimmed();
    e.baza = textAt(t, row, u"baza").trimmed();
    e.pole = textAt(t, row, u"pole").trimmed();
    e.typPola = textAt(t, row, u"typ_pola").trimmed();
    // Kept untrimmed, unlike the four above; width(), decimals() and decBlank() trim for
    // themselves.
    e.dl = textAt(t, row, u"dl");
    e.dec = textAt(t, row, u"dec");
    return e;
}

DaneEx DaneEx::load(const QString& mypath, std::shared_ptr<const table::Collation> collation) {
    table::DbfReader reader = table::openTable(mypath, kDaneEx);
    table::WorkTable rows(kDaneEx, reader.columns(), std::move(collation));
    std::vector<table::Value> values(static_cast<size_t>(reader.fieldCount()));
    std::vector<DamagedRecord> damaged =
        readLiveRecords(reader, reader.fieldIndex(u"opis"), [&](std::int64_t, const char* data) {
            // The one vector serves all records: each field is overwritten, so nothing of the
            // record before is left in it.
            for (int f = 0; f < reader.fieldCount(); ++f)
                values[static_cast<size_t>(f)] = reader.value(data, f);
            rows.appendRow(values);
        });
    return DaneEx(std::move(rows), std::move(damaged));
}

QString damagedFieldsText(const std::vector<DamagedRecord>& damaged) {
    if (damaged.empty())
        return {};
    return QStringLiteral("Nie można odczytać pozycji listy pól do wyboru (DANE_EX):\r") +
           damagedRecordsLines(QStringLiteral("Pole"), damaged) +
           QStringLiteral("\rPozostałe pola są do wyboru; uszkodzonej pozycji program nie "
                          "zmienia.\t");
}

DaneEx::DaneEx(table::WorkTable rows, std::vector<DamagedRecord> damaged)
    : rows_(std::move(rows)), damaged_(std::move(damaged)) {
    rows_.setName(kDaneEx);
    const int opis = rows_.requireColumn(u"opis");
    // Cleaning comes before the sort, as a text changed afterwards could stand out of its place in
    // the order.
    for (int r = 0; r < rows_.rowCount(); ++r) {
        const QString text = rows_.value(r, opis).toText();
        if (hasControlCharacter(text))
            rows_.setValue(r, opis, table::Value::text(withoutControlCharacters(text)));
    }
    table::orderRows(rows_, {QStringLiteral("opis")});
    rows_.addTag(QStringLiteral("opis"), QStringList{QStringLiteral("opis")});
    rows_.setOrder(QStringLiteral("opis"));
    rows_.goTop();
}

int DaneEx::find(QStringView opis) const {
    const QStringView wanted = opis.trimmed();
    const int col = rows_.requireColumn(u"opis");
    // A scan from the top, so the first of equal descriptions wins. The comparison is exact after
    // trimming: case matters and the collation plays no part.
    for (int r = 0; r < rows_.rowCount(); ++r) {
        if (QStringView(rows_.value(r, col).toText()).trimmed() == wanted)
            return r;
    }
    return -1;
}

QStringList DaneEx::descriptions() const {
    QStringList out;
    const int col = rows_.requireColumn(u"opis");
    for (int r = 0; r < rows_.rowCount(); ++r)
        out.append(rows_.value(r, col).toText().trimmed());
    return out;
}

} // namespace listings
