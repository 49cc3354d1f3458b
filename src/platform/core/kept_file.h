#pragma once

#include <QDateTime>
#include <QString>

// The names of the files a user keeps: the output's title and the time it was made, readable
// and valid on every file system the files may be copied to ("Klienci z Krakowa 2027-01-04
// 14.05.xlsx"), and never the name of a file already there.
namespace core {

// Characters of the title kept in a name; a longer title is cut, at a blank where one is near.
constexpr int kKeptTitleLength = 80;

// The title as the first part of a file name: what no file system takes (/ \ : * ? " < > |
// and control characters) and runs of blanks become one blank; no leading dot (a hidden
// file), no trailing blank or dot; Polish letters kept; at most `length` characters and twice
// as many bytes in UTF-8. Empty when nothing of the title is left.
QString fileTitle(const QString& title, int length = kKeptTitleLength);

// "<title> yyyy-MM-dd HH.mm.<extension>", or "yyyy-MM-dd HH.mm.<extension>" for an empty
// title; the n-th of one minute (n > 1) adds " (n)" before the extension.
QString keptFileName(const QString& title, const QString& extension, const QDateTime& when,
                     int n = 1);

// The path of a new file in `folder`: keptFileName with the first n whose name is neither a
// file (nor a link) there nor being written there by another write. Creates the folder when
// missing.
QString newKeptFile(const QString& folder, const QString& title, const QString& extension,
                    const QDateTime& when = QDateTime::currentDateTime());

} // namespace core
