#include "classes/work_table_model.h"
#include "platform/table/collation.h"
#include "platform/ui/widgets/grid_sort.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using table::Column;
using table::Value;

// Three agents: a name, a premium with two decimals, a date, a chosen flag.
table::WorkTable agents() {
    // The rows are deliberately out of name order (02, 01, 03), so sorting by nazwa visibly moves
    // them. Row 1 has a blank number and an empty date, and only row 0 has its flag set; the
    // filter and colour tests count on that.
    table::WorkTable t(QStringLiteral("agusie"),
                       {Column::character(QStringLiteral("nazwa"), 12),
                        Column::numeric(QStringLiteral("przyp"), 12, 2, true),
                        Column::date(QStringLiteral("data")),
                        Column::logical(QStringLiteral("wyb"))});
    t.appendRow({Value::text(QStringLiteral("02 Nowak")), Value::number(1234.5),
                 Value::date(QDate(2010, 12, 31)), Value::logical(true)});
    t.appendRow({Value::text(QStringLiteral("01 Kowalski")), Value(), Value::emptyDate(),
                 Value::logical(false)});
    t.appendRow({Value::text(QStringLiteral("03 Łęcka")), Value::number(-0.5),
                 Value::date(QDate(2011, 1, 2)), Value::logical(false)});
    return t;
}

// An invalid variant also turns into an empty string here, so an expected "" covers both no value
// and an empty text.
QString shown(const QAbstractItemModel& m, int row, int col) {
    return m.data(m.index(row, col), Qt::DisplayRole).toString();
}

TEST(WorkTableModel, EachCellSortsByItsValueAndAGridSortsByIt) {
    auto t = agents();
    classes::WorkTableModel model(t);
    struct Case {
        int row, col;
        QVariant value;
    };
    const Case cases[] = {
        {0, 0, QStringLiteral("02 Nowak")}, // no padding
        {0, 1, 1234.5},
        {0, 2, QDate(2010, 12, 31)},
        {0, 3, true},
        {1, 1, QVariant()}, // no number
        {1, 2, QVariant()}, // the empty date
        {1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        EXPECT_EQ(model.data(model.index(c.row, c.col), ui::kSortRole), c.value);
    }
    const table::Collation polish;
    ui::GridSortProxy proxy([&](QStringView a, QStringView b) { return polish.compare(a, b); });
    proxy.setSourceModel(&model);
    const auto names = [&] {
        QStringList n;
        for (int r = 0; r < proxy.rowCount(); ++r)
            n << proxy.index(r, 0).data().toString().left(2);
        return n;
    };
    proxy.sort(1);
    EXPECT_EQ(names(), QStringList({"01", "03", "02"})) << "no premium, -0,50, 1234,50";
    proxy.sort(2, Qt::DescendingOrder);
    EXPECT_EQ(names(), QStringList({"03", "02", "01"})) << "2011, 2010, no date";
    EXPECT_EQ(t.value(0, 0).toText().left(2), QStringLiteral("02")) << "the table keeps its order";
}

TEST(WorkTableModel, ShowsEachTypeInTheProgramsForm) {
    auto t = agents();
    classes::WorkTableModel model(t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    struct Case {
        int row;
        int col;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, "02 Nowak"},   {0, 1, "1234,50"}, {0, 2, "31-12-2010"}, {1, 0, "01 Kowalski"},
        {1, 1, ""},           {1, 2, ""},        {2, 0, "03 Łęcka"},   {2, 1, "-0,50"},
        {2, 2, "02-01-2011"}, {0, 3, ""}, // a logical column is a check box, not a text
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        EXPECT_EQ(shown(model, c.row, c.col), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(model.data(model.index(0, 3), Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 3), Qt::CheckStateRole).value<Qt::CheckState>(),
              Qt::Unchecked);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
    // An editor gets numbers and dates in the program's forms, never a value whose editor
    // would read what is typed in the system's locale.
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole), QVariant(QStringLiteral("1234,50")));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole), QVariant(QStringLiteral("31-12-2010")));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("przyp"));
    model.setHeadings({QStringLiteral("Agent"), QStringLiteral("Przypis")});
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Przypis"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("data"));
}

// A new model is read-only: it offers no editing flags, and setData returns false and leaves the
// table as it was.
TEST(WorkTableModel, EditsOnlyItsEditableColumnsAndWritesThemIntoTheTable) {
    auto t = agents();
    classes::WorkTableModel model(t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(t.value(1, 3).toBool());

    model.setEditable(true);
    // The spy starts after the refused edit above, so its count begins with the first accepted
    // one.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.flags(model.index(1, 3)) & Qt::ItemIsUserCheckable);
    // A logical cell is toggled, not opened in an editor, so it is checkable without being
    // editable.
    EXPECT_FALSE(model.flags(model.index(1, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(t.value(1, 3).toBool());

    struct Case {
        int col;
        QVariant typed;
        Value stored;
    };
    // Each value goes into row 1. Text is padded to the column's width: "04 Zając" has 8
    // characters and gets 4 blanks to make 12. Numbers and dates are accepted both as typed text
    // and as their own types, and an empty text stores an empty date.
    const Case accepted[] = {
        {0, QStringLiteral("04 Zając"), Value::text(QStringLiteral("04 Zając    "))},
        {1, QStringLiteral("12,75"), Value::number(12.75)},
        {1, 7.25, Value::number(7.25)},
        {2, QStringLiteral("15-03-2009"), Value::date(QDate(2009, 3, 15))},
        {2, QDate(2001, 2, 3), Value::date(QDate(2001, 2, 3))},
        {2, QStringLiteral(""), Value::emptyDate()},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.typed.toString().toStdString());
        EXPECT_TRUE(model.setData(model.index(1, c.col), c.typed, Qt::EditRole));
        EXPECT_EQ(t.value(1, c.col), c.stored);
    }
    // One signal for each accepted edit: the check box and the six values above make 7.
    EXPECT_EQ(changed.count(), 1 + static_cast<int>(std::size(accepted)));

    // Neither a word in a numeric column nor a day missing from the calendar can be converted. The
    // stored member is not used here; the cell is compared with its own earlier value.
    const Case refused[] = {
        {1, QStringLiteral("dużo"), Value()},
        {2, QStringLiteral("31-02-2010"), Value()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.typed.toString().toStdString());
        const Value before = t.value(1, c.col);
        EXPECT_FALSE(model.setData(model.index(1, c.col), c.typed, Qt::EditRole));
        EXPECT_EQ(t.value(1, c.col), before);
    }
    // Switching the whole model off first shows that the call for one column opens column 0 alone.
    model.setEditable(false);
    model.setEditable(0, true);
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST(WorkTableModel, ShowsTheTablesFilterAndOrderAgainAfterARefresh) {
    auto t = agents();
    classes::WorkTableModel model(t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 3);

    // The tag gives the order by name its key. The new row is appended last, as table row 3, yet
    // sorts first.
    t.addTag(QStringLiteral("nazwa"), QStringList{QStringLiteral("nazwa")});
    t.setOrder(QStringLiteral("nazwa"));
    t.appendRow({Value::text(QStringLiteral("00 Adamek")), Value::number(1), Value::emptyDate(),
                 Value::logical(true)});
    // The table was changed behind the model's back, so the grid needs a refresh to pick up the
    // new row and order. Grid rows 0 to 3 then show table rows 3, 1, 0 and 2.
    model.refresh();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(shown(model, 0, 0), QStringLiteral("00 Adamek"));
    EXPECT_EQ(shown(model, 1, 0), QStringLiteral("01 Kowalski"));
    // tableRow and gridRow are inverse mappings: grid row 0 is table row 3, and back again.
    EXPECT_EQ(model.tableRow(0), 3);
    EXPECT_EQ(model.gridRow(3), 0);

    // Only table rows 0 and 3 have wyb set. The order by name still holds, so the grid shows row 3
    // and then row 0.
    t.setFilter(table::Condition::isTrue(QStringLiteral("wyb")));
    model.refresh();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(shown(model, 0, 0), QStringLiteral("00 Adamek"));
    EXPECT_EQ(shown(model, 1, 0), QStringLiteral("02 Nowak"));
    EXPECT_EQ(model.gridRow(1), -1); // Kowalski is filtered out

    // A change through the grid lands on the row the grid shows.
    model.setEditable(1, true);
    // Grid row 1 is table row 0 at this point. Using the grid row number directly would overwrite
    // Kowalski's premium, which is not even shown.
    ASSERT_TRUE(model.setData(model.index(1, 1), 99.0, Qt::EditRole));
    EXPECT_EQ(t.value(0, 1).toNumber(), 99.0);
}

TEST(WorkTableModel, PaintsRowsInTheColourItsRuleGives) {
    auto t = agents();
    classes::WorkTableModel model(t);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    // The rule gets the table and a row and may return no colour; the background role is then
    // invalid and the view keeps its own.
    model.setRowColor([](const table::WorkTable& table, int row) -> std::optional<QColor> {
        if (table.value(row, 3).toBool())
            return QColor(Qt::yellow);
        return std::nullopt;
    });
    // The rule looks at column 3, but the colour is asked for in column 2: it covers the row, not
    // just the cell that decided it.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::yellow));
    EXPECT_FALSE(model.data(model.index(1, 2), Qt::BackgroundRole).isValid());
}

} // namespace

TEST(WorkTableModel, ShowsChosenColumnsInItsOwnOrderAndTellsEachEditAsTyped) {
    auto t = agents();
    classes::WorkTableModel model(t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setColumns({3, 0, 1}); // wyb, nazwa, przyp
    model.setHeadings({QStringLiteral("Wybrany"), QStringLiteral("Agent")});
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.field(2), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Agent");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "przyp");
    EXPECT_EQ(shown(model, 0, 1), QStringLiteral("02 Nowak"));
    EXPECT_EQ(shown(model, 0, 2), QStringLiteral("1234,50"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);

    model.setEditable(true);
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toString(), QStringLiteral("1234,50"));
    QSignalSpy edits(&model, &classes::WorkTableModel::edited);
    const QString longName = QStringLiteral("05 Wiśniewska-Kowalczyk");
    struct Case {
        int col;
        QVariant typed;
        int field;
        Value stored;
    };
    const Case accepted[] = {
        {1, longName, 0, Value::text(QStringLiteral("05 Wiśniewsk"))},
        {2, QStringLiteral("1 300,5"), 1, Value::number(1300.5)},
        {2, QStringLiteral("  "), 1, table::WorkTable::blankFor(t.column(1))},
        {0, Qt::Checked, 3, Value::logical(true)},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.typed.toString().toStdString());
        const int role = c.col == 0 ? Qt::CheckStateRole : Qt::EditRole;
        EXPECT_TRUE(model.setData(model.index(1, c.col), c.typed, role));
        EXPECT_EQ(t.value(1, c.field), c.stored);
        ASSERT_FALSE(edits.isEmpty());
        const QList<QVariant> told = edits.takeFirst();
        EXPECT_EQ(told.at(0).toInt(), 1);
        EXPECT_EQ(told.at(1).toInt(), c.col);
        EXPECT_EQ(told.at(2), c.typed) << "the value as given, not as kept";
    }
    EXPECT_FALSE(model.setData(model.index(1, 2), QStringLiteral("12x"), Qt::EditRole));
    EXPECT_TRUE(edits.isEmpty()) << "a refused value is not told";
}

// A cell's own colour wins over the row's, and the model then picks white or black text to suit
// it.
TEST(WorkTableModel, PaintsCellsInTheirOwnColourAndKeepsTheViewOnARefreshOfValues) {
    auto t = agents();
    classes::WorkTableModel model(t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRowColor([](const table::WorkTable&, int) { return QColor(Qt::yellow); });
    // The premium column only: dark blue in the first row, light grey in the others.
    model.setCellColor([](const table::WorkTable&, int row, int column) -> std::optional<QColor> {
        if (column != 1)
            return std::nullopt;
        return QColor(row == 0 ? Qt::darkBlue : Qt::lightGray);
    });
    const auto brush = [&](int row, int col, int role) {
        return model.data(model.index(row, col), role).value<QBrush>().color();
    };
    EXPECT_EQ(brush(0, 1, Qt::BackgroundRole), QColor(Qt::darkBlue)) << "the cell's own";
    EXPECT_EQ(brush(0, 1, Qt::ForegroundRole), QColor(Qt::white)) << "light text on dark";
    EXPECT_EQ(brush(1, 1, Qt::BackgroundRole), QColor(Qt::lightGray));
    EXPECT_EQ(brush(1, 1, Qt::ForegroundRole), QColor(Qt::black)) << "dark text on light";
    EXPECT_EQ(model.data(model.index(0, 0), Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow))
        << "the row's colour elsewhere";
    // The text colour comes with a cell colour only; a cell painted by the row rule keeps the
    // view's text colour.
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::ForegroundRole).isValid());

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Written straight into the table, so the model has sent no signal of its own yet.
    t.setValue(2, 0, Value::text(QStringLiteral("09 Nowy")));
    // A reset would make attached views drop their current cell and selection. Only values changed
    // here, so a single dataChanged is enough.
    model.refreshValues();
    EXPECT_EQ(resets.count(), 0) << "hidden columns and the current cell stay";
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(shown(model, 2, 0), QStringLiteral("09 Nowy"));

    table::WorkTable other(QStringLiteral("inne"), {Column::character(QStringLiteral("x"), 3)});
    other.appendRow({Value::text(QStringLiteral("abc"))});
    // The new table has another shape, one row and one column instead of three and four, so this
    // does need a full reset.
    model.setTable(other);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.columnCount(), 1);
    // Comparing addresses shows that the model works on this very table and not on a copy.
    EXPECT_EQ(&model.table(), &other);
    EXPECT_EQ(shown(model, 0, 0), QStringLiteral("abc"));
}
