#pragma once

#include <QString>

// The one-record table `sciezka` in the program folder: the data-folder path as the user
// typed or picked it.
namespace startup {

inline const QString kSciezkaTable = QStringLiteral("sciezka");
inline constexpr int kSciezkaWidth = 254;

// The stored path as it stands (untrimmed); empty when the table or its record is missing.
// Throws table::TableError when the table exists but cannot be read.
QString readStoredDataFolder(const QString& mypath);

// `xdane`: the stored path with leading and trailing blanks removed.
QString readXdane(const QString& mypath);

// Stores the path (creating the table when it is missing).
void writeStoredDataFolder(const QString& mypath, const QString& path);

} // namespace startup
