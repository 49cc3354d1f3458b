/*
 * Checks that a table holding its cells column by column gives back exactly what was put in,
 * whatever form a text column is in. Rows from cells() go into tables from mixed() and are
 * compared as whole rows, single cells and bytes. A Cyrillic text puts a text column into its
 * plain form, so that copies and joins are tried across both forms. The last test turns to the
 * byte tables behind the narrow form.
 */
#include "platform/table/table_error.h"
#include "platform/table/work_table.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace table;

namespace {

// A text that the narrow page cannot hold: the column keeps it, and every other cell, as they
// were given.
const QString kCyrillic = QString::fromUtf8("Жук");

// The widths matter to the expected values: a short text in kod is padded to 3 characters, while
// one in v, which holds up to 5, is not.
WorkTable mixed() {
    return WorkTable("t",
                     {Column::character("kod", 3), Column::numeric("kw", 10, 2), Column::date("d"),
                      Column::logical("l"), Column{"v", FieldType::Varchar, 5, 0, false},
                      Column{"m", FieldType::Memo, 10, 0, false}});
}

// The values must stand in the column order of mixed(). Texts are taken as UTF-8, and a default
// QDate makes an empty date cell.
std::vector<Value> cells(const char* kod, double kw, QDate d, bool l, const char* v,
                         const char* m) {
    return {Value::text(QString::fromUtf8(kod)),
            Value::number(kw),
            Value::date(d),
            Value::logical(l),
            Value::text(QString::fromUtf8(v)),
            Value::text(QString::fromUtf8(m))};
}

} // namespace

TEST(ColumnStore, EveryKindOfCellReadsBackAsItWasStored) {
    WorkTable t = mixed();
    t.appendRow(cells("Żak", -0.5, QDate(2024, 2, 29), true, "ął", "długi tekst notatki"));
    t.appendRow(cells("", 1e15, QDate(), false, "", ""));
    t.appendRow({Value::text("A\u20ACc"), Value::number(3), Value::date(QDate(1, 1, 1))});

    EXPECT_EQ(t.row(0), cells("Żak", -0.5, QDate(2024, 2, 29), true, "ął", "długi tekst notatki"));
    // The empty kod comes back as three blanks, its full width. 1e15 has more digits than a
    // numeric of width 10 could write, so the table must keep the double itself, not its printed
    // form.
    EXPECT_EQ(t.row(1), cells("   ", 1e15, QDate(), false, "", ""));
    EXPECT_EQ(t.value(2, 0).toText(), QString::fromUtf8("A€c"));
    EXPECT_EQ(t.value(2, 2).toDate(), QDate(1, 1, 1));
    EXPECT_TRUE(t.value(1, 2).isDate()) << "an empty date is a date";
    EXPECT_EQ(t.value(1, 4).toText(), QString()) << "a short varchar is not padded";
    EXPECT_EQ(t.value(2, 4).toText(), QString(5, QLatin1Char(' '))) << "a missing one is blank";
    EXPECT_DOUBLE_EQ(t.number(0, 1), -0.5);
    EXPECT_EQ(t.date(0, 2), QDate(2024, 2, 29));
    EXPECT_FALSE(t.date(1, 2).isValid());
}

TEST(ColumnStore, TextThePageLacksKeepsTheWholeColumnExact) {
    WorkTable t = mixed();
    t.appendRow(cells("Łoś", 1, QDate(2020, 1, 1), true, "abc", "x"));
    t.appendRow(cells("ab", 2, QDate(2020, 1, 2), false, "de", "y"));
    for (int col : {0, 4}) {
        // Each round changes a copy, so t stays in narrow form and serves as the reference for
        // rows 0 and 2.
        WorkTable u = t;
        u.setValue(1, col, Value::text(kCyrillic));
        EXPECT_EQ(u.value(1, col).toText().trimmed(), kCyrillic) << col;
        EXPECT_EQ(u.row(0), t.row(0)) << "earlier cells stay as they were, column " << col;
        u.appendRow(cells("Łoś", 1, QDate(2020, 1, 1), true, "abc", "x"));
        EXPECT_EQ(u.row(2), t.row(0)) << "later cells too, column " << col;
        // The bytes of equal texts agree whatever form the column is in.
        EXPECT_EQ(u.textBytes(0, col), u.textBytes(2, col));
        // storedForm gives the bytes a cell would hold for a text; for the text read from row 0
        // these must be the very bytes of row 0.
        EXPECT_EQ(*u.storedForm(col, u.value(0, col).toText()),
                  QByteArray(u.textBytes(0, col).data(),
                             static_cast<qsizetype>(u.textBytes(0, col).size())));
    }
    EXPECT_FALSE(t.storedForm(0, kCyrillic)) << "no narrow cell can hold it";
}

TEST(ColumnStore, RowsMoveWithAllTheirCells) {
    WorkTable t = mixed();
    const char* kods[] = {"c", "a", "d", "b"};
    for (int i = 0; i < 4; ++i)
        t.appendRow(cells(kods[i], i, QDate(2020, 1, 1 + i), i % 2, kods[i], kods[i]));
    const auto rows = [&] {
        std::vector<std::vector<Value>> out;
        for (int r = 0; r < t.rowCount(); ++r)
            out.push_back(t.row(r));
        return out;
    };
    const auto before = rows();
    // The comparator is given row numbers and reads t through them, so the order has to be settled
    // before any row moves. The texts c, a, d, b sort to rows 1, 3, 0, 2.
    t.sortRows([&](int a, int b) { return t.value(a, 0).toText() < t.value(b, 0).toText(); });
    EXPECT_EQ(rows(), (std::vector{before[1], before[3], before[0], before[2]}));
    t.removeRow(1);
    EXPECT_EQ(rows(), (std::vector{before[1], before[0], before[2]}));

    // Joining a table whose text column had to keep plain values, and copying single rows
    // across the two forms.
    WorkTable other = mixed();
    other.appendRow(cells("e", 9, QDate(2021, 5, 5), true, "e", "e"));
    other.setValue(0, 4, Value::text(kCyrillic));
    const auto joined = other.row(0);
    t.appendRowOf(other, 0);
    // The first row of t is a, so other holds two rows when it is joined, and t ends with 3 + 1 +
    // 2 = 6.
    other.appendRowOf(t, 0);
    t.appendRowsOf(std::move(other));
    EXPECT_EQ(t.rowCount(), 6);
    EXPECT_EQ(other.rowCount(), 0);
    EXPECT_EQ(t.row(3), joined);
    EXPECT_EQ(t.row(4), joined);
    EXPECT_EQ(t.row(5), before[1]);
    // kw was the loop index: a has 1, c has 0 and d has 2. Then come 9, 9 and the copied a, 22 in
    // all.
    EXPECT_DOUBLE_EQ(t.sum("kw"), 1 + 0 + 2 + 9 + 9 + 1);
}

TEST(ColumnStore, PartsAreJoinedInTheirOrderAndEmptied) {
    // How the stretches of a selection are put together: an empty part, a part whose text
    // column keeps plain values, and the rows the table had already.
    WorkTable t = mixed();
    t.appendRow(cells("a", 1, QDate(2020, 1, 1), false, "a", "a"));
    std::vector<WorkTable> parts(3, mixed());
    parts[0].appendRow(cells("b", 2, QDate(2020, 1, 2), true, "bb", "b"));
    parts[0].appendRow(cells("c", 3.5, QDate(), false, "", "c"));
    parts[2].appendRow(cells("d", 4, QDate(2021, 3, 4), true, "d", "d"));
    parts[2].setValue(0, 4, Value::text(kCyrillic));
    // Collected before the join, because the join empties the parts.
    std::vector<std::vector<Value>> expected{t.row(0)};
    for (const auto& part : parts)
        for (int r = 0; r < part.rowCount(); ++r)
            expected.push_back(part.row(r));

    t.appendRowsOf(parts);
    std::vector<std::vector<Value>> joined;
    for (int r = 0; r < t.rowCount(); ++r)
        joined.push_back(t.row(r));
    EXPECT_EQ(joined, expected);
    for (const auto& part : parts)
        EXPECT_EQ(part.rowCount(), 0);

    // A part of other columns is refused before anything moves.
    std::vector<WorkTable> wrong{mixed(), WorkTable("x", {Column::character("kod", 4)})};
    // This part would fit by itself; only the other one differs, with kod 4 wide instead of 3. The
    // columns of all parts must therefore be compared before the first row is taken, or t would be
    // left with 5 rows.
    wrong[0].appendRow(cells("e", 5, QDate(), false, "e", "e"));
    wrong[1].appendRow();
    EXPECT_THROW(t.appendRowsOf(wrong), TableError);
    EXPECT_EQ(t.rowCount(), 4);
    EXPECT_EQ(wrong[0].rowCount(), 1);
}

TEST(ColumnStore, BytesOfAnyPageReadBackAsTheirCharacter) {
    // A selection copies a record's text through this table without decoding it.
    const NarrowText& page = NarrowText::standard();
    for (unsigned char mark : {0x01, 0x03, 0x26, 0x64, 0x7D, 0xC8, 0xC9}) {
        const CodePage source = CodePage::fromMark(mark);
        // For each byte of the source page, from holds the narrow page's byte for the same
        // character, or a negative number where there is none. A byte must be mapped exactly when
        // its character can be held, and the mapped byte must lead back to that character.
        const auto from = page.bytesFrom(source);
        for (size_t b = 0; b < 256; ++b) {
            const char16_t c = source.toUnicode()[b];
            EXPECT_EQ(from[b] >= 0, page.byteOf(c) >= 0);
            if (from[b] >= 0) {
                EXPECT_EQ(page.character(static_cast<unsigned char>(from[b])), c)
                    << int(mark) << " " << b;
            }
        }
    }
    EXPECT_EQ(page.character(static_cast<unsigned char>(page.byteOf(u'ą'))), u'ą');
    EXPECT_LT(page.byteOf(u'Ж'), 0);
}
