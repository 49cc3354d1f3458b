/*
 * Reads and changes the table of listing templates. Nothing is cached: rows opens the file anew,
 * and find, requireChangeable and saveAsNew build on it, so they see the table as it is on disk.
 * Changes are made by callbacks given to table::changeTable, and a row is identified by its record
 * position, not by its title or key.
 */
#include "listings/szablon.h"

#include "listings/memo_lines.h"
#include "listings/program_tables.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/file_lookup.h"
#include "platform/table/table_error.h"
#include "platform/table/table_files.h"
#include "platform/table/text.h"

#include <algorithm>

namespace listings {

namespace {

using table::trimEnd;

// The order here must match memosOf and the list pointers in rows, since names and lists are
// paired by position. Swapping two entries in one place would store signs as values, for example.
const QStringList& memoFields() {
    static const QStringList fields = {QStringLiteral("dd"), QStringLiteral("pole"),
                                       QStringLiteral("znak"), QStringLiteral("wart"),
                                       QStringLiteral("logicz")};
    return fields;
}

std::vector<QStringList> memosOf(const Definition& d) {
    return {d.dd, d.pole, d.znak, d.wart, d.logicz};
}

} // namespace

bool TemplateRow::isNowe() const {
    // Blanks on both sides are ignored, so a title with leading blanks still counts as the
    // reserved row.
    return tytul.trimmed() == kNowe;
}

Szablon::Szablon(const QString& mypath) {
    path_ = table::findFile(mypath, kSzablon + QStringLiteral(".dbf"));
    if (path_.isEmpty())
        throw table::TableError(
            QStringLiteral("Brak tabeli szablonów SZABLON w folderze programu %1.").arg(mypath));
}

std::vector<TemplateRow> Szablon::rows() const {
    table::DbfReader reader(path_);
    // Only tytul is required. Without an nr column each row gets key 0, and the stable sort then
    // leaves the rows in file order.
    const int nr = reader.fieldIndex(u"nr");
    const int tytul = reader.requireField(u"tytul");
    std::vector<int> memo;
    for (const auto& name : memoFields())
        memo.push_back(reader.fieldIndex(name));
    std::vector<TemplateRow> out;
    reader.scan([&](const table::RecordRef& rec) {
        TemplateRow row;
        row.record = rec.index;
        row.nr = nr < 0 ? 0 : reader.value(rec.data, nr).toNumber();
        row.tytul = trimEnd(reader.value(rec.data, tytul).toText());
        QStringList* lists[] = {&row.definition.dd, &row.definition.pole, &row.definition.znak,
                                &row.definition.wart, &row.definition.logicz};
        for (size_t i = 0; i < memo.size(); ++i) {
            // A memo column the table lacks leaves its list empty.
            if (memo[i] >= 0)
                *lists[i] = memoLines(reader.value(rec.data, memo[i]).toText());
        }
        out.push_back(std::move(row));
    });
    // Records 0, 1 and 2 with keys 2, 1 and 1 come out as 1, 2, 0.
    std::stable_sort(out.begin(), out.end(),
                     [](const TemplateRow& a, const TemplateRow& b) { return a.nr < b.nr; });
    return out;
}

std::optional<TemplateRow> Szablon::find(std::int64_t record) const {
    for (auto& row : rows()) {
        if (row.record == record)
            return row;
    }
    return std::nullopt;
}

TemplateRow Szablon::requireChangeable(std::int64_t record) const {
    auto row = find(record);
    // Records count from 0 but the message counts from 1: record 4 is reported as number 5.
    if (!row)
        throw table::TableError(
            QStringLiteral("Szablonu nr %1 nie ma w tabeli %2.").arg(record + 1).arg(path_));
    if (row->isNowe())
        throw table::TableError(QStringLiteral("Szablonu \"Nowe\" nie można zmienić ani usunąć."));
    return *row;
}

std::int64_t Szablon::saveAsNew(const QString& name, const Definition& definition) {
    const QString title = trimEnd(name);
    if (title.trimmed().isEmpty())
        throw table::TableError(QStringLiteral("Nazwa szablonu nie może być pusta."));
    // One above the highest key, with gaps left alone: keys 1, 2 and 7 give 8, and an empty table
    // gives 1.
    double next = 0;
    for (const auto& row : rows())
        next = std::max(next, row.nr);
    next += 1;

    std::int64_t record = -1;
    // On a copy renamed over the table: a failed write leaves the table as it was.
    table::changeTable(path_, [&](table::DbfWriter& writer) {
        std::vector<table::Value> values(writer.layout().fields.size());
        // Columns are found by name and a missing one is skipped, so a table with fewer fields can
        // still be written. Columns not named here keep a default Value.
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
        // The position is known only once the row is appended, so it is carried out of the
        // callback through record.
        record = writer.append(values);
    });
    return record;
}

void Szablon::saveCorrections(std::int64_t record, const Definition& definition) {
    // Checked before changeTable is entered, so a missing or reserved row is refused without
    // touching the file.
    requireChangeable(record);
    table::changeTable(path_, [&](table::DbfWriter& writer) {
        const auto memos = memosOf(definition);
        for (size_t i = 0; i < memos.size(); ++i) {
            // Only memo columns are written; nr and tytul keep their values, and so the row keeps
            // its place in the order.
            int f = writer.fieldIndex(memoFields()[static_cast<qsizetype>(i)]);
            if (f >= 0)
                writer.setValue(record, f, table::Value::text(memoText(memos[i])));
        }
    });
}

void Szablon::remove(std::int64_t record) {
    requireChangeable(record);
    table::changeTable(path_, [&](table::DbfWriter& writer) { writer.markDeleted(record); });
}

} // namespace listings
