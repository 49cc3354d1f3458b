#include "platform/table/dbf_reader.h"
#include "platform/table/table_error.h"
#include "qt_printers.h"
#include "raw_dbf.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace table;

namespace {

struct BadCase {
    const char* what;
    QByteArray dbf;
    QByteArray memo;       // written as bad.fpt when not empty
    const char* inMessage; // a word the message must hold besides the file name
};

std::vector<BadCase> badCases() {
    const std::vector<rawdbf::Field> fields = {{"KOD", 'C', 3}, {"UWAGI", 'M', 10}};
    rawdbf::Options fox;
    fox.fileType = 0xF5;
    QByteArray good = rawdbf::build(fields, {{"ABC         8"}}, fox);
    std::vector<std::uint32_t> blocks;
    QByteArray fpt = rawdbf::buildFpt({"tekst"}, blocks);

    rawdbf::Options longRec = fox;
    longRec.recordLengthDelta = 5;
    rawdbf::Options shortRec = fox;
    shortRec.recordLengthDelta = -3;
    rawdbf::Options hugeHeader = fox;
    hugeHeader.headerLengthDelta = 4000;
    QByteArray tinyHeader = good;
    tinyHeader[8] = 20;
    tinyHeader[9] = 0;
    QByteArray unknownType = good;
    unknownType[32 + 11] = 'X';
    QByteArray unknownFile = good;
    unknownFile[0] = char(0x77);
    QByteArray zeroWidth = good;
    zeroWidth[32 + 16] = 0;
    QByteArray pointerOut = rawdbf::build(fields, {{"ABC       999"}}, fox);
    QByteArray truncatedMemo = fpt.left(512 + 4);
    QByteArray lengthOut = fpt;
    lengthOut[512 + 4] = char(0x7F); // block length far past the end

    return {
        {"empty file", QByteArray(), {}, "krótszy"},
        {"truncated header", good.left(20), {}, "krótszy"},
        {"header cut inside the field list", good.left(40), {}, "dłuższy"},
        {"header length beyond the file", rawdbf::build(fields, {}, hugeHeader), {}, "dłuższy"},
        {"header length too small", tinyHeader, {}, "nagłówka"},
        {"record longer than its fields", rawdbf::build(fields, {{"ABC"}}, longRec), {}, "rekordu"},
        {"record shorter than its fields",
         rawdbf::build(fields, {{"ABC"}}, shortRec),
         {},
         "rekordu"},
        {"unknown type letter", unknownType, {}, "typ"},
        {"unknown file type", unknownFile, {}, "typ"},
        {"field of width 0", zeroWidth, {}, "długość"},
        {"memo pointer outside the memo file", pointerOut, fpt, "poza"},
        {"memo block cut short", good, truncatedMemo, "obcięty"},
        {"memo length beyond the file", good, lengthOut, "poza"},
        {"memo file missing", good, {}, "Brak pliku memo"},
    };
}

TEST(BadFiles, AreRefusedWithAMessageNamingTheFile) {
    for (const auto& c : badCases()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        rawdbf::save(dir.filePath("bad.dbf"), c.dbf);
        if (!c.memo.isEmpty())
            rawdbf::save(dir.filePath("bad.fpt"), c.memo);
        try {
            DbfReader r(dir.filePath("bad.dbf"));
            r.scan([&](const RecordRef& rec) {
                for (int i = 0; i < r.fieldCount(); ++i)
                    (void)r.value(rec.data, i);
            });
            ADD_FAILURE() << "no error";
        } catch (const TableError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("bad."))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.inMessage)))
                << e.message().toStdString();
        }
    }
}

TEST(BadFiles, AMissingFileIsAClearError) {
    QTemporaryDir dir;
    try {
        DbfReader r(dir.filePath("brak.dbf"));
        ADD_FAILURE() << "no error";
    } catch (const TableError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("brak.dbf")));
    }
}

} // namespace
