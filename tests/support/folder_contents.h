#pragma once

// What a folder holds, to show that a run left it as it was.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>

namespace folder_contents {

// Every entry of a folder (and below, when `below`) with what it holds: a link by what it
// points at, a FIFO or a folder by its kind, a program file by its size and time, any other
// file by its bytes. To show that a run left it as it was.
inline std::map<QString, QByteArray> contents(const QString& folder, bool below = true) {
    std::map<QString, QByteArray> out;
    const auto entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                    QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink()) {
            out[e.fileName()] = "link:" + QFile::encodeName(e.symLinkTarget());
        } else if (e.isDir()) {
            out[e.fileName()] = "folder";
            if (below) {
                for (const auto& [name, bytes] : contents(e.filePath()))
                    out[e.fileName() + u'/' + name] = bytes;
            }
        } else if (!e.isFile()) {
            out[e.fileName()] = "special";
        } else if (e.isExecutable()) {
            out[e.fileName()] = QByteArray::number(e.size()) + ' ' +
                                e.lastModified().toString(Qt::ISODateWithMs).toLatin1();
        } else {
            QFile f(e.filePath());
            out[e.fileName()] =
                f.open(QIODevice::ReadOnly)
                    ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                    : QByteArray("unreadable");
        }
    }
    return out;
}

} // namespace folder_contents
