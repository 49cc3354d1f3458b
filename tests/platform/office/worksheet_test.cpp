#include "platform/office/font_metrics.h"
#include "platform/office/worksheet.h"

#include <gtest/gtest.h>
#include <tuple>

namespace {

using office::CellStyle;
using office::Worksheet;

// Style changes over blocks combine in the order they were made, whichever rows and columns
// they share; an empty cell a change covers is a cell of the sheet, one no change covers is not.
TEST(Worksheet, StylesOfOverlappingBlocksCombineInTheOrderSet) {
    Worksheet s(QStringLiteral("Arkusz1"));
    s.setText(1, 1, QStringLiteral("środek"));
    s.setBold({0, 0, 2, 2});
    s.setNumberFormat({0, 1, 9, 1}, QStringLiteral("#,##0.00"));
    s.setBold({1, 1, 1, 1}, false);
    s.setFontSize({2, 2, 2, 3}, 9);
    s.setWrapped({5, 0, 5, 0});
    s.setBold({5, 0, 5, 0}, false);

    const struct {
        int row, column;
        bool exists;
        CellStyle style;
    } cases[] = {
        {0, 0, true, {true, 0, {}, false}},
        {1, 1, true, {false, 0, QStringLiteral("#,##0.00"), false}},
        {2, 1, true, {true, 0, QStringLiteral("#,##0.00"), false}},
        {2, 2, true, {true, 9, {}, false}},
        {2, 3, true, {false, 9, {}, false}},
        {9, 1, true, {false, 0, QStringLiteral("#,##0.00"), false}},
        {5, 0, true, {false, 0, {}, true}},
        {10, 1, false, {}},
        {3, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << ", column " << c.column);
        const auto cell = s.cellAt(c.row, c.column);
        ASSERT_EQ(cell.has_value(), c.exists);
        if (cell) {
            EXPECT_EQ(cell->style, c.style);
        }
    }
    EXPECT_EQ(std::get<QString>(s.cellAt(1, 1)->value), QStringLiteral("środek"));
    EXPECT_EQ(s.lastRow(), 9);
}

// A pass meets the set, produced and styled cells of each row once, left to right, a set cell
// in the place of a produced one, and skips the rows with nothing in them.
TEST(Worksheet, APassMeetsEveryCellOnceInRowOrder) {
    Worksheet s(QStringLiteral("Arkusz1"));
    s.setText(0, 3, QStringLiteral("tytuł"));
    s.setProducedRows(100000, 3, 2, [](int i, std::vector<Worksheet::ProducedCell>& c) {
        c.push_back({0, static_cast<double>(i)});
        c.push_back({2, QStringLiteral("p%1").arg(i)});
    });
    s.setText(100001, 2, QStringLiteral("ustawiona"));
    s.setText(100001, 1, QStringLiteral("obok"));
    s.setBold({100002, 1, 100004, 1});
    s.setText(500000, 0, QStringLiteral("koniec"));

    std::vector<std::tuple<int, int, QString>> met;
    s.forEachCell(0, 1000000, [&met](const Worksheet::PassedCell& c) {
        met.emplace_back(c.row, c.column, Worksheet::shownText(c.value, c.style));
    });
    const std::vector<std::tuple<int, int, QString>> expected = {
        {0, 3, QStringLiteral("tytuł")},
        {100000, 0, QStringLiteral("0")},
        {100000, 2, QStringLiteral("p0")},
        {100001, 0, QStringLiteral("1")},
        {100001, 1, QStringLiteral("obok")},
        {100001, 2, QStringLiteral("ustawiona")},
        {100002, 0, QStringLiteral("2")},
        {100002, 1, QString()},
        {100002, 2, QStringLiteral("p2")},
        {100003, 1, QString()},
        {100004, 1, QString()},
        {500000, 0, QStringLiteral("koniec")},
    };
    EXPECT_EQ(met, expected);
    EXPECT_EQ(s.lastRow(), 500000);
    EXPECT_EQ(s.cellCount(), 4 + 3 * 2);
}

// Many rows are measured on several threads: the widest value counts wherever it lies, at
// the width it has alone.
TEST(Worksheet, ColumnsOfManyRowsFitTheirWidestValueWhereverItLies) {
    const QString wide = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe „Żuraw”");
    const QString middle = QStringLiteral("Kowalczyk-Wiśniewska");
    constexpr int rows = 200000;
    for (const int at : {0, rows / 2 + 7, rows - 1}) {
        SCOPED_TRACE(at);
        Worksheet many(QStringLiteral("Arkusz1"));
        many.setProducedRows(2, rows, 2, [&](int i, std::vector<Worksheet::ProducedCell>& c) {
            c.push_back({0, i == at ? wide : QStringLiteral("Nowak")});
            c.push_back({1, i == rows - 1 - at ? middle : QStringLiteral("Ewa")});
        });
        many.setBold({0, 0, 0, 1});
        many.fitColumns(0, 1);

        Worksheet few(QStringLiteral("Arkusz1"));
        few.setText(2, 0, wide);
        few.setText(3, 1, middle);
        few.fitColumns(0, 1);
        EXPECT_EQ(many.columnWidth(0), few.columnWidth(0));
        EXPECT_EQ(many.columnWidth(1), few.columnWidth(1));
        EXPECT_GT(many.columnWidth(0), many.columnWidth(1));
    }
}

} // namespace
