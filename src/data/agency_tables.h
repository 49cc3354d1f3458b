#pragma once

#include "platform/table/dbf_reader.h"

#include <QString>
#include <QStringList>
#include <optional>

// The agency program's tables, read from the data folder and never written.
namespace data {

inline const QString kTub = QStringLiteral("tub");         // insurance companies
inline const QString kRodz = QStringLiteral("rodz");       // insurance kinds
inline const QString kAgen = QStringLiteral("agen");       // agents
inline const QString kPol = QStringLiteral("pol");         // policies
inline const QString kRata = QStringLiteral("rata");       // instalments
inline const QString kKl = QStringLiteral("kl");           // clients
inline const QString kPoj = QStringLiteral("poj");         // vehicles of policies
inline const QString kObiekty = QStringLiteral("obiekty"); // property items of policies
inline const QString kWsp = QStringLiteral("wsp");         // co-owners of policies
inline const QString kZnizki = QStringLiteral("znizki");   // discounts of policies

QStringList agencyTableNames();
bool isAgencyTable(QStringView name);

// A file of the data folder: the folder (with or without a trailing '\' or '/') and the name
// joined by one separator.
QString dataFile(const QString& xdane, const QString& fileName);

// The path of an agency table in the data folder, found without regard to case, or empty.
QString findAgencyTable(const QString& xdane, const QString& name);
bool hasAgencyTable(const QString& xdane, const QString& name);

// Opens an agency table of the data folder, shared and read-only; its text is read in `page`,
// the data folder's code-page setting, when one is set, else by its mark. Throws
// table::TableError with a message naming the table when it is missing or unreadable.
table::DbfReader openAgencyTable(const QString& xdane, const QString& name,
                                 const std::optional<table::CodePage>& page = std::nullopt);

} // namespace data
