/*
 * Checks the in-memory WorkTable: how values are fitted to their columns, and how tags, filters,
 * seeks and navigation decide which rows are seen and in what order. Most tests start from the
 * same six-row table and refer to rows by number. Those numbers stay fixed while a tag or filter
 * changes only the visible sequence, so many expectations depend on the order in which the rows
 * were appended.
 */
#include "platform/table/table_error.h"
#include "platform/table/work_table.h"
#include "support/qt_printers.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace table;

namespace {

// The rows are numbered 0 to 5 in the order listed, deliberately unsorted: " *wszyscy" is row 1
// and "01 Żak" is row 4. Tests use these numbers directly, so reordering the names breaks them.
WorkTable agents() {
    WorkTable t("agusie", {Column::character("nazwa", 12), Column::logical("wyb"),
                           Column::numeric("kwota", 9, 2)});
    for (const char* n : {"07 Nowak", " *wszyscy", "02 Łuk", "03 Lis", "01 Żak", "05 lis"})
        t.appendRow({Value::text(QString::fromUtf8(n)), Value::logical(false), Value::number(10)});
    return t;
}

TEST(WorkTable, ValuesTakeTheColumnsForm) {
    // The last argument of ile lets the column hold NULL. The other columns turn a NULL into their
    // blank value.
    WorkTable t("t", {Column::character("kod", 3), Column::numeric("kw", 12, 2),
                      Column::numeric("ile", 12, 0, true), Column::date("d")});
    // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    // 1234.5 is exact, and its half goes up to 1235.
    int r = t.appendRow({Value::text("AB"), Value::number(1.005), Value::number(1234.5), Value()});
    EXPECT_EQ(t.value(r, 0).toText(), QStringLiteral("AB "));
    EXPECT_DOUBLE_EQ(t.value(r, 1).toNumber(), 1.0) << "rounded to two decimals";
    EXPECT_DOUBLE_EQ(t.value(r, 2).toNumber(), 1235) << "rounded to whole units";
    EXPECT_TRUE(t.value(r, 3).isDate()) << "a NULL in a column that accepts none is blank";
    // Text longer than the column is cut to its width and shorter text is padded with spaces. The
    // next line also shows that column names are matched without regard to case.
    t.setValue(r, "kod", Value::text("ABCDEF"));
    EXPECT_EQ(t.value(r, "KOD").toText(), QStringLiteral("ABC"));
    // The number needs 15 characters and the column is 12 wide, yet it is kept whole, unlike text.
    t.setValue(r, "kw", Value::number(123456789012.25));
    EXPECT_DOUBLE_EQ(t.value(r, "kw").toNumber(), 123456789012.25) << "never cut";
    t.setValue(r, "ile", Value());
    EXPECT_TRUE(t.value(r, "ile").isNull());
    EXPECT_THROW(t.setValue(r, "kw", Value::text("12")), TableError);
    EXPECT_THROW(t.value(r, "brak"), TableError);
    int blank = t.appendRow();
    EXPECT_EQ(t.value(blank, 0).toText(), QStringLiteral("   "));
    EXPECT_DOUBLE_EQ(t.value(blank, 1).toNumber(), 0);
}

TEST(WorkTable, TagsOrderByPolishCollationAndFollowChanges) {
    WorkTable t = agents();
    t.addTag("agu", QStringList{"nazwa"});
    t.setOrder("agu");
    // Only trailing padding is stripped. The leading space of " *wszyscy" is part of the key that
    // puts it first.
    auto names = [&] {
        QStringList out;
        for (int r : t.visibleRows())
            out << QString(t.value(r, 0).toText()).replace(QRegularExpression(" +$"), "");
        return out.join('|');
    };
    EXPECT_EQ(names(), QString::fromUtf8(" *wszyscy|01 Żak|02 Łuk|03 Lis|05 lis|07 Nowak"));
    // Row 0 was last as "07 Nowak" and moves to second place without the tag being set again.
    t.setValue(0, 0, Value::text("00 Nowak"));
    EXPECT_TRUE(names().startsWith(QString::fromUtf8(" *wszyscy|00 Nowak|")))
        << "the tag follows edits";
    // An empty tag name returns to the order of appending, where row 0 comes first again.
    t.setOrder({});
    EXPECT_EQ(t.visibleRows().front(), 0);
    EXPECT_THROW(t.setOrder("brak"), TableError);
}

TEST(WorkTable, SeekFindsTheFirstKeyBeginningWithThePrefix) {
    WorkTable t("firmusie", {Column::character("nazwa1", 20)});
    for (const char* n : {"PZU Życie", "ALL Allianz", "PZM Motor", "Pzx", "WAR Warta", "ŁAD Ład"})
        t.appendRow({Value::text(QString::fromUtf8(n))});
    t.addTag("firm", QStringList{"nazwa1"});
    t.setOrder("firm");
    // Two keys begin with "PZ". The tag order decides, so row 2 is found although row 0 also
    // matches and was appended earlier. The seek also moves the current row.
    EXPECT_EQ(t.value(t.seek(u"PZ"), 0).toText().trimmed(), QStringLiteral("PZM Motor"));
    EXPECT_EQ(t.currentRow(), 2);
    EXPECT_EQ(t.value(t.seek(u"PZU"), 0).toText().trimmed(), QString::fromUtf8("PZU Życie"));
    EXPECT_EQ(t.value(t.seek(QString::fromUtf8("Ł")), 0).toText().trimmed(),
              QString::fromUtf8("ŁAD Ład"));
    // The stored key is "Pzx". A failed seek returns -1 and leaves the table at its end, and
    // passing true as the second argument ignores case.
    EXPECT_EQ(t.seek(u"PZX"), -1) << "case counts unless asked";
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.seek(u"PZX", true), 3);
    EXPECT_EQ(t.seek(u"XYZ"), -1);
    t.setFilter(Condition::negate(Condition::startsWith("nazwa1", "PZM")));
    EXPECT_EQ(t.value(t.seek(u"PZ"), 0).toText().trimmed(), QString::fromUtf8("PZU Życie"))
        << "rows the filter hides are not found";
}

TEST(WorkTable, FilterGovernsNavigationSumsAndCounts) {
    WorkTable t = agents();
    t.setValue(2, "wyb", Value::logical(true));
    t.setValue(4, "wyb", Value::logical(true));
    // Rows 2 and 4 pass the filter with 10 and 2.5, hence 12.5. A condition given to sum narrows
    // the filter further and leaves only row 4.
    t.setValue(4, "kwota", Value::number(2.5));
    t.setFilter(Condition::isTrue("wyb"));
    EXPECT_EQ(t.count(), 2);
    EXPECT_DOUBLE_EQ(t.sum("kwota"), 12.5);
    EXPECT_DOUBLE_EQ(t.sum("kwota", Condition::startsWith("nazwa", "01")), 2.5);
    t.goTop();
    EXPECT_EQ(t.currentRow(), 2);
    t.skip();
    EXPECT_EQ(t.currentRow(), 4);
    t.skip();
    EXPECT_TRUE(t.eof());
    t.clearFilter();
    EXPECT_EQ(t.count(), 6);
    EXPECT_EQ(t.count(Condition::contains("nazwa", "*")), 1);
    EXPECT_EQ(t.countIf([&](int r) { return t.value(r, 0).toText().startsWith("0"); }), 5);
}

TEST(WorkTable, ColumnsCanBeAddedAndRemoved) {
    WorkTable t = agents();
    t.addColumn(Column::numeric("Chart2", 12, 2));
    EXPECT_EQ(t.columnCount(), 4);
    EXPECT_DOUBLE_EQ(t.value(5, "chart2").toNumber(), 0) << "existing rows get the blank";
    t.setValue(5, "Chart2", Value::number(3));
    // Removing kwota shifts Chart2 from index 3 to 2, but its values stay reachable by name. A
    // missing column gives -1 from columnIndex, whereas value throws.
    t.removeColumn(u"kwota");
    EXPECT_EQ(t.columnIndex(u"kwota"), -1);
    EXPECT_DOUBLE_EQ(t.value(5, "chart2").toNumber(), 3);
    EXPECT_THROW(t.addColumn(Column::logical("WYB")), TableError);
}

} // namespace

TEST(WorkTable, RowsOfAnotherTableAreAppendedInTheirOrderAndTagsFollow) {
    WorkTable t = agents();
    t.addTag("agu", QStringList{"nazwa"});
    t.setOrder("agu");
    EXPECT_EQ(t.visibleRows().front(), 1); // " *wszyscy"
    WorkTable more = agents();
    more.setValue(1, 0, Value::text(" !pierwszy"));
    // Row 1 of the second table becomes row 6 + 1 = 7, and the source is left empty. Its "!" sorts
    // before "*", so it takes the front of the tag.
    t.appendRowsOf(std::move(more));
    EXPECT_EQ(t.rowCount(), 12);
    EXPECT_EQ(more.rowCount(), 0);
    EXPECT_EQ(t.value(6, 0).toText(), QStringLiteral("07 Nowak    "));
    EXPECT_EQ(t.visibleRows().front(), 7) << "the tag follows the appended rows";

    // The first column is 11 wide instead of 12. The refusal must come before any row is added, so
    // the count stays at 12.
    WorkTable other("x", {Column::character("nazwa", 11), Column::logical("wyb"),
                          Column::numeric("kwota", 9, 2)});
    other.appendRow();
    EXPECT_THROW(t.appendRowsOf(std::move(other)), TableError) << "another width";
    EXPECT_EQ(t.rowCount(), 12);
}
