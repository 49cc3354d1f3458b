/*
 * Builds tables on disk and looks their records up through an index over one or several fields, by
 * exact keys made of the padded bytes of those fields. The order of work is fixed: a DbfWriter
 * fills the table, marks deletions and goes out of scope, then a DbfReader opens the path and a
 * DbfIndex is built on that reader. Lookups give record numbers counted from 0, in file order,
 * without deleted records.
 */
#include "platform/table/dbf_index.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/table_error.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using table::Column;
using table::DbfIndex;
using table::DbfReader;
using table::DbfWriter;
using table::Value;

namespace {

// Instalment-like rows: the key fields a, b and c, with `other` between b and c so the key is
// not one stretch of the record.
QString makeTable(const QTemporaryDir& dir, const std::vector<std::array<const char*, 4>>& rows,
                  const std::vector<int>& deleted = {}) {
    const QString path = dir.filePath("t.dbf");
    DbfWriter::create(path, {Column::character("a", 3), Column::character("b", 4),
                             Column::numeric("other", 5, 0), Column::character("c", 2),
                             Column::numeric("n", 4, 0)});
    DbfWriter w(path);
    int n = 0;
    for (const auto& r : rows)
        w.append({Value::text(r[0]), Value::text(r[1]), Value::number(std::atoi(r[2])),
                  Value::text(r[3]), Value::number(n++)});
    // Record numbers count from 0, so 5 marks the sixth row given.
    for (int i : deleted)
        w.markDeleted(i);
    return path;
}

QByteArray keyOf(const DbfIndex& index, const QString& a, const QString& b, const QString& c) {
    auto k = index.key({a, b, c});
    // An EXPECT, since a fatal ASSERT cannot stand in a function that returns a value; value_or
    // then lets the test go on with an empty key if this one was refused.
    EXPECT_TRUE(k.has_value());
    return k.value_or(QByteArray());
}

std::vector<std::int64_t> find(const DbfIndex& index, const QByteArray& key) {
    return index.find(std::string_view(key.constData(), static_cast<size_t>(key.size())));
}

} // namespace

TEST(DbfIndex, findsEveryRecordOfAKeyInFileOrderAndNoDeletedOne) {
    QTemporaryDir dir;
    const QString path = makeTable(dir,
                                   {{"PZU", "AA", "1", "1"},
                                    {"PZU", "AA", "2", "2"},
                                    {"PZU", "AA", "3", "1"},
                                    {"WAR", "AA", "4", "1"},
                                    {"PZU", "AB", "5", "1"},
                                    {"PZU", "AA", "6", "1"},
                                    {"PZU", "AA", "7", "1"}},
                                   {5});
    DbfReader reader(path);
    DbfIndex index(reader, {"a", "b", "c"});
    // 3 + 4 + 2 bytes: the numeric field other lies between b and c in the record but takes no
    // part in the key.
    EXPECT_EQ(index.keyLength(), 9);
    EXPECT_EQ(index.size(), 6);
    // Rows 0, 2, 5 and 6 share this key; row 5 is deleted, which also brings the size down from 7
    // to 6.
    EXPECT_EQ(find(index, keyOf(index, "PZU", "AA", "1")), (std::vector<std::int64_t>{0, 2, 6}));
    EXPECT_EQ(find(index, keyOf(index, "PZU", "AA", "2")), (std::vector<std::int64_t>{1}));
    EXPECT_TRUE(find(index, keyOf(index, "PZU", "AC", "1")).empty());
    // Records are read through the index.
    const int other = reader.fieldIndex(u"other");
    std::vector<double> seen;
    const QByteArray key = keyOf(index, "PZU", "AA", "1");
    index.forEach(
        std::string_view(key.constData(), static_cast<size_t>(key.size())),
        [&](const table::RecordRef& r) { seen.push_back(reader.value(r.data, other).toNumber()); });
    EXPECT_EQ(seen, (std::vector<double>{1, 3, 7}));
}

// Text that no record could hold gives an empty optional, while a wrong number of parts or an
// unknown field throws. The expected literal below is cut after \xA3 because A and D are hex
// digits and would join the escape.
TEST(DbfIndex, keysArePaddedToTheFieldsAndRefusedWhenTheyCannotBeStored) {
    QTemporaryDir dir;
    const QString path = makeTable(dir, {{"ŁAD", "X", "1", "1"}});
    DbfReader reader(path);
    DbfIndex index(reader, {"a", "b", "c"});
    // The stored bytes: CP1250, blanks up to each field's width.
    EXPECT_EQ(keyOf(index, "ŁAD", "X", "1"), QByteArray("\xA3"
                                                        "ADX   1 "));
    EXPECT_EQ(find(index, keyOf(index, "ŁAD", "X   ", "1")), (std::vector<std::int64_t>{0}));
    EXPECT_FALSE(index.key({"ŁADX", "X", "1"}).has_value()); // longer than its field
    EXPECT_FALSE(index.key({"ŁAD", "X", "中"}).has_value()); // no such character in CP1250
    EXPECT_TRUE(find(index, QByteArray("short")).empty());
    EXPECT_THROW(index.key({"ŁAD"}), table::TableError);
    EXPECT_THROW(DbfIndex(reader, {"a", "missing"}), table::TableError);
}

TEST(DbfIndex, anEmptyTable) {
    QTemporaryDir dir;
    DbfReader reader(makeTable(dir, {}));
    DbfIndex index(reader, {"a"});
    EXPECT_EQ(index.size(), 0);
    // PZU is exactly as wide as a, so the empty answer comes from the table having no records, not
    // from the key's length.
    EXPECT_TRUE(find(index, QByteArray("PZU")).empty());
}

// Enough records that the index is built in stretches side by side: every chain must still
// hold its records in file order, the deleted ones left out.
TEST(DbfIndex, manyKeysSharingSlots) {
    QTemporaryDir dir;
    const QString path = dir.filePath("m.dbf");
    const int count = 150000;
    DbfWriter::create(path, {Column::character("k", 6), Column::numeric("n", 6, 0)});
    // Chosen for the edges: near the start, the second record of key 0, two neighbours around the
    // middle, and the last record.
    const std::vector<int> deleted = {1, 1700, 74999, 75000, count - 1};
    {
        DbfWriter w(path);
        std::vector<std::vector<Value>> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back({Value::text(QString::number(i % 1700)), Value::number(i)});
        w.appendAll(rows);
        for (int i : deleted)
            w.markDeleted(i);
    }
    DbfReader reader(path);
    DbfIndex index(reader, {"k"});
    EXPECT_EQ(index.size(), count - static_cast<std::int64_t>(deleted.size()));
    // The keys are i % 1700, so each has 88 or 89 records, 1700 apart. Key 0 misses record 1700,
    // key 1 misses record 1 and key 200 misses record 75000 (44 * 1700 + 200); 999 and 1699 lose
    // none.
    for (int k : {0, 1, 999, 1699, 200}) {
        auto key = index.key({QString::number(k)});
        ASSERT_TRUE(key);
        std::vector<std::int64_t> expected;
        for (int i = k; i < count; i += 1700) {
            if (std::find(deleted.begin(), deleted.end(), i) == deleted.end())
                expected.push_back(i);
        }
        EXPECT_EQ(find(index, *key), expected) << k;
    }
}
