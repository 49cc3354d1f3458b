/*
 * Makes table column names out of field descriptions and writes a result's visible rows under
 * those names. descriptionsOf reads the descriptions, workingCopyNames turns them into valid,
 * distinct names, and makeWorkingCopy pairs them with the columns by position, so their order must
 * be kept from start to end. The column checks come before the writing starts. Rows are then made
 * in batches on several threads and appended in the result's order.
 */
#include "listings/working_copy.h"

#include "platform/table/dbf_writer.h"
#include "platform/table/file_lookup.h"
#include "platform/table/in_stretches.h"
#include "platform/table/table_error.h"
#include "platform/table/table_files.h"

#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace listings {

namespace {

constexpr int kMaxName = 10;
constexpr size_t kRowsABatch = 16384;
constexpr std::int64_t kRowsOnOneThread = 4096; // fewer rows are made on one thread

// The ranges are spelled out because QChar::isLetter would also accept letters such as Ł. A digit
// may stand anywhere but first: KOD_1 passes, 1KOD does not.
bool validName(const QString& name) {
    if (name.isEmpty() || name.size() > kMaxName)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        QChar c = name[i];
        bool letter = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                      (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!(letter || c == QLatin1Char('_') || (i > 0 && digit)))
            return false;
    }
    return true;
}

// Form D splits an accented letter into its base letter and a mark, and the mark is dropped with
// the other characters outside the ranges: "Żółw" gives "Zolw". The result may be empty.
QString asciiOf(const QString& text) {
    QString out;
    for (QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c == QChar(0x0141))
            out += QLatin1Char('L'); // Ł has no decomposition
        else if (c == QChar(0x0142))
            out += QLatin1Char('l');
        else if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                 (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                 (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_'))
            out += c;
    }
    return out;
}

} // namespace

// Gives one name per description, in the same order. "Numer działki" becomes Numerdzialki, cut to
// Numerdzial; a second one like it becomes Numerdzi_2.
QStringList workingCopyNames(const QStringList& descriptions) {
    QStringList names;
    QSet<QString> taken;
    for (const QString& d : descriptions) {
        QString name = d;
        name.remove(QLatin1Char(' '));
        if (!validName(name)) {
            name = asciiOf(name);
            if (name.isEmpty())
                name = QStringLiteral("POLE");
            // The empty name must be replaced before name[0] is read. The P goes in before the
            // cut, so it counts towards the ten characters: "2 piętro" gives P2pietro.
            if (!(name[0].isLetter() || name[0] == QLatin1Char('_')))
                name.prepend(QLatin1Char('P'));
            name.truncate(kMaxName);
        }
        // Names that were valid from the start are checked too, since two descriptions may be
        // equal or differ just in case.
        if (taken.contains(name.toUpper())) {
            for (int k = 2;; ++k) {
                QString suffix = QLatin1Char('_') + QString::number(k);
                // The name gives up as many characters as the suffix needs, so "_10" leaves room
                // for seven. Each try starts from the same `name`.
                QString candidate = name.left(kMaxName - suffix.size()) + suffix;
                if (!taken.contains(candidate.toUpper())) {
                    name = candidate;
                    break;
                }
            }
        }
        taken.insert(name.toUpper());
        names.append(name);
    }
    return names;
}

QStringList descriptionsOf(const table::WorkTable& sprawdz) {
    QStringList out;
    // A blank description keeps its place in the list; skipping it would shift the names after it
    // to wrong columns.
    for (int r = 0; r < sprawdz.rowCount(); ++r)
        out.append(sprawdz.value(r, QStringLiteral("opis")).toText().trimmed());
    return out;
}

QString makeWorkingCopy(const table::WorkTable& result, const QStringList& names,
                        const QString& folder) {
    // The renaming below indexes `names` by column, so a shorter list would be read past its end.
    if (names.size() != result.columnCount())
        throw table::TableError(
            QStringLiteral("Kopia robocza YY: %1 nazw kolumn dla %2 kolumn zestawienia.")
                .arg(names.size())
                .arg(result.columnCount()));
    QString path = table::findFile(folder, kWorkingCopy + QStringLiteral(".dbf"));
    if (path.isEmpty())
        path = table::joinPath(folder, kWorkingCopy + QStringLiteral(".dbf"));
    std::vector<table::Column> columns = result.columns();
    // Nullable columns together take one extra field, however many they are: 254 columns with some
    // nullable make 255.
    const bool nullable = std::any_of(columns.begin(), columns.end(),
                                      [](const table::Column& c) { return c.nullable; });
    const qsizetype fields = result.columnCount() + (nullable ? 1 : 0);
    if (fields > table::DbfWriter::kMaxFields)
        throw table::TableError(QStringLiteral("Kopia robocza %1 może mieć najwyżej %2 pól, a "
                                               "zestawienie ma ich %3.")
                                    .arg(QFileInfo(path).fileName())
                                    .arg(table::DbfWriter::kMaxFields)
                                    .arg(fields));
    // `columns` is a copy; the result keeps its own names.
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i].name = names[static_cast<qsizetype>(i)];
    // A batch of rows at a time, its values made on several cores (the result is only read):
    // the copy of a big listing is never whole in memory.
    const std::vector<int> visible = result.visibleRows();
    table::writeTable(path, columns, [&](table::DbfWriter& writer) {
        std::vector<std::vector<table::Value>> rows;
        for (size_t first = 0; first < visible.size(); first += kRowsABatch) {
            const size_t count = std::min(kRowsABatch, visible.size() - first);
            // The vector is reused between batches and shrunk for the last, so no rows of the
            // batch before are appended again: 40000 rows go as 16384, 16384 and 7232.
            rows.resize(count);
            table::inStretches(
                table::workersFor(static_cast<std::int64_t>(count), kRowsOnOneThread),
                static_cast<std::int64_t>(count), [&](int, std::int64_t from, std::int64_t end) {
                    // Each stretch fills its own elements and the vector keeps its size meanwhile,
                    // so the threads need no lock.
                    for (auto i = static_cast<size_t>(from); i < static_cast<size_t>(end); ++i)
                        rows[i] = result.row(visible[first + i]);
                });
            writer.appendAll(rows);
        }
    });
    return path;
}

} // namespace listings
