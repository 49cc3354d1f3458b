/*
 * Keeps the listing templates in the program folder's SZABLON table: reads them for the picker,
 * adds new ones, overwrites the definition of an existing one and marks one deleted. Nothing read
 * is cached, so each call opens the table again, and a template is identified by its zero-based
 * record number. A save first refuses characters the table's code page cannot hold, then writes
 * through table::changeTable, where guardCutMemos can still stop it. Templates that cannot be read
 * stay in the list with their fault, so that they can be deleted or overwritten.
 */
#include "listings/szablon.h"

#include "listings/counted.h"
#include "listings/memo_lines.h"
#include "listings/program_records.h"
#include "listings/program_tables.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/file_lookup.h"
#include "platform/table/table_error.h"
#include "platform/table/table_files.h"
#include "platform/table/text.h"

#include <QFileInfo>
#include <algorithm>

namespace listings {

namespace {

using table::trimEnd;

// The order matters: memosOf and the list pointers in rows() are matched with these names by
// position, so a field added or moved here has to change in all three places.
const QStringList& memoFields() {
    static const QStringList fields = {QStringLiteral("dd"), QStringLiteral("pole"),
                                       QStringLiteral("znak"), QStringLiteral("wart"),
                                       QStringLiteral("logicz")};
    return fields;
}

// The five lists in the order of memoFields(), so that index i names the same memo in both.
std::vector<QStringList> memosOf(const Definition& d) {
    return {d.dd, d.pole, d.znak, d.wart, d.logicz};
}

// The characters of the text that the code page has no byte for, each once, in order.
QStringList unstorable(const table::CodePage& page, const QString& text) {
    // A character outside the basic plane takes two QString units and is tested as one piece,
    // since half of a pair is no character. In "a", high, low, "b" the pair is found at i = 1, i
    // moves on to 2, and the loop goes on with "b" at 3. A high surrogate that ends the text is
    // tested alone.
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString piece = text.mid(i, n);
        i += n - 1;
        if (!page.encode(piece) && !out.contains(piece))
            out.append(piece);
    }
    return out;
}

QString quoted(const QStringList& pieces) {
    QStringList out;
    for (const QString& p : pieces)
        out.append(QStringLiteral("\"%1\"").arg(p));
    return out.join(QStringLiteral(", "));
}

// Lists all the offending characters in one refusal, so the user can replace them together. Text
// that encodes completely passes without effect.
void refuseUnstorable(const table::CodePage& page, const QString& what, const QString& text) {
    const QStringList bad = unstorable(page, text);
    if (!bad.isEmpty())
        throw TemplateRefusal(QStringLiteral("%1 zawiera znaki, których nie ma w stronie kodowej "
                                             "%2 tabeli szablonów: %3. Proszę je zastąpić "
                                             "innymi.")
                                  .arg(what, page.name(), quoted(bad)));
}

// Every line of the definition as the table would store it, or a refusal naming the line.
void refuseUnstorable(const table::CodePage& page, const Definition& d) {
    for (const QString& line : d.dd)
        refuseUnstorable(page, QStringLiteral("Pole \"%1\"").arg(line.trimmed()), line);
    // Criteria are parallel lists: index i of each describes the same criterion, and the
    // description from `pole` is what names it in a refusal.
    for (qsizetype i = 0; i < d.pole.size(); ++i) {
        const QString field = d.pole[i].trimmed();
        const QString parts[] = {QStringLiteral("Opis pola kryterium \"%1\""),
                                 QStringLiteral("Znak kryterium na polu \"%1\""),
                                 QStringLiteral("Wartość kryterium na polu \"%1\""),
                                 QStringLiteral("Operator kryterium na polu \"%1\"")};
        const QStringList* lines[] = {&d.pole, &d.znak, &d.wart, &d.logicz};
        for (size_t k = 0; k < 4; ++k) {
            // The other lists may be shorter than `pole`; a criterion without an entry there has
            // nothing to check.
            if (i < lines[k]->size())
                refuseUnstorable(page, parts[k].arg(field), lines[k]->at(i));
        }
    }
}

// Memos about to be added past a block that the end of the memo file cuts short would make
// that block read again, as a template it never was: refused while such a row stays, unless
// it is the row saved over.
void guardCutMemos(table::DbfWriter& writer, const std::vector<TemplateRow>& rows,
                   const Definition& definition, std::int64_t savedOver, const QString& path) {
    const std::vector<std::int64_t> cut = writer.keepClearOfDamagedMemos();
    const auto memos = memosOf(definition);
    if (std::all_of(memos.begin(), memos.end(), [](const QStringList& m) { return m.isEmpty(); }))
        return; // nothing added to the memo file
    for (std::int64_t record : cut) {
        // The row being saved over gets new memos in the same change, so its cut block no longer
        // matters. A new template passes -1, which matches no record.
        if (record == savedOver)
            continue;
        // Record numbers count from 0 in the code and from 1 in messages, so record 4 is "rekord
        // 5". The title replaces the number when the row has one that is not blank.
        QString name = QStringLiteral("rekord %1").arg(record + 1);
        for (const TemplateRow& row : rows) {
            if (row.record == record && !row.tytul.trimmed().isEmpty())
                name = QStringLiteral("\"%1\"").arg(row.tytul.trimmed());
        }
        throw table::TableError(
            QStringLiteral("Plik memo %1 jest obcięty w miejscu szablonu %2: zapis innego "
                           "szablonu sprawiłby, że ten odczytałby się błędnie. Najpierw trzeba "
                           "usunąć uszkodzony szablon z listy albo zapisać w nim poprawki.")
                .arg(QFileInfo(table::DbfWriter::memoPathFor(path)).fileName(), name));
    }
}

} // namespace

bool TemplateRow::isNowe() const {
    return tytul.trimmed() == kNowe;
}

// Only a damaged row is altered for display: record 4 without a title shows as "rekord 5
// [uszkodzony]". The result is therefore not fit for comparing with stored titles.
QString TemplateRow::shownName() const {
    if (!damaged())
        return tytul;
    const QString name =
        tytul.trimmed().isEmpty() ? QStringLiteral("rekord %1").arg(record + 1) : tytul;
    return name + QStringLiteral(" [uszkodzony]");
}

QString damagedTemplatesText(const std::vector<TemplateRow>& rows) {
    std::vector<DamagedRecord> damaged;
    for (const TemplateRow& row : rows) {
        if (row.damaged())
            damaged.push_back({row.record, row.tytul.trimmed(), row.damage});
    }
    // An empty text means that no row is damaged and there is nothing to report.
    if (damaged.empty())
        return {};
    return QStringLiteral("Nie można odczytać szablonów zestawień:\r") +
           damagedRecordsLines(QStringLiteral("Szablon"), damaged) +
           QStringLiteral("\rPozostałe szablony są do wyboru. Uszkodzony szablon program "
                          "zostawia bez zmian, dopóki nie zostanie usunięty z listy albo "
                          "zastąpiony poprawkami.\t");
}

// Both values go into a single arg call, which fills the places in one pass, so a "%2" inside a
// template's name is not taken for a place to fill.
QString damagedTemplatePickedText(const TemplateRow& row) {
    return QStringLiteral("Szablonu \"%1\" nie można wczytać: %2\rZestawienie w oknie pozostaje "
                          "bez zmian. \"Usuń z listy\" usuwa uszkodzony szablon, \"Zapisz "
                          "poprawki\" zapisuje w nim zestawienie z okna.\t")
        .arg(row.shownName(), row.damage);
}

// The path is looked up once and kept; a missing table throws here, so the other methods can rely
// on path_ being set.
Szablon::Szablon(const QString& mypath) {
    path_ = table::findFile(mypath, kSzablon + QStringLiteral(".dbf"));
    if (path_.isEmpty())
        throw table::TableError(
            QStringLiteral("Brak tabeli szablonów SZABLON w folderze programu %1.").arg(mypath));
}

std::vector<TemplateRow> Szablon::rows() const {
    table::DbfReader reader(path_);
    // The key is optional and the title is required: a table without `nr` gives every readable row
    // the key 0, which leaves those rows in record order.
    const int nr = reader.fieldIndex(u"nr");
    const int tytul = reader.requireField(u"tytul");
    std::vector<int> memo;
    for (const auto& name : memoFields())
        memo.push_back(reader.fieldIndex(name));
    std::vector<TemplateRow> out;
    auto heading = [&](std::int64_t record, const char* data) {
        TemplateRow row;
        row.record = record;
        row.nr = nr < 0 ? 0 : reader.value(data, nr).toNumber();
        row.tytul = trimEnd(reader.value(data, tytul).toText());
        return row;
    };
    const std::vector<DamagedRecord> damaged =
        readLiveRecords(reader, tytul, [&](std::int64_t record, const char* data) {
            TemplateRow row = heading(record, data);
            QStringList* lists[] = {&row.definition.dd, &row.definition.pole, &row.definition.znak,
                                    &row.definition.wart, &row.definition.logicz};
            for (size_t i = 0; i < memo.size(); ++i) {
                // A memo field the table lacks leaves its list empty and is not counted as damage.
                if (memo[i] < 0)
                    continue;
                const table::Value text = reader.value(data, memo[i]);
                // The program writes every memo as text: a block of no text (the zeros of
                // a memo file cut and written past since) is damage, not an empty memo.
                if (text.isNull())
                    throw table::TableError(
                        QStringLiteral("Plik memo %1 jest uszkodzony: blok, na który wskazuje "
                                       "pole %2, nie zawiera tekstu.")
                            .arg(QFileInfo(table::DbfWriter::memoPathFor(path_)).fileName(),
                                 memoFields()[static_cast<qsizetype>(i)].toUpper()));
                *lists[i] = memoLines(text.toText());
            }
            // Added only after every memo has been read, so a throw above leaves no half-filled
            // template among the good ones.
            out.push_back(std::move(row));
        });
    QByteArray bytes;
    // A damaged row carries its name and its fault, but its definition lists are never filled, so
    // they must not be taken for an empty template.
    for (const DamagedRecord& d : damaged) {
        TemplateRow row;
        row.record = d.record;
        row.tytul = d.name;
        row.damage = d.problem;
        // The key too where the record's bytes read: the row keeps its place in the picker.
        try {
            reader.readRecord(d.record, bytes);
        } catch (const table::TableError&) {
        }
        if (nr >= 0 && bytes.size() == reader.layout().recordLength)
            row.nr = reader.value(bytes.constData(), nr).toNumber();
        out.push_back(std::move(row));
    }
    // Damaged rows were appended after the good ones, so record order is restored first; the
    // stable sort by key then keeps it between equal keys. Records 0, 2 and damaged 1 with keys 2,
    // 1 and 2 become 0, 1, 2 and finally 2, 0, 1.
    std::stable_sort(out.begin(), out.end(), [](const TemplateRow& a, const TemplateRow& b) {
        return a.record < b.record;
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const TemplateRow& a, const TemplateRow& b) { return a.nr < b.nr; });
    return out;
}

// Reads the whole table for one record, and returns a copy of the row, damaged or not. Nothing is
// returned when rows() does not list that record.
std::optional<TemplateRow> Szablon::find(std::int64_t record) const {
    for (auto& row : rows()) {
        if (row.record == record)
            return row;
    }
    return std::nullopt;
}

// The common gate of saveCorrections and remove: the record must still be listed and must not be
// the "Nowe" entry, which is recognised by its title alone.
TemplateRow Szablon::requireChangeable(std::int64_t record) const {
    auto row = find(record);
    if (!row)
        throw table::TableError(
            QStringLiteral("Szablonu nr %1 nie ma w tabeli %2.").arg(record + 1).arg(path_));
    if (row->isNowe())
        throw table::TableError(QStringLiteral("Szablonu \"Nowe\" nie można zmienić ani usunąć."));
    return *row;
}

// Returns the new row's record number. Blanks at the end of the name are dropped, while leading
// ones are stored.
std::int64_t Szablon::saveAsNew(const QString& name, const Definition& definition) {
    const QString title = trimEnd(name);
    if (title.trimmed().isEmpty())
        throw table::TableError(QStringLiteral("Nazwa szablonu nie może być pusta."));
    {
        // Refused before anything is written: the table would keep a "?" for a character
        // its code page lacks and cut a name longer than its field, without a word.
        table::DbfReader reader(path_);
        // Has to come before the length is measured: encode gives no value for text the code page
        // cannot hold, and its result is dereferenced below.
        refuseUnstorable(reader.codePage(), QStringLiteral("Nazwa szablonu"), title);
        const int width = reader.field(reader.requireField(u"tytul")).length;
        // The length is counted in bytes of the code page, as the field's width is. With a field
        // of 30, a name of 33 bytes is refused with the advice to shorten it by 3.
        const qsizetype length = reader.codePage().encode(title)->size();
        if (length > width)
            throw TemplateRefusal(
                QStringLiteral("Nazwa szablonu ma %1, a tabela szablonów mieści najwyżej %2. "
                               "Proszę skrócić nazwę o %3.")
                    .arg(counted(length, "znak", "znaki", "znaków"),
                         counted(width, "znak", "znaki", "znaków"),
                         counted(length - width, "znak", "znaki", "znaków")));
        refuseUnstorable(reader.codePage(), definition);
    }
    // Read before the change begins; it serves both the new key and the names in guardCutMemos's
    // message.
    const std::vector<TemplateRow> present = rows();
    double next = 0;
    for (const auto& row : present)
        next = std::max(next, row.nr);
    // One above the highest key in use, damaged rows included, without filling gaps: 1, 2 and 5
    // give 6, and an empty table gives 1.
    next += 1;

    std::int64_t record = -1;
    // On a copy renamed over the table: a failed write leaves the table as it was.
    table::changeTable(path_, [&](table::DbfWriter& writer) {
        guardCutMemos(writer, present, definition, -1, path_);
        std::vector<table::Value> values(writer.layout().fields.size());
        // Fields are set by name and skipped when the table lacks them, so a table without one of
        // the memo fields still takes the template, minus that part.
        auto put = [&](QStringView field, table::Value v) {
            int i = writer.fieldIndex(field);
            if (i >= 0)
                values[static_cast<size_t>(i)] = std::move(v);
        };
        put(u"nr", table::Value::number(next));
        put(u"tytul", table::Value::text(title));
        const auto memos = memosOf(definition);
        for (size_t i = 0; i < memos.size(); ++i)
            put(memoFields()[static_cast<qsizetype>(i)], table::Value::text(memoText(memos[i])));
        record = writer.append(values);
    });
    return record;
}

// Replaces only the five memos; the key and the title stay as they are, so the template keeps its
// name and its place in the list.
void Szablon::saveCorrections(std::int64_t record, const Definition& definition) {
    const TemplateRow row = requireChangeable(record);
    // The temporary reader lives to the end of this statement, which covers the check that uses
    // its code page.
    refuseUnstorable(table::DbfReader(path_).codePage(), definition);
    const std::vector<TemplateRow> present = rows();
    table::changeTable(path_, [&](table::DbfWriter& writer) {
        guardCutMemos(writer, present, definition, record, path_);
        if (row.damaged())
            writer.markDeleted(record, false); // a damaged mark made whole
        const auto memos = memosOf(definition);
        for (size_t i = 0; i < memos.size(); ++i) {
            int f = writer.fieldIndex(memoFields()[static_cast<qsizetype>(i)]);
            if (f >= 0)
                writer.setValue(record, f, table::Value::text(memoText(memos[i])));
        }
    });
}

// Called for its refusals only; the row it returns is not needed. No memo is written, so
// guardCutMemos is not involved, and a damaged template can be deleted even while it blocks the
// saving of others.
void Szablon::remove(std::int64_t record) {
    requireChangeable(record);
    table::changeTable(path_, [&](table::DbfWriter& writer) { writer.markDeleted(record); });
}

} // namespace listings
