/*
 * Finds and opens a fixed set of tables in a data folder. Every lookup goes through
 * findAgencyTable(), where an empty path means the table is missing; hasAgencyTable() reports that
 * as false, openAgencyTable() throws, and codePageNotices() skips the table. Readers are opened
 * afresh on each call and nothing is cached.
 */
#include "data/agency_tables.h"

#include "platform/table/file_lookup.h"
#include "platform/table/table_error.h"

namespace data {

QStringList agencyTableNames() {
    return {kTub, kRodz, kAgen, kPol, kRata, kKl, kPoj, kObiekty, kWsp, kZnizki};
}

// Expects the bare name without an extension: "POL" matches, "pol.dbf" doesn't.
bool isAgencyTable(QStringView name) {
    const auto names = agencyTableNames();
    for (const auto& n : names) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString dataFile(const QString& xdane, const QString& fileName) {
    return table::joinPath(xdane, fileName);
}

QString findAgencyTable(const QString& xdane, const QString& name) {
    return table::findFile(xdane, name + QStringLiteral(".dbf"));
}

bool hasAgencyTable(const QString& xdane, const QString& name) {
    return !findAgencyTable(xdane, name).isEmpty();
}

table::DbfReader openAgencyTable(const QString& xdane, const QString& name) {
    QString path = findAgencyTable(xdane, name);
    // Checked before the reader is made, so that the message can name both table and folder.
    if (path.isEmpty())
        throw table::TableError(
            QStringLiteral("Brak tabeli %1 w folderze danych %2.").arg(name.toUpper(), xdane));
    return table::DbfReader(path);
}

QStringList codePageNotices(const QString& xdane) {
    QStringList notices;
    for (const QString& name : agencyTableNames()) {
        const QString path = findAgencyTable(xdane, name);
        if (path.isEmpty())
            continue;
        // The try sits inside the loop, so one unreadable table doesn't cost the notices of the
        // others.
        try {
            const table::DbfReader reader(path);
            // The mark is printed as two hex digits, so 3 appears as 0x03.
            if (reader.codePageAssumed())
                notices << QStringLiteral("Tabela %1 ma nieznany znacznik strony kodowej 0x%2; "
                                          "tekst jest czytany w stronie %3.")
                               .arg(reader.fileName())
                               .arg(reader.layout().codePageMark, 2, 16, QLatin1Char('0'))
                               .arg(reader.codePage().name());
        } catch (const table::TableError&) {
            // the run that reads the table reports what is wrong with it
        }
    }
    return notices;
}

} // namespace data
