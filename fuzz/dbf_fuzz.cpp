// Feeds arbitrary bytes to the DBF and memo readers: they must refuse bad files with a
// TableError and never crash or read outside the file.

#include "platform/table/dbf_reader.h"
#include "platform/table/memo_file.h"
#include "platform/table/table_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace {

QString scratchFolder() {
    static const QString folder = [] {
        QString f = QDir::tempPath() +
                    QStringLiteral("/dbf_fuzz_%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(f);
        return f;
    }();
    return folder;
}

void put(const QString& path, const char* data, size_t size) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(data, static_cast<qint64>(size));
}

void readEverything(const QString& dbf) {
    table::DbfReader r(dbf);
    r.scan([&](const table::RecordRef& rec) {
        for (int i = 0; i < r.fieldCount(); ++i) {
            try {
                (void)r.value(rec.data, i);
            } catch (const table::TableError&) {
                // a bad memo pointer is refused for that field; go on with the others
            }
        }
    });
    QByteArray buffer;
    for (std::int64_t i = 0; i < r.recordCount() && i < 4; ++i)
        r.readRecord(i, buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const std::size_t rest = size - 1;
    const QString dbf = scratchFolder() + QStringLiteral("/t.dbf");
    const QString fpt = scratchFolder() + QStringLiteral("/t.fpt");
    const QString dbt = scratchFolder() + QStringLiteral("/t.dbt");
    try {
        switch (data[0] % 3) {
        case 0: // a table alone
            QFile::remove(fpt);
            QFile::remove(dbt);
            put(dbf, bytes, rest);
            readEverything(dbf);
            break;
        case 1: { // a table and its memo file, split by the first two bytes
            if (rest < 2)
                return 0;
            std::size_t cut = (static_cast<std::size_t>(data[1]) << 8 | data[2]) % rest;
            put(dbf, bytes + 2, cut > 2 ? cut - 2 : 0);
            put(fpt, bytes + cut, rest - cut);
            put(dbt, bytes + cut, rest - cut);
            readEverything(dbf);
            break;
        }
        default: { // a memo file alone, any block
            if (rest < 5)
                return 0;
            auto format = static_cast<table::MemoFile::Format>(data[1] % 3);
            std::uint32_t block =
                std::uint32_t(data[2]) | std::uint32_t(data[3]) << 8 | std::uint32_t(data[4]) << 16;
            QByteArray memo(bytes + 4, static_cast<qsizetype>(rest - 4));
            (void)table::MemoFile::readFrom(memo, format, block, QStringLiteral("t.fpt"));
            break;
        }
        }
    } catch (const table::TableError&) {
    }
    return 0;
}
