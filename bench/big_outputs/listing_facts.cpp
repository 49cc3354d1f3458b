/*
 * Gathers facts about listings and samples straight from the files, outside the timed runs, and
 * writes the letter for the mail merge. The template's columns come from the program folder: their
 * types go to the floor and peer programs, their descriptions become the letter's merge fields.
 * The other two functions are counts: one reads a finished CSV in blocks, the other scans the
 * instalment table and keeps only a hash of each record it visits.
 */
#include "listing_facts.h"

#include "listings/dane_ex.h"
#include "listings/szablon.h"
#include "listings/working_copy.h"
#include "platform/office/docx_writer.h"
#include "platform/table/collation.h"
#include "platform/table/selection.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bigoutputs {

std::optional<TemplateColumns> templateColumns(const QString& programDir, const QString& title) {
    const auto daneEx = listings::DaneEx::load(programDir, std::make_shared<table::Collation>());
    for (const listings::TemplateRow& row : listings::Szablon(programDir).rows()) {
        // Titles are compared without the blanks around them, and the first template that matches
        // is used.
        if (row.tytul.trimmed() != title.trimmed())
            continue;
        TemplateColumns out;
        for (const QString& d : row.definition.dd) {
            out.descriptions.append(d.trimmed());
            const int at = daneEx.find(d.trimmed());
            const QChar type = at >= 0 ? daneEx.entry(at).type() : QChar();
            // A description that is not found, or an entry without a type, counts as C, so `types`
            // keeps one letter for each description, in the same order.
            out.types.append(type.isNull() ? QChar(u'C') : type);
        }
        return out;
    }
    return std::nullopt;
}

std::int64_t csvRows(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    std::int64_t lines = 0;
    bool quoted = false;
    bool pending = false; // bytes after the last line end
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const qint64 n = f.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (n <= 0)
            break;
        for (qint64 i = 0; i < n; ++i) {
            const char c = buffer[static_cast<size_t>(i)];
            // A doubled quote inside a field flips the state twice and so leaves it as it was. The
            // state lives outside the read loop, so a field may run over the end of a buffer.
            if (c == '"')
                quoted = !quoted;
            if (c == '\n' && !quoted) {
                ++lines;
                pending = false;
            } else {
                pending = true;
            }
        }
    }
    // "a;b\n1;2\n" has two line ends and gives 1. Without the last line end, one line and the
    // pending bytes also give 1. An empty file would give -1, which means unreadable, so it is
    // raised to 0.
    return std::max<std::int64_t>(0, lines + (pending ? 1 : 0) - 1);
}

std::int64_t alikeInstalmentPairs(const QString& dataFolder) {
    const table::DbfReader rata = table::openTable(dataFolder, QStringLiteral("rata"));
    std::vector<int> fields;
    for (const char* name : {"pol", "nrraty", "termin", "sdata", "kwota", "kwzap"})
        fields.push_back(rata.requireField(QString::fromLatin1(name)));
    // The values' hashes, sorted: 8 bytes an instalment where a set of the values would take
    // gigabytes on the largest sample. Equal hashes count as alike.
    std::vector<std::uint64_t> hashes;
    hashes.reserve(static_cast<size_t>(rata.recordCount()));
    std::string key;
    rata.scan([&](const table::RecordRef& rec) {
        // One string serves the whole scan; it must be emptied for each record, or the hash would
        // cover the records before it as well.
        key.clear();
        for (int f : fields) {
            const std::string_view raw = rata.raw(rec.data, f);
            key.append(raw.data(), raw.size());
        }
        hashes.push_back(std::hash<std::string>{}(key));
    });
    std::sort(hashes.begin(), hashes.end());
    std::int64_t pairs = 0;
    // Sorting has put equal hashes side by side, so a group of n alike instalments adds n - 1: for
    // 7, 7, 7, 9 the count is 2.
    for (size_t i = 1; i < hashes.size(); ++i)
        pairs += hashes[i] == hashes[i - 1] ? 1 : 0;
    return pairs;
}

void writeFormLetter(const TemplateColumns& columns, const QString& path) {
    const QStringList names = listings::workingCopyNames(columns.descriptions);
    office::DocxDocument letter;
    letter.addParagraph(QStringLiteral("Kraków, dnia 30 czerwca 2026 r."),
                        office::Alignment::Right);
    office::Paragraph& address = letter.addParagraph();
    for (int c = 0; c < names.size(); ++c) {
        // The fields stand two to a line: a space goes before the odd ones and a line break before
        // the even ones, so five fields make lines of two, two and one.
        if (c > 0)
            address.text(c % 2 == 0 ? QStringLiteral("\n") : QStringLiteral(" "));
        address.field(names[c]);
    }
    letter.addParagraph(QStringLiteral("Szanowni Państwo,"), office::Alignment::Left, true);
    letter.addParagraph(QStringLiteral(
        "uprzejmie przypominamy o sprawach Państwa ubezpieczeń prowadzonych przez naszą "
        "agencję. Prosimy o sprawdzenie powyższych danych i zgłoszenie nam każdej zmiany."));
    letter.addParagraph(QStringLiteral("Z poważaniem"));
    letter.addParagraph(QStringLiteral("Agencja Ubezpieczeniowa"));
    letter.save(path);
}

} // namespace bigoutputs
