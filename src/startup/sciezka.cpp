/*
 * Reads and writes the `sciezka` table, whose first record holds the data folder and, in an
 * optional field, its code page. Each read opens the table afresh, and a missing table counts as
 * nothing stored. Both write functions go through store, which creates the table, rewrites it with
 * the page field added, or changes the record in place. The page travels through store as a nested
 * optional, so "leave it alone" and "set it to none" stay apart.
 */
#include "startup/sciezka.h"

#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/file_lookup.h"
#include "platform/table/table_error.h"
#include "platform/table/table_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace startup {

namespace {

// An empty result means there is no such table yet, and the callers test for that before opening
// anything.
QString sciezkaPath(const QString& mypath) {
    return table::findFile(mypath, kSciezkaTable + QStringLiteral(".dbf"));
}

// The first record's value of a field, or nothing when the table has no such field or no
// record.
std::optional<QString> firstValue(const table::DbfReader& reader, const QString& field) {
    const int f = reader.fieldIndex(field);
    if (f < 0)
        return std::nullopt;
    // Stays empty when the scan meets no record, which keeps "no record" apart from a blank field.
    std::optional<QString> stored;
    reader.scan([&](const table::RecordRef& rec) {
        stored = reader.value(rec.data, f).toText();
        return false; // the first record is the setting
    });
    return stored;
}

// No page becomes a blank text and page 1250 becomes "1250", the form that fromSetting reads back.
table::Value pageValue(const std::optional<table::CodePage>& page) {
    return table::Value::text(page ? QString::number(page->number()) : QString());
}

// The folder a path names, for telling whether two spellings are one folder.
QString folderOf(const QString& path) {
    const QFileInfo info(table::normalizeFolder(path));
    // canonicalFilePath resolves links and ".." but is empty for a path that does not exist; the
    // cleaned absolute path then stands in, so two spellings of an absent folder can still match.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The table written anew with the page's field added: the path and the page in the first
// record, every other field and record as they were.
void addPageField(const QString& path, const QString& value,
                  const std::optional<table::CodePage>& page) {
    std::vector<table::Column> columns;
    std::vector<std::vector<table::Value>> rows;
    table::CodePage tablePage = table::CodePage::windows1250();
    {
        // Everything is gathered inside this block so that the reader is gone before writeTable
        // replaces the same file.
        const table::DbfReader reader(path);
        // The table's own page is kept for the rewrite, so its texts are not moved to another
        // encoding. It is separate from `page`, which is only a stored value.
        tablePage = reader.codePage();
        columns = reader.columns();
        reader.scan([&](const table::RecordRef& rec) {
            std::vector<table::Value> row;
            for (int f = 0; f < reader.fieldCount(); ++f)
                row.push_back(reader.value(rec.data, f));
            rows.push_back(std::move(row));
        });
    }
    int pathField = -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(kSciezkaTable, Qt::CaseInsensitive) == 0)
            pathField = static_cast<int>(i);
    }
    if (pathField < 0)
        throw table::TableError(
            QStringLiteral("Tabela %1 nie ma pola %2.").arg(path, kSciezkaTable));
    // The new column goes last and each row gets a blank cell to match; the back() below relies on
    // that position.
    columns.push_back(table::Column::character(kStronaField, kStronaWidth));
    for (auto& row : rows)
        row.emplace_back(table::Value::text(QString()));
    // An empty table gets one record of default values, sized after the new column was added, so
    // front() below is valid.
    if (rows.empty())
        rows.emplace_back(columns.size());
    rows.front()[static_cast<size_t>(pathField)] = table::Value::text(value);
    rows.front().back() = pageValue(page);
    table::writeTable(path, columns, rows, tablePage);
}

// `page` has three states: empty leaves the stored page alone, a present but empty inner value
// blanks it, and an inner page is stored.
void store(const QString& mypath, const QString& value,
           const std::optional<std::optional<table::CodePage>>& page) {
    const QString path = sciezkaPath(mypath);
    if (path.isEmpty()) {
        std::vector<table::Column> columns = {
            table::Column::character(kSciezkaTable, kSciezkaWidth)};
        std::vector<table::Value> row = {table::Value::text(value)};
        // A new table gets the page field only for a real page; without the field it reads as no
        // setting anyway.
        if (page && *page) {
            columns.push_back(table::Column::character(kStronaField, kStronaWidth));
            row.push_back(pageValue(*page));
        }
        table::writeTable(table::joinPath(mypath, kSciezkaTable + QStringLiteral(".dbf")), columns,
                          {row});
        return;
    }
    // Stays -1 when the table has no record, which later selects append instead of setValue.
    std::int64_t first = -1;
    bool hasPageField = false;
    {
        table::DbfReader reader(path);
        hasPageField = reader.fieldIndex(kStronaField) >= 0;
        reader.scan([&](const table::RecordRef& rec) {
            first = rec.index;
            return false;
        });
    }
    // Only a real page is worth rewriting the table for. Storing "none" in a table without the
    // field falls through and changes the path alone.
    if (page && *page && !hasPageField) {
        addPageField(path, value, *page);
        return;
    }
    table::changeTable(path, [&](table::DbfWriter& writer) {
        const int field = writer.fieldIndex(kSciezkaTable);
        if (field < 0)
            throw table::TableError(
                QStringLiteral("Tabela %1 nie ma pola %2.").arg(path, kSciezkaTable));
        // -1 covers both a page to be left alone and a table without the field; either way the
        // page is not written.
        const int pageField = page ? writer.fieldIndex(kStronaField) : -1;
        if (first < 0) {
            std::vector<table::Value> row(static_cast<size_t>(writer.layout().fields.size()));
            row[static_cast<size_t>(field)] = table::Value::text(value);
            if (pageField >= 0)
                row[static_cast<size_t>(pageField)] = pageValue(*page);
            writer.append(row);
            return;
        }
        // Only these fields of the first record are set; its other fields and the later records
        // are not touched.
        writer.setValue(first, field, table::Value::text(value));
        if (pageField >= 0)
            writer.setValue(first, pageField, pageValue(*page));
    });
}

} // namespace

QString readStoredDataFolder(const QString& mypath) {
    const QString path = sciezkaPath(mypath);
    if (path.isEmpty())
        return {};
    table::DbfReader reader(path);
    reader.requireField(kSciezkaTable);
    // An empty string here stands for a table without a record as well as for a blank path.
    return firstValue(reader, kSciezkaTable).value_or(QString());
}

QString readXdane(const QString& mypath) {
    return readStoredDataFolder(mypath).trimmed();
}

std::optional<table::CodePage> readStoredCodePage(const QString& mypath) {
    const QString path = sciezkaPath(mypath);
    if (path.isEmpty())
        return std::nullopt;
    const table::DbfReader reader(path);
    const std::optional<QString> stored = firstValue(reader, kStronaField);
    return stored ? table::CodePage::fromSetting(*stored) : std::nullopt;
}

std::optional<table::CodePage> storedCodePageFor(const QString& mypath, const QString& xdane) {
    const QString stored = readXdane(mypath);
    // The page belongs to one folder only. "/dane/x/../kalmor" still matches a stored
    // "/dane/kalmor/" when both lead to the same place; a blank path on either side matches
    // nothing.
    if (stored.isEmpty() || xdane.trimmed().isEmpty() || folderOf(stored) != folderOf(xdane))
        return std::nullopt;
    return readStoredCodePage(mypath);
}

std::optional<table::CodePage> namedCodePage(const QString& named, QString& refusal) {
    std::optional<table::CodePage> page = table::CodePage::fromSetting(named);
    // `refusal` is written only on failure, so the caller must test the returned page and not the
    // text.
    if (!page) {
        QStringList numbers;
        for (int n : table::CodePage::settingNumbers())
            numbers << QString::number(n);
        refusal = QStringLiteral("Nieznana strona kodowa: \"%1\" (znane: %2).")
                      .arg(named, numbers.join(QStringLiteral(", ")));
    }
    return page;
}

void writeStoredDataFolder(const QString& mypath, const QString& value) {
    store(mypath, value, std::nullopt);
}

void writeStoredDataFolder(const QString& mypath, const QString& value,
                           const std::optional<table::CodePage>& page) {
    // The argument fills the outer optional even when `page` itself is empty, so passing none
    // clears a stored page.
    store(mypath, value, page);
}

} // namespace startup
