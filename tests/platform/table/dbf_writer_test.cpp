/*
 * Checks that a table writer stores values so that they read back unchanged, and that refused or
 * interrupted writes leave the table readable. Tables are made with DbfWriter::create, filled or
 * changed through a DbfWriter and read back with readAll, so the reader judges what was stored.
 * Several tests read while the writer is still open, which means a finished append or change must
 * already be in the file. The crash tests rest on the order of an append: record first, header
 * count second. fork, kill and waitpid tie the code to a POSIX system.
 */
#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/table_error.h"
#include "raw_dbf.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace table;

namespace {

using rawdbf::readAll;

TEST(Writer, WrittenTablesReadBackValueForValue) {
    QTemporaryDir dir;
    struct Layout {
        const char* what;
        std::vector<Column> columns;
    };
    std::vector<Column> plain = {Column::character("NAZWA", 20), Column::numeric("KWOTA", 12, 2),
                                 Column::date("DATA"), Column::logical("WYB"),
                                 Column::memo("UWAGI")};
    // The newer layout is the plain one with four columns added at the end, so indexes 0 to 4 mean
    // the same in both passes and 5 to 8 exist only in the second.
    std::vector<Column> newer = plain;
    newer.push_back(Column::integer("ILE"));
    newer.push_back({"CENA", FieldType::Currency, 8, 4, false});
    newer.push_back({"KIEDY", FieldType::DateTime, 8, 0, false});
    newer.push_back({"OPCJA", FieldType::Numeric, 9, 2, true});
    for (const auto& layout : {Layout{"FoxPro 2", plain}, Layout{"newer format", newer}}) {
        SCOPED_TRACE(layout.what);
        // Both passes use the same path, so the second create has to replace the first table;
        // leftover records would show in the row count.
        QString path = dir.filePath("w.dbf");
        DbfWriter::create(path, layout.columns);
        std::vector<std::vector<Value>> rows = {
            {Value::text(QString::fromUtf8("Łukasz Żółkiewski")), Value::number(-1234.5),
             Value::date(QDate(2010, 12, 31)), Value::logical(true),
             Value::text(QString::fromUtf8("linia 1\rlinia 2\r\rśćź"))},
            {Value::text(""), Value::number(0), Value::emptyDate(), Value::logical(false),
             Value::text("")},
        };
        // OPCJA is NULL in the first row and 7.25 in the second, so a null flag set on the wrong
        // record would show.
        if (layout.columns.size() > plain.size()) {
            rows[0].insert(rows[0].end(),
                           {Value::number(42), Value::number(12.3456),
                            Value::dateTime(QDateTime(QDate(2020, 2, 29), QTime(13, 5, 7))),
                            Value()});
            rows[1].insert(rows[1].end(), {Value::number(-1), Value::number(0),
                                           Value::dateTime(QDateTime()), Value::number(7.25)});
        }
        {
            DbfWriter w(path);
            for (const auto& r : rows)
                w.append(r);
        }
        auto back = readAll(path);
        ASSERT_EQ(back.size(), rows.size());
        // The name has 17 letters and comes back padded to the column width of 20.
        EXPECT_EQ(back[0][0].toText(), QString::fromUtf8("Łukasz Żółkiewski   "));
        EXPECT_DOUBLE_EQ(back[0][1].toNumber(), -1234.5);
        EXPECT_EQ(back[0][2].toDate(), QDate(2010, 12, 31));
        EXPECT_TRUE(back[0][3].toBool());
        // Line ends in a memo must stay as given: a lone \r and a doubled one are not turned into
        // \n.
        EXPECT_EQ(back[0][4].toText(), QString::fromUtf8("linia 1\rlinia 2\r\rśćź"));
        EXPECT_FALSE(back[1][2].toDate().isValid());
        EXPECT_FALSE(back[1][3].toBool());
        EXPECT_EQ(back[1][4].toText(), QString());
        if (layout.columns.size() > plain.size()) {
            EXPECT_DOUBLE_EQ(back[0][5].toNumber(), 42);
            EXPECT_DOUBLE_EQ(back[0][6].toNumber(), 12.3456);
            EXPECT_EQ(back[0][7].toDateTime(), QDateTime(QDate(2020, 2, 29), QTime(13, 5, 7)));
            EXPECT_TRUE(back[0][8].isNull()) << "NULL kept through the null flags";
            EXPECT_DOUBLE_EQ(back[1][8].toNumber(), 7.25);
            EXPECT_DOUBLE_EQ(back[1][5].toNumber(), -1);
        }
    }
}

// Records are addressed by their zero-based place in the file, deleted ones included, while
// readAll leaves those out. With record 0 deleted, rows[0] is record 1 and rows[1] is record 2.
TEST(Writer, ChangesAndDeletionsOfRecordsAndMemos) {
    QTemporaryDir dir;
    QString path = dir.filePath("szablon.dbf");
    DbfWriter::create(
        path, {Column::character("TYTUL", 30), Column::memo("DD"), Column::numeric("NR", 4, 0)});
    DbfWriter w(path);
    w.append({Value::text("Nowe"), Value::text(""), Value::number(0)});
    w.append({Value::text("Pierwsze"), Value::text("Nazwisko\rImię\r"), Value::number(1)});
    w.append({Value::text("Drugie"), Value::text("PESEL\r"), Value::number(2)});
    // A longer memo replaces a shorter one without touching the other rows' memos.
    w.setValue(1, 1, Value::text(QString(300, QLatin1Char('a')) + "\r"));
    w.setValue(2, 0, Value::text("Drugie poprawione"));
    w.markDeleted(0);
    // The writer is still open here, so the changes must have reached the file without its being
    // closed.
    auto rows = readAll(path);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].toText(), QString(300, QLatin1Char('a')) + "\r");
    EXPECT_EQ(rows[1][0].toText().trimmed(), QStringLiteral("Drugie poprawione"));
    EXPECT_EQ(rows[1][1].toText(), QStringLiteral("PESEL\r"));
    // Deletion only sets a mark, so it can be taken back, and the count returns to 3.
    w.markDeleted(0, false);
    EXPECT_EQ(readAll(path).size(), 3u);
    EXPECT_THROW(w.setValue(7, 0, Value::text("x")), TableError);
}

TEST(Writer, RefusesWhatItCannotStore) {
    QTemporaryDir dir;
    // This name has a blank and a letter outside ASCII; the next has 11 characters where a DBF
    // field name holds 10.
    EXPECT_THROW(DbfWriter::create(dir.filePath("a.dbf"), {Column::character("Zła nazwa", 5)}),
                 TableError);
    EXPECT_THROW(DbfWriter::create(dir.filePath("a.dbf"), {Column::character("ABCDEFGHIJK", 5)}),
                 TableError);
    EXPECT_THROW(DbfWriter::create(dir.filePath("a.dbf"), {}), TableError);
    DbfWriter::create(dir.filePath("n.dbf"), {Column::numeric("KWOTA", 6, 2)});
    DbfWriter w(dir.filePath("n.dbf"));
    try {
        // With two decimals the number is 12345.50, 8 characters for a 6-wide field. It would fit
        // only with its decimals dropped, and the writer must throw instead of doing that.
        w.append({Value::number(12345.5)});
        ADD_FAILURE() << "a number wider than its field was stored";
    } catch (const TableError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("KWOTA")));
    }
    EXPECT_EQ(readAll(dir.filePath("n.dbf")).size(), 0u) << "nothing half-written";
}

TEST(Writer, ManyRecordsAtOnceAreTheBytesOfAppendingThemOneByOne) {
    // Enough rows to be encoded in stretches side by side; both formats, Polish letters,
    // empty values and NULLs.
    QTemporaryDir dir;
    const std::vector<Column> columns = {Column::character("NAZWA", 20),
                                         Column::numeric("KWOTA", 12, 2),
                                         Column::date("DATA"),
                                         Column::logical("WYB"),
                                         {"OPCJA", FieldType::Numeric, 9, 2, true}};
    std::vector<std::vector<Value>> rows;
    // Empty dates fall on multiples of 7 and NULLs on multiples of 5, so both meet in every 35th
    // row. The numbers run from -9000 to 53498.75, well inside 12 places.
    for (int r = 0; r < 50000; ++r)
        rows.push_back(
            {Value::text(QStringLiteral("Żółć %1").arg(r)), Value::number(r * 1.25 - 9000),
             r % 7 ? Value::date(QDate(2024, 1, 1).addDays(r % 400)) : Value::emptyDate(),
             Value::logical(r % 2), r % 5 ? Value::number(r % 1000) : Value()});
    // The header carries the date of the last change, so both files get one fixed date at creation
    // and again in each writer; otherwise a run across midnight could make them differ.
    const QDate stamp(2024, 5, 6);
    const QString together = dir.filePath("razem.dbf"), oneByOne = dir.filePath("po_kolei.dbf");
    DbfWriter::create(together, columns, CodePage::windows1250(), stamp);
    DbfWriter::create(oneByOne, columns, CodePage::windows1250(), stamp);
    {
        DbfWriter w(together);
        w.setStamp(stamp);
        w.appendAll(rows);
        DbfWriter one(oneByOne);
        one.setStamp(stamp);
        for (const auto& row : rows)
            one.append(row);
    }
    QFile a(together), b(oneByOne);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_TRUE(a.readAll() == b.readAll());

    // A value too wide for its field far down the rows: refused, nothing appended.
    rows[41234][1] = Value::number(1e12);
    // The table already holds 50000 rows, and the bad row has 41234 good ones before it. 1e12 with
    // two decimals needs 16 characters against 12, and the count below must not move: appendAll
    // stores the whole batch or none of it.
    DbfWriter w(together);
    try {
        w.appendAll(rows);
        ADD_FAILURE() << "a number wider than its field was stored";
    } catch (const TableError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("KWOTA")));
    }
    EXPECT_EQ(readAll(together).size(), 50000u);
}

// A writer killed at any moment leaves a table that reads as before or after an append:
// every record the reader sees is complete, and the count never runs ahead of the records.
TEST(Writer, AKilledWriterNeverLeavesABrokenTable) {
    QTemporaryDir dir;
    // The fixed seed repeats the delays, from 2000 to 31999 microseconds, but where in an append
    // the kill lands still varies with scheduling.
    std::mt19937 rng(12345);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QString path = dir.filePath(QStringLiteral("c%1.dbf").arg(round));
        DbfWriter::create(
            path, {Column::numeric("NR", 8, 0), Column::character("TEKST", 40), Column::memo("M")});
        pid_t child = fork();
        // Has to stop the test on failure: with child at -1 the kill below would go to every
        // process this user may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            DbfWriter w(path);
            // The loop has no exit, so the child does not run on into the test framework or into
            // the destructor of dir, which would delete the directory under the parent.
            for (int i = 0;; ++i)
                w.append({Value::number(i), Value::text(QStringLiteral("wiersz %1").arg(i)),
                          Value::text(QString(i % 200, QLatin1Char('m')) + QString::number(i))});
        }
        usleep(2000 + rng() % 30000);
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone; reading earlier could race with its last write.
        waitpid(child, &status, 0);
        auto rows = readAll(path);
        // A row can be checked from its number alone: row 205 must have the memo mmmmm205. If the
        // kill came before the first append, rows is empty and there is nothing to compare.
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_DOUBLE_EQ(rows[i][0].toNumber(), double(i));
            ASSERT_EQ(rows[i][1].toText().trimmed(), QStringLiteral("wiersz %1").arg(i));
            ASSERT_EQ(rows[i][2].toText(),
                      QString(int(i) % 200, QLatin1Char('m')) + QString::number(i));
        }
        // The table stays writable after the crash.
        DbfWriter w(path);
        w.append({Value::number(double(rows.size())), Value::text("po awarii"), Value::text("ok")});
        EXPECT_EQ(readAll(path).size(), rows.size() + 1);
    }
}

TEST(Writer, ARecordWrittenWithoutItsHeaderCountReadsAsBefore) {
    QTemporaryDir dir;
    QString path = dir.filePath("h.dbf");
    DbfWriter::create(path, {Column::character("KOD", 3)});
    {
        DbfWriter w(path);
        w.append({Value::text("AAA")});
    }
    // The state between the two steps of an append: the record is there, the count is old.
    QFile f(path);
    // ReadWrite keeps the existing bytes; WriteOnly alone would truncate the file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    DbfReader before(path);
    // Header plus one record is where the end-of-file mark stands. The 5 bytes written over it are
    // a blank for not deleted, BBB and a new mark 0x1A.
    f.seek(before.layout().headerLength + before.layout().recordLength);
    f.write(" BBB\x1A");
    // Closing flushes QFile's buffer, so the reader below really meets the extra record.
    f.close();
    auto rows = readAll(path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toText(), QStringLiteral("AAA"));
}

} // namespace
