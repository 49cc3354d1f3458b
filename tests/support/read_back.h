#pragma once

// Reads a written xlsx, docx or HTML file back through Python's openpyxl, python-docx or
// html.parser (tests/support/read_back.py), independent of our own writers.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace testing_read_back {

inline QJsonObject readBack(const char* kind, const QString& path) {
    QProcess python;
    python.start(QStringLiteral(TALVEN_PYTHON),
                 {QStringLiteral(TALVEN_READ_BACK), QString::fromLatin1(kind), path});
    python.waitForFinished(120000);
    const QByteArray out = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    return doc.object();
}

} // namespace testing_read_back
