#pragma once

#include "platform/table/code_page.h"

#include <QString>
#include <optional>

// The one-record table `sciezka` in the program folder: the data-folder path as the user
// typed or picked it, and the data folder's code-page setting.
//
// The setting is the field `strona` of the same record: the page's number ("1250"), blank for
// none (each agency table read by its mark). Older copies of the programs read the path by
// the field's name and keep the other fields when they store a path, so the table stays theirs
// to read and write; a table without the field, or with a page this copy does not know (one a
// newer copy stored), reads as no setting. The field is added only when a page is first stored.
namespace startup {

inline const QString kSciezkaTable = QStringLiteral("sciezka");
inline constexpr int kSciezkaWidth = 254;
inline const QString kStronaField = QStringLiteral("strona");
inline constexpr int kStronaWidth = 10;

// The stored path as it stands (untrimmed); empty when the table or its record is missing.
// Throws table::TableError when the table exists but cannot be read.
QString readStoredDataFolder(const QString& mypath);

// `xdane`: the stored path with leading and trailing blanks removed.
QString readXdane(const QString& mypath);

// The stored code-page setting; none when it is not set (see above).
std::optional<table::CodePage> readStoredCodePage(const QString& mypath);

// The setting in force for the data folder `xdane`: the stored one when `xdane` is the stored
// folder (by the folder it names), none for any other folder.
std::optional<table::CodePage> storedCodePageFor(const QString& mypath, const QString& xdane);

// The page a command line names (see table::CodePage::fromSetting), or the refusal of a name
// of no page: a message naming the pages that can be named.
std::optional<table::CodePage> namedCodePage(const QString& named, QString& refusal);

// Stores the path (creating the table when it is missing); the stored page stays as it is.
void writeStoredDataFolder(const QString& mypath, const QString& path);

// Stores the path and the page (none: each table by its mark).
void writeStoredDataFolder(const QString& mypath, const QString& path,
                           const std::optional<table::CodePage>& page);

} // namespace startup
