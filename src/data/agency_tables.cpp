/*
 * Turns a bare table name and a data folder into a path or an open reader. The existence test and
 * the opening go through the same lookup, so they agree on which file a name means.
 */
#include "data/agency_tables.h"

#include "platform/table/file_lookup.h"
#include "platform/table/table_error.h"

namespace data {

QStringList agencyTableNames() {
    return {kTub, kRodz, kAgen, kPol, kRata, kKl, kPoj, kObiekty, kWsp, kZnizki};
}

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

table::DbfReader openAgencyTable(const QString& xdane, const QString& name,
                                 const std::optional<table::CodePage>& page) {
    QString path = findAgencyTable(xdane, name);
    // Tested before the reader is made, so that a missing table is reported by its upper-case name
    // and folder, not as an empty path.
    if (path.isEmpty())
        throw table::TableError(
            QStringLiteral("Brak tabeli %1 w folderze danych %2.").arg(name.toUpper(), xdane));
    return table::DbfReader(path, page);
}

} // namespace data
