// Cells read straight from records must be what a selection stores for the same fields.

#include "platform/table/dbf_writer.h"
#include "platform/table/record_cells.h"
#include "platform/table/selection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace table;

TEST(RecordCells, readAsTheSelectionStoresThemOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pol.dbf");
    DbfWriter::create(path, {Column::character("tu", 3), Column::numeric("przyp", 9, 2),
                             Column::date("sdata"), Column::numeric("ile", 5, 0, true),
                             Column::memo("uwagi")});
    const std::vector<std::vector<Value>> rows = {
        {Value::text("ŁAD"), Value::number(12.345), Value::date(QDate(2024, 2, 29)),
         Value::number(3), Value::text("x")},
        {Value::text("Ab"), Value::number(-0.004), Value::emptyDate(), Value(), Value()},
        {Value::text(""), Value(), Value::date(QDate(1999, 12, 31)), Value::number(1), Value()},
        {Value::text("ŻÓŁ"), Value::number(99999.99), Value::date(QDate(2030, 12, 31)),
         Value::number(-4), Value()},
    };
    DbfWriter(path).appendAll(rows);
    DbfReader reader(path);
    const RecordCells cells(reader);
    const int tu = reader.fieldIndex(u"tu"), przyp = reader.fieldIndex(u"przyp"),
              sdata = reader.fieldIndex(u"sdata");
    EXPECT_TRUE(cells.direct(tu));
    EXPECT_TRUE(cells.direct(przyp));
    EXPECT_TRUE(cells.direct(sdata));
    EXPECT_FALSE(cells.direct(reader.fieldIndex(u"ile"))) << "NULL-able";
    EXPECT_FALSE(cells.direct(reader.fieldIndex(u"uwagi"))) << "memo";

    const WorkTable copied =
        select(reader, {"t", {"tu", "przyp", "sdata"}, {}, false, {}}, nullptr);
    int row = 0;
    reader.scan([&](const RecordRef& rec) {
        SCOPED_TRACE(row);
        std::string text(3, '?');
        cells.text(rec.data, tu, text.data());
        EXPECT_EQ(text, copied.textBytes(row, 0));
        EXPECT_EQ(cells.number(rec.data, przyp), copied.number(row, 1));
        EXPECT_EQ(cells.date(rec.data, sdata), copied.date(row, 2));
        ++row;
    });
    EXPECT_EQ(row, 4);
    EXPECT_EQ(copied.number(1, 1), 0.0); // -0.004 kept to two decimals
}
