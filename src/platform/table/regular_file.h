#pragma once

#include <QFile>
#include <QString>

namespace table {

// Opens `file` on `path` with `mode` only when the path is a regular file (a link to one is
// followed). A FIFO, a folder or a device is refused before it is opened, so a FIFO can never
// block the program. Returns an empty text on success, else the reason in Polish.
QString openRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode);

// The reason openRegularFile gives for anything that is not a regular file.
QString notRegularFileReason();

} // namespace table
