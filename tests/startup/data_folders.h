#pragma once

// A program folder and data folders for the start-up and data-folder form tests: one with kl
// and pol, one with kl only, one empty, one missing.

#include "platform/table/dbf_writer.h"

#include <QDir>
#include <QTemporaryDir>

namespace fixture {

inline void makeAgencyTable(const QString& folder, const QString& file) {
    table::DbfWriter::create(QDir(folder).filePath(file),
                             {table::Column::character(QStringLiteral("nrkl"), 8)});
}

struct DataFolders {
    QTemporaryDir root;
    QString program, full, klOnly, empty, missing;
    DataFolders() {
        QDir r(root.path());
        for (const char* sub : {"program", "full", "klonly", "empty"})
            r.mkdir(QString::fromLatin1(sub));
        program = r.filePath(QStringLiteral("program")) + QLatin1Char('/');
        full = r.filePath(QStringLiteral("full"));
        klOnly = r.filePath(QStringLiteral("klonly"));
        empty = r.filePath(QStringLiteral("empty"));
        missing = r.filePath(QStringLiteral("nie_ma"));
        makeAgencyTable(full, QStringLiteral("KL.DBF")); // agency folders come from Windows
        makeAgencyTable(full, QStringLiteral("pol.dbf"));
        makeAgencyTable(klOnly, QStringLiteral("kl.dbf"));
    }
};

} // namespace fixture
