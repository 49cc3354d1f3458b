/*
 * Feeds damaged, cut or unreadable tables and memo files to the reader and checks that they are
 * refused with a TableError naming the file, while the nearest sound cases are still read. Most
 * inputs start as bytes from rawdbf::build and rawdbf::buildFpt, are spoiled in one place, saved
 * to a temporary folder and read to the end, since a fault may show on opening or only at a record
 * or memo. Paths that are no regular file are opened on a second thread with a time limit, because
 * opening a FIFO can block for ever.
 */
#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/memo_file.h"
#include "platform/table/selection.h"
#include "platform/table/table_error.h"
#include "raw_dbf.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The row is 3 bytes of KOD and a 10-byte memo pointer to block 8. With blocks of 64 bytes
    // that is byte 512, just past the memo file's header.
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
    // Bytes 8 and 9 hold the header length, low byte first; 20 is less than the 32 bytes of the
    // header's fixed part alone.
    tinyHeader[8] = 20;
    tinyHeader[9] = 0;
    QByteArray unknownType = good;
    // Field descriptors are 32 bytes each and start at byte 32; the type letter is at offset 11,
    // the width at offset 16.
    unknownType[32 + 11] = 'X';
    QByteArray unknownFile = good;
    unknownFile[0] = char(0x77);
    QByteArray zeroWidth = good;
    zeroWidth[32 + 16] = 0;
    QByteArray pointerOut = rawdbf::build(fields, {{"ABC       999"}}, fox);
    // Keeps the block's 4-byte type but not the 4-byte length that follows it.
    QByteArray truncatedMemo = fpt.left(512 + 4);
    QByteArray lengthOut = fpt;
    lengthOut[512 + 4] = char(0x7F); // block length far past the end
    // The header's block size written over: block 8 of 64 bytes is at byte 8 of 1-byte blocks.
    QByteArray blockSizeOne = fpt;
    blockSizeOne[6] = 0;
    blockSizeOne[7] = 1;
    QByteArray unknownBlockType = fpt;
    unknownBlockType[512 + 3] = 7;
    rawdbf::Options countPast = fox;
    countPast.countOverride = 3; // one record in the file
    rawdbf::Options headerPast = fox;
    headerPast.headerLengthDelta = 8;
    rawdbf::Options backlinkTooLong = fox;
    backlinkTooLong.fileType = 0x30;
    backlinkTooLong.backlink = true;
    backlinkTooLong.headerLengthDelta = 1;
    // A width of 3 with 3 decimals leaves no place for the point; the 9 decimals below do not fit
    // in a width of 4 at all.
    const std::vector<rawdbf::Field> decimalsFill = {{"KWOTA", 'N', 3, 3}};
    const std::vector<rawdbf::Field> decimalsOver = {{"KWOTA", 'F', 4, 9}};
    QByteArray endMarkInside = rawdbf::build(fields, {{"ABC         8"}, {"DEF"}}, fox);
    // Counted from the end: 1 byte of end mark, then two records of 1 + 3 + 10 = 14 bytes. The
    // byte replaced is the deletion flag of the first record, so the mark stands where a record
    // counted by the header should start.
    endMarkInside[endMarkInside.size() - 1 - 2 * (1 + 3 + 10)] = '\x1A';
    // A record of zeros, as a table cut short and written back by another program reads for a
    // moment: not an empty row.
    QByteArray zeroRecord = rawdbf::build(fields, {{"ABC         8"}, {"DEF"}}, fox);
    // Only the second record is wiped and the end mark after it stays, hence record 2 of 2 in the
    // expected message.
    zeroRecord.replace(zeroRecord.size() - 1 - (1 + 3 + 10), 1 + 3 + 10, QByteArray(14, '\0'));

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
        {"memo block size of 1 under blocks of 64", good, blockSizeOne, "nagłówku"},
        {"memo block of no known type", good, unknownBlockType, "nieznany typ 7"},
        {"count two records past the file",
         rawdbf::build(fields, {{"ABC"}}, countPast),
         {},
         "mieści 1"},
        {"header length past the fields",
         rawdbf::build(fields, {{"ABC"}}, headerPast),
         {},
         "opisem pól"},
        {"backlink area of the wrong length",
         rawdbf::build(fields, {{"ABC"}}, backlinkTooLong),
         {},
         "opisem pól"},
        {"decimals filling the width", rawdbf::build(decimalsFill, {{"0.5"}}), {}, "przecinku"},
        {"decimals over the width", rawdbf::build(decimalsOver, {{"1234"}}), {}, "przecinku"},
        {"negative memo pointer", rawdbf::build(fields, {{"ABC        -5"}}, fox), fpt,
         "niepoprawny blok"},
        {"memo pointer that is no number", rawdbf::build(fields, {{"ABC      1x2"}}, fox), fpt,
         "niepoprawny blok"},
        {"end-of-file mark inside the count", endMarkInside, fpt, "końca pliku"},
        {"a record of zeros", zeroRecord, fpt, "rekord 2 z 2 nie zaczyna się znacznikiem"},
    };
}

TEST(BadFiles, AreRefusedWithAMessageNamingTheFile) {
    for (const auto& c : badCases()) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        rawdbf::save(dir.filePath("bad.dbf"), c.dbf);
        // Many cases have a memo field but no memo file, and still expect a message about the
        // table's header. The header has to be checked before the memo is looked for.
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

TEST(BadFiles, OnlyOneIncompleteLastRecordIsToleratedOfAShortTable) {
    const std::vector<rawdbf::Field> fields = {{"KOD", 'C', 3}, {"ILE", 'N', 3}};
    // Each record is 1 + 3 + 3 = 7 bytes and the file ends with a 1-byte mark. The header goes on
    // saying 4 records after every cut.
    const QByteArray full = rawdbf::build(fields, {{"AAA  1"}, {"BBB  2"}, {"CCC  3"}, {"DDD  4"}});
    const int record = 1 + 3 + 3;
    struct Case {
        const char* what;
        qsizetype cut; // bytes cut from the end
        int rows;      // -1: refused
    };
    // Cutting 4 bytes leaves 4 of the last record's 7, and cutting 8 removes it whole: either way
    // 3 rows are read. Cutting 10 also damages the third record, so two are short and the table is
    // refused.
    for (const auto& c :
         {Case{"whole", 0, 4}, Case{"without the end mark", 1, 4},
          Case{"last record half written", 1 + 3, 3}, Case{"last record missing", 1 + record, 3},
          Case{"last record missing, the one before cut", 1 + record + 2, -1},
          Case{"only the header left", 1 + 4 * record, -1}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        rawdbf::save(dir.filePath("krotka.dbf"), full.left(full.size() - c.cut));
        try {
            const auto rows = rawdbf::readAll(dir.filePath("krotka.dbf"));
            // A table that should be refused but is read fails here too, as no size equals -1.
            EXPECT_EQ(static_cast<int>(rows.size()), c.rows);
            if (!rows.empty()) {
                // ILE holds the row's own number, so the last value shows that the rows kept are
                // the first ones.
                EXPECT_EQ(rows.back()[1].toNumber(), static_cast<double>(rows.size()));
            }
        } catch (const TableError& e) {
            EXPECT_EQ(c.rows, -1) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("krotka.dbf")) << e.message().toStdString();
        }
    }
}

TEST(BadFiles, NumbersWithFewerDecimalsThanTheirWidthAreRead) {
    // F is the tight one: 3 wide with 2 decimals leaves room for the point alone, one step from
    // the refused 3 with 3. Its text 0.5 has a single decimal, and the point in the text decides
    // the value, not the declared count.
    const std::vector<rawdbf::Field> fields = {
        {"ILE", 'N', 1, 0}, {"KWOTA", 'N', 4, 2}, {"CALE", 'N', 10, 0}, {"F", 'F', 3, 2}};
    QTemporaryDir dir;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    // GCC 12 at -O3 takes copying a text into a string for an overlap: a false -Wrestrict.
    rawdbf::save(dir.filePath("liczby.dbf"),
                 rawdbf::build(fields, {{"7" + std::string("1.25") + "       123" + "0.5"}}));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    const auto rows = rawdbf::readAll(dir.filePath("liczby.dbf"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toNumber(), 7.0);
    EXPECT_EQ(rows[0][1].toNumber(), 1.25);
    EXPECT_EQ(rows[0][2].toNumber(), 123.0);
    EXPECT_EQ(rows[0][3].toNumber(), 0.5);
}

// Opening a FIFO for reading waits for a writer; the reader must refuse it without opening.
// Should it ever wait, the test opens the FIFO's other end so that it ends anyway.
TEST(BadFiles, AFifoOrAFolderIsRefusedAtOnceAsTableOrMemo) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath("rura.dbf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dbf"));
    const std::vector<rawdbf::Field> fields = {{"KOD", 'C', 3}, {"UWAGI", 'M', 10}};
    rawdbf::Options fox;
    fox.fileType = 0xF5;
    rawdbf::save(dir.filePath("memo.dbf"), rawdbf::build(fields, {{"ABC         8"}}, fox));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("memo.fpt")).constData(), 0600), 0);

    struct Case {
        const char* what;
        std::function<void()> open;
        QString named;
        QString fifo; // the FIFO that the case could wait on
    };
    // The fourth case asks for FOLDER and must be told of folder.dbf: the lookup by name ignores
    // case and must not pass over an entry for being a folder.
    const std::vector<Case> cases = {
        {"FIFO as a table", [&] { DbfReader r(fifo); }, "rura.dbf", fifo},
        {"FIFO written to", [&] { DbfWriter w(fifo); }, "rura.dbf", fifo},
        {"folder as a table", [&] { DbfReader r(dir.filePath("folder.dbf")); }, "folder.dbf", {}},
        {"folder found by name", [&] { openTable(dir.path(), "FOLDER"); }, "folder.dbf", {}},
        {"FIFO as a memo", [&] { rawdbf::readAll(dir.filePath("memo.dbf")); }, "memo.fpt",
         dir.filePath("memo.fpt")},
        {"FIFO as a memo alone",
         [&] { MemoFile m(dir.filePath("memo.fpt"), MemoFile::Format::Fpt); }, "memo.fpt",
         dir.filePath("memo.fpt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // std::launch::async is needed: a deferred task would not start under wait_for and would
        // look like one that hangs. An open that succeeds returns an empty text, which fails both
        // checks on the message.
        auto done = std::async(std::launch::async, [&]() -> QString {
            try {
                c.open();
            } catch (const TableError& e) {
                return e.message();
            }
            return {};
        });
        if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
            ADD_FAILURE() << "waited on the FIFO";
            // The waiting thread must be freed before get(), which would otherwise block too.
            // O_NONBLOCK keeps this open from waiting in its turn when nobody reads the FIFO; it
            // then fails and end is negative.
            const int end = ::open(QFile::encodeName(c.fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (end >= 0)
                ::close(end);
        }
        const QString message = done.get();
        EXPECT_TRUE(message.contains(c.named)) << message.toStdString();
        EXPECT_TRUE(message.contains("zwykły plik")) << message.toStdString();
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
