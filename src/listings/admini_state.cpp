/*
 * Keeps the list of fields offered for listings, stored in the table DANE_EX of the program
 * folder, and edits it from the field dictionaries. reload() reads the list in description order
 * with each row's record number beside it, and pickTable() loads one dictionary as the source of
 * new rows. add() copies a dictionary row into the table and remove() marks a record deleted; both
 * then reload, so that rows and record numbers match the file again. Row numbers given by a caller
 * count in the lists as last loaded and are stale after a reload.
 */
#include "listings/admini_state.h"

#include "listings/program_tables.h"
#include "platform/core/user_error.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/file_lookup.h"
#include "platform/table/selection.h"
#include "platform/table/table_error.h"
#include "platform/table/table_files.h"

#include <algorithm>
#include <numeric>

namespace listings {

namespace {

struct Entry {
    const char* caption;
    const char* dictionary;
};

// The picker's entries in their order, each with its dictionary.
constexpr Entry kEntries[] = {
    {"KLIENCI", "kls"},    {"POLISY", "pols"},
    {"RATY", "ratas"},     {"SKŁADNIKI MAJĄTKU", "obiektys"},
    {"POJAZDY", "pojs"},   {"WSPÓŁWŁAŚCICIELE", "wsps"},
    {"ZNIŻKI", "znizkis"},
};

// A negative field number stands for a column the table lacks and reads as empty text, so optional
// columns need no test at the call.
QString textOf(const table::DbfReader& reader, const char* record, int field) {
    return field < 0 ? QString() : reader.value(record, field).toText().trimmed();
}

int numberOf(const table::DbfReader& reader, const char* record, int field) {
    if (field < 0)
        return 0;
    // A damaged number beyond any int ("9e9" fits a width of three) reads as the blank 0, as
    // an overflow mark does; the cast of it would be undefined.
    const double v = reader.value(record, field).toNumber();
    // The limits are open because the cast cuts off the fraction: 2147483647.5 still fits as
    // 2147483647. A NaN fails both comparisons and gives 0 as well.
    return v > -2147483649.0 && v < 2147483648.0 ? static_cast<int>(v) : 0;
}

bool sameName(const QString& a, const QString& b) {
    // Table and column names of the DBF format do not depend on case.
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

const QString AdminiState::kCaption = QStringLiteral(" Ustawienia programu ridarud");
const QString AdminiState::kChoosableLabel = QStringLiteral("Lista pól do wyboru (na zestawienia)");
const QString AdminiState::kTableLabel = QStringLiteral("Wybierz bazę danych");
const QString AdminiState::kDuplicateTitle = QStringLiteral("Uwaga");

// Two is the least width, not a limit: 8 gives " 8", 12 gives "12" and 120 stays "120".
QString twoCharacterNumber(int n) {
    return QStringLiteral("%1").arg(n, 2);
}

// The list is loaded at once, so construction throws a table::TableError when the folder has no
// DANE_EX. The collation must not be null: the sort in reload() dereferences it.
AdminiState::AdminiState(QString mypath, std::shared_ptr<const table::Collation> collation)
    : mypath_(std::move(mypath)), collation_(std::move(collation)),
      fieldLabel_(QStringLiteral("Pola z bazy ")) {
    reload();
}

QStringList AdminiState::tableEntries() {
    QStringList out;
    for (const auto& e : kEntries)
        out.append(QString::fromUtf8(e.caption));
    return out;
}

// Only the first word is compared, with its case: "SKŁADNIKI MAJĄTKU" is found by "SKŁADNIKI"
// alone. The first words in kEntries must therefore stay distinct. An unknown entry gives an empty
// name, which pickTable() takes as nothing to do.
QString AdminiState::dictionaryOf(const QString& entry) {
    const QString first = entry.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const auto& e : kEntries) {
        if (QString::fromUtf8(e.caption).section(QLatin1Char(' '), 0, 0) == first)
            return QString::fromLatin1(e.dictionary);
    }
    return {};
}

QStringList AdminiState::choosableDescriptions() const {
    QStringList out;
    for (const auto& e : choosable_)
        out.append(e.opis);
    return out;
}

QStringList AdminiState::bazkaDescriptions() const {
    QStringList out;
    for (const auto& e : bazka_)
        out.append(e.opis);
    return out;
}

// Stored descriptions are already trimmed, so only the argument needs it. Of equal descriptions
// the first row in the sorted list is returned; -1 means none.
int AdminiState::choosableRowOf(const QString& opis) const {
    for (size_t i = 0; i < choosable_.size(); ++i) {
        if (choosable_[i].opis == opis.trimmed())
            return static_cast<int>(i);
    }
    return -1;
}

QString AdminiState::daneExPath() const {
    const QString path = table::findFile(mypath_, kDaneEx + QStringLiteral(".dbf"));
    if (path.isEmpty())
        throw table::TableError(
            QStringLiteral("Brak tabeli pól do wyboru DANE_EX w folderze programu %1.")
                .arg(mypath_));
    return path;
}

void AdminiState::reload() {
    table::DbfReader reader(daneExPath());
    const int opis = reader.requireField(u"opis");
    const int baza = reader.fieldIndex(u"baza");
    const int pole = reader.fieldIndex(u"pole");
    const int typ = reader.fieldIndex(u"typ_pola");
    const int dl = reader.fieldIndex(u"dl");
    const int dec = reader.fieldIndex(u"dec");
    // Filled apart from the members, so that a table that cannot be opened or read leaves the
    // previous rows and record numbers in place.
    std::vector<FieldEntry> entries;
    std::vector<std::int64_t> records;
    choosableDamaged_ = readLiveRecords(reader, opis, [&](std::int64_t record, const char* data) {
        FieldEntry e;
        // Trimmed again because taking out control characters can leave blanks at the ends;
        // choosableRowOf() relies on trimmed descriptions.
        e.opis = withoutControlCharacters(textOf(reader, data, opis)).trimmed();
        e.baza = textOf(reader, data, baza);
        e.pole = textOf(reader, data, pole);
        e.typPola = textOf(reader, data, typ);
        // Not trimmed here, unlike the fields above, as add() writes these widths padded to two
        // characters.
        e.dl = dl < 0 ? QString() : reader.value(data, dl).toText();
        e.dec = dec < 0 ? QString() : reader.value(data, dec).toText();
        entries.push_back(std::move(e));
        records.push_back(record);
    });
    // Description order under Polish collation; equal descriptions keep their file order.
    std::vector<size_t> order(entries.size());
    // Indexes are sorted instead of entries so that the record numbers can follow. If "Z" is read
    // from record 4 and "A" from record 7, the order is 1, 0 and row 0 belongs to record 7.
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return collation_->less(entries[a].opis, entries[b].opis);
    });
    choosable_.clear();
    records_.clear();
    for (size_t i : order) {
        choosable_.push_back(entries[i]);
        records_.push_back(records[i]);
    }
}

void AdminiState::pickTable(const QString& entry) {
    const QString dictionary = dictionaryOf(entry);
    if (dictionary.isEmpty())
        return;
    table::DbfReader reader = table::openTable(mypath_, dictionary);
    const int opis = reader.requireField(u"opis");
    const int baza = reader.fieldIndex(u"baza");
    const int name = reader.fieldIndex(u"field_name");
    const int type = reader.fieldIndex(u"field_type");
    const int len = reader.fieldIndex(u"field_len");
    const int dec = reader.fieldIndex(u"field_dec");
    std::vector<FieldEntry> rows;
    std::vector<DamagedRecord> damaged =
        readLiveRecords(reader, opis, [&](std::int64_t, const char* data) {
            FieldEntry e;
            // Control characters are kept here, where reload() takes them out, so that add() can
            // notice and refuse them.
            e.opis = textOf(reader, data, opis);
            e.baza = textOf(reader, data, baza);
            e.pole = textOf(reader, data, name);
            e.typPola = textOf(reader, data, type);
            // The dictionary's numbers become the two-character text that add() stores in dl and
            // dec; a missing column gives " 0".
            e.dl = twoCharacterNumber(numberOf(reader, data, len));
            e.dec = twoCharacterNumber(numberOf(reader, data, dec));
            rows.push_back(std::move(e));
        });
    // The members change only after the whole dictionary was read, so a failure leaves the former
    // rows, name and label matching each other.
    bazka_ = std::move(rows);
    bazkaDamaged_ = std::move(damaged);
    dictionary_ = dictionary;
    fieldLabel_ = QStringLiteral("Pola z bazy: ") + entry.trimmed();
}

QString AdminiState::bazkaDamagedText() const {
    if (bazkaDamaged_.empty())
        return {};
    return QStringLiteral("Nie można odczytać pozycji słownika %1:\r").arg(dictionary_.toUpper()) +
           damagedRecordsLines(QStringLiteral("Pole"), bazkaDamaged_) +
           QStringLiteral("\rPozostałe pola są do wyboru.\t");
}

std::optional<QString> AdminiState::add(int bazkaRow, ui::Dialogs& dialogs) {
    if (bazkaRow < 0 || bazkaRow >= static_cast<int>(bazka_.size()))
        return std::nullopt;
    // This reference outlives both reloads below, as they rebuild the choosable list and leave
    // bazka_ alone.
    const FieldEntry& row = bazka_[static_cast<size_t>(bazkaRow)];
    if (hasControlCharacter(row.opis))
        throw UserError(QStringLiteral("Opis pola \"%1\" ze słownika %2 zawiera znak sterujący "
                                       "(np. koniec wiersza lub tabulator) i nie może trafić na "
                                       "listę pól do wyboru. Proszę poprawić opis w słowniku.")
                            .arg(withoutControlCharacters(row.opis), dictionary_.toUpper()));
    reload(); // another program may have changed the table since it was shown
    for (const auto& e : choosable_) {
        // A duplicate is the same column of the same table, whatever its description; two fields
        // may share one description. The dialog's answer is not used: nothing is added, though the
        // list has been refreshed by then.
        if (sameName(e.baza, row.baza) && sameName(e.pole, row.pole)) {
            ui::Message m;
            m.text = QStringLiteral("Pozycja: ") + row.opis +
                     QStringLiteral("\rznajduje się już na liście!!!\t");
            m.title = kDuplicateTitle;
            m.icon = ui::Icon::Information;
            m.buttons = ui::Buttons::CancelTryContinue;
            dialogs.message(m);
            return std::nullopt;
        }
    }
    // On a copy renamed over the table, as every file is written: never through a link, and a
    // full disk leaves the table as it was.
    table::changeTable(daneExPath(), [&](table::DbfWriter& writer) {
        // One value for each column of the table in its own order. Columns not named below keep a
        // default value, and put() passes over a name the table lacks.
        std::vector<table::Value> values(writer.layout().fields.size());
        auto put = [&](QStringView field, const QString& text) {
            const int i = writer.fieldIndex(field);
            if (i >= 0)
                values[static_cast<size_t>(i)] = table::Value::text(text);
        };
        put(u"opis", row.opis);
        put(u"baza", row.baza);
        put(u"pole", row.pole);
        put(u"typ_pola", row.typPola);
        put(u"dl", row.dl);
        put(u"dec", row.dec);
        writer.append(values);
    });
    reload();
    return QStringLiteral(" Dopisano pozycję: ") + row.opis;
}

std::optional<QString> AdminiState::remove(int choosableRow) {
    if (choosableRow < 0 || choosableRow >= static_cast<int>(choosable_.size()))
        return std::nullopt;
    // A copy, because the reload below replaces the list before the description is used in the
    // message.
    const FieldEntry gone = choosable_[static_cast<size_t>(choosableRow)];
    // There is no reload before this, unlike in add(): the row counts in the list as shown, and a
    // fresh read could place another entry there.
    const std::int64_t record = records_[static_cast<size_t>(choosableRow)];
    table::changeTable(daneExPath(),
                       [record](table::DbfWriter& writer) { writer.markDeleted(record); });
    reload();
    return QStringLiteral(" Usunięto pozycję: ") + gone.opis;
}

} // namespace listings
