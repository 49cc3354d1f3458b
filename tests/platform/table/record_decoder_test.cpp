// A selection shares the decoded value of short texts that repeat; what it copies must still
// be exactly what the reader gives for every field and row.

#include "platform/table/dbf_writer.h"
#include "platform/table/record_decoder.h"
#include "platform/table/selection.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace table;

namespace {

void expectSelectionEqualsReader(const QString& path) {
    DbfReader reader(path);
    WorkTable all = select(reader, {}, std::make_shared<Collation>());
    int row = 0;
    reader.scan([&](const RecordRef& rec) {
        ASSERT_LT(row, all.rowCount());
        for (int f = 0; f < reader.fieldCount(); ++f)
            EXPECT_EQ(all.value(row, f), reader.value(rec.data, f))
                << "row " << row << " field " << reader.field(f).name.toStdString();
        ++row;
    });
    EXPECT_EQ(row, all.rowCount());
}

// Repeating codes, a column of distinct numbers longer than the sharing keeps up with, texts
// that differ only in a trailing letter or blank, Polish letters, memos.
TEST(RecordDecoder, SharedAndUnsharedFieldsCopyExactlyWhatTheReaderGives) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pol.dbf"));
    DbfWriter::create(path, {Column::character("tu", 3), Column::character("pol", 12),
                             Column::character("ser", 4), Column::character("nazwa", 30),
                             Column::memo("uwagi")});
    DbfWriter w(path);
    const QString codes[] = {QStringLiteral("PZU"), QStringLiteral("ŁTU"), QStringLiteral("PZ"),
                             QString()};
    const QString series[] = {QStringLiteral("AA"), QStringLiteral("AA "), QStringLiteral("AAB"),
                              QStringLiteral("Ś")};
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 9000; ++i) {
        rows.push_back({Value::text(codes[i % 4]), Value::text(QString::number(100000 + i)),
                        Value::text(series[(i / 3) % 4]),
                        Value::text(QStringLiteral("Żółć %1").arg(i % 7)),
                        Value::text(i % 9 == 0 ? QStringLiteral("uwaga %1").arg(i) : QString())});
    }
    w.appendAll(rows);
    w.markDeleted(5);
    expectSelectionEqualsReader(path);
}

// A field with a null flag is decoded one by one: a shared value must never hide a NULL.
TEST(RecordDecoder, NullableTextStaysNull) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dbf"));
    DbfWriter::create(path, {{QStringLiteral("kod"), FieldType::Character, 3, 0, true},
                             Column::character("inne", 3)});
    DbfWriter w(path);
    for (int i = 0; i < 50; ++i)
        w.append(
            {i % 3 == 0 ? Value() : Value::text(i % 3 == 1 ? QString() : QStringLiteral("ABC")),
             Value::text(QStringLiteral("ABC"))});
    expectSelectionEqualsReader(path);
    DbfReader reader(path);
    WorkTable t = select(reader, {}, std::make_shared<Collation>());
    EXPECT_TRUE(t.value(0, 0).isNull());
    EXPECT_EQ(t.value(1, 0), Value::text(QStringLiteral("   ")));
    EXPECT_EQ(t.value(2, 0), Value::text(QStringLiteral("ABC")));
}

} // namespace

namespace {

// Texts, numbers and dates go into their columns straight from the record's bytes; in a page
// other than the work tables' own, and in one whose letters they cannot hold, the copy must
// still read back as the reader decodes it.
TEST(RecordDecoder, FieldsCopiedStraightFromTheRecordReadBackAsTheReaderGivesThem) {
    const std::vector<Column> columns{Column::character("kod", 4), Column::numeric("kw", 10, 2),
                                      Column::date("d"), Column::logical("l"),
                                      Column::numeric("ile", 5, 0)};
    struct Page {
        unsigned char mark;
        QString letters;
    };
    for (const Page& page : {Page{0x64, QStringLiteral("ŁóżŚ")}, Page{0xC8, QStringLiteral("ąę€")},
                             Page{0x26, QStringLiteral("ЖукБ")}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.dbf"));
        DbfWriter::create(path, columns, CodePage::fromMark(page.mark));
        DbfWriter w(path);
        for (int i = 0; i < 40; ++i)
            w.append({Value::text(page.letters.left(i % 5)), Value::number(i * 1.25 - 20),
                      Value::date(i % 4 ? QDate(2000 + i, 1 + i % 12, 1 + i % 28) : QDate()),
                      Value::logical(i % 3 == 0), Value::number(i * 7)});
        w.append({Value::text(QStringLiteral("A")), Value(), Value(), Value(), Value()});
        w.markDeleted(3);
        SCOPED_TRACE(int(page.mark));
        DbfReader reader(path);
        WorkTable t = select(reader, {}, std::make_shared<Collation>());
        ASSERT_EQ(t.rowCount(), 40);
        int row = 0;
        reader.scan([&](const RecordRef& rec) {
            for (int f = 0; f < reader.fieldCount(); ++f) {
                const Value v = reader.value(rec.data, f);
                // A field without a value is the column's blank.
                EXPECT_EQ(t.value(row, f), v.isNull() ? WorkTable::blankFor(columns[f]) : v)
                    << "row " << row << " field " << f;
            }
            ++row;
        });
        EXPECT_EQ(t.value(39, 0).toText(), QStringLiteral("A   "));
    }
}

} // namespace
