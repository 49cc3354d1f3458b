#include "classes/work_table_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using table::Column;
using table::Value;

// Three agents: a name, a premium with two decimals, a date, a chosen flag.
table::WorkTable agents() {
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

QString shown(const QAbstractItemModel& m, int row, int col) {
    return m.data(m.index(row, col), Qt::DisplayRole).toString();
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
    EXPECT_EQ(model.data(model.index(0, 1), Qt::EditRole).toDouble(), 1234.5);
    EXPECT_EQ(model.data(model.index(0, 2), Qt::EditRole).toDate(), QDate(2010, 12, 31));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("przyp"));
    model.setHeadings({QStringLiteral("Agent"), QStringLiteral("Przypis")});
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Przypis"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("data"));
}

TEST(WorkTableModel, EditsOnlyItsEditableColumnsAndWritesThemIntoTheTable) {
    auto t = agents();
    classes::WorkTableModel model(t);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(1, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(t.value(1, 3).toBool());

    model.setEditable(true);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.flags(model.index(1, 3)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(1, 3)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model.setData(model.index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(t.value(1, 3).toBool());

    struct Case {
        int col;
        QVariant typed;
        Value stored;
    };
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
    EXPECT_EQ(changed.count(), 1 + static_cast<int>(std::size(accepted)));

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

    t.addTag(QStringLiteral("nazwa"), QStringList{QStringLiteral("nazwa")});
    t.setOrder(QStringLiteral("nazwa"));
    t.appendRow({Value::text(QStringLiteral("00 Adamek")), Value::number(1), Value::emptyDate(),
                 Value::logical(true)});
    model.refresh();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(shown(model, 0, 0), QStringLiteral("00 Adamek"));
    EXPECT_EQ(shown(model, 1, 0), QStringLiteral("01 Kowalski"));
    EXPECT_EQ(model.tableRow(0), 3);
    EXPECT_EQ(model.gridRow(3), 0);

    t.setFilter(table::Condition::isTrue(QStringLiteral("wyb")));
    model.refresh();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(shown(model, 0, 0), QStringLiteral("00 Adamek"));
    EXPECT_EQ(shown(model, 1, 0), QStringLiteral("02 Nowak"));
    EXPECT_EQ(model.gridRow(1), -1); // Kowalski is filtered out

    // A change through the grid lands on the row the grid shows.
    model.setEditable(1, true);
    ASSERT_TRUE(model.setData(model.index(1, 1), 99.0, Qt::EditRole));
    EXPECT_EQ(t.value(0, 1).toNumber(), 99.0);
}

TEST(WorkTableModel, PaintsRowsInTheColourItsRuleGives) {
    auto t = agents();
    classes::WorkTableModel model(t);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    model.setRowColor([](const table::WorkTable& table, int row) -> std::optional<QColor> {
        if (table.value(row, 3).toBool())
            return QColor(Qt::yellow);
        return std::nullopt;
    });
    EXPECT_EQ(model.data(model.index(0, 2), Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::yellow));
    EXPECT_FALSE(model.data(model.index(1, 2), Qt::BackgroundRole).isValid());
}

} // namespace
