#pragma once

// Damage written into a table file after the writer made it: where the writer put `from`, the
// bytes `to` instead, as another program or a failed write leaves them.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace testfiles {

// The file's bytes as they are now.
inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void replaceBytes(const QString& path, const QByteArray& from, const QByteArray& to) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.contains(from)) << from.toStdString();
    bytes.replace(from, to);
    file.seek(0);
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace testfiles
