// The Data tab: the grids' columns by chart kind, the colours taken over on entering and put
// back on leaving, colour cells with the colour dialog, detach and hide in a pie, typed values
// waiting for "Update Chart", series legends, and the chart row.
#include "tab_actions.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using namespace tabtests;

namespace {

// The page name passed to front() and to every lookup of a control on this tab.
constexpr const char* kData = "p_Data";

// The model can hold more columns than the user sees, since the grid hides those that do not fit
// the chart kind. The headings come in the model's order, not in the order of columns moved on
// screen.
QStringList shownHeadings(const QTableView* grid) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Searches hidden columns too, unlike shownHeadings, and returns the first match or -1. A misspelt
// heading therefore ends in an invalid index from cell(), not in an error here.
int columnOf(const QTableView* grid, const QString& heading) {
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == heading)
            return c;
    return -1;
}

// A window that is shown from the start, because clicks and editors need laid-out, visible grids.
// The two grid pointers are borrowed from the window: Grid1 has a row for each record of sales,
// Grid2 a row for each series.
struct DataWindow : Window {
    explicit DataWindow(const stats::PressInput& input) : Window(input) {
        show();
        values = control<QTableView>(kData, "Grid1");
        series = control<QTableView>(kData, "Grid2");
    }
    // Takes the row as the grid shows it. After a sort, row 0 here need not be row 0 of sales.
    QModelIndex cell(QTableView* grid, int row, const QString& heading) const {
        return grid->model()->index(row, columnOf(grid, heading));
    }
    // Scrolling comes first, because visualRect() gives viewport coordinates that change with the
    // scroll position.
    QPoint at(QTableView* grid, const QModelIndex& index) const {
        grid->scrollTo(index);
        return grid->visualRect(index).center();
    }
    // Mouse events go to the viewport, the child widget in which an item view receives them, and
    // in whose coordinates at() answers.
    void click(QTableView* grid, const QModelIndex& index) const {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at(grid, index));
        settle();
    }
    // As a mouse sends it: a click, then the second press that makes it double.
    void doubleClick(QTableView* grid, const QModelIndex& index) const {
        // Worked out once, so that both presses land on the same spot even if the first one
        // scrolls the grid.
        const QPoint p = at(grid, index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, p);
        settle();
    }
    // Types into a cell's editor and leaves it with Enter.
    void type(QTableView* grid, const QModelIndex& index, const QString& text) const {
        // The editor is found as the widget that has the focus once edit() has opened it, so the
        // grid must be able to pass the focus on.
        grid->setFocus();
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // In a helper, ASSERT leaves only the helper: the test that called type() goes on and may
        // report further failures.
        ASSERT_TRUE(editor) << "the cell opens an editor";
        // Selecting the old text makes the typed text replace it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    // Slice rows count from 1, so slice(1) belongs to row 0 of sales. Gives null when no such
    // slice is drawn. The pointer leads into the chart's own shapes, so ask again after a redraw
    // instead of keeping it.
    const chart::Shape* slice(int row) const {
        for (const auto& s : chart().shapes())
            if (s.hit.type == chart::ObjectType::Slice && s.hit.row == row)
                return &s;
        return nullptr;
    }
    std::vector<QRgb> used() const { return rgbs(chart().usedColors()); }

    QTableView* values = nullptr;
    QTableView* series = nullptr;
};

} // namespace

// Each case opens a new window. The doughnut has one value column and its settings per row, so the
// series grid is hidden; bars have a column per series and keep their colours in the series grid.
TEST(DataTab, ShowsTheColumnsOfTheChartKind) {
    struct Expect {
        const char* name;
        stats::PressInput input;
        QStringList values;
        bool seriesGrid;
    };
    const Expect cases[] = {
        {"doughnut", doughnut(), {"Chart1", "Legend", "Detach", "Hide Slice", "Color"}, false},
        {"multiple bars", twoSeriesBars(), {"Chart1", "Chart2"}, true},
        {"multiple bars of the split", splitBars(), {"Chart1", "Chart2", "Chart3", "Chart4"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataWindow w(c.input);
        w.front(kData);
        EXPECT_EQ(shownHeadings(w.values), c.values);
        EXPECT_EQ(w.values->model()->rowCount(), w.moja->session().sales.rowCount());
        EXPECT_EQ(w.values->verticalHeader()->defaultSectionSize(), 17);
        EXPECT_EQ(w.series->isVisible(), c.seriesGrid);
    }
    // A kind chosen later shows its columns the next time the tab comes to the front.
    DataWindow w(doughnut());
    // Index 7 is multiple bars. The data still has one series, so only Chart1 is left, and the
    // columns for single slices go away.
    w.control<QComboBox>("p_Style", "cmbChartType")->setCurrentIndex(7);
    w.settle();
    w.front(kData);
    EXPECT_EQ(shownHeadings(w.values), QStringList{"Chart1"});
    EXPECT_TRUE(w.series->isVisible());
}

TEST(DataTab, TheSeriesGridListsTheSeriesWithTheirColours) {
    DataWindow w(splitBars());
    w.front(kData);
    EXPECT_EQ(shownHeadings(w.series), (QStringList{"Column", "Legend", "Color"}));
    EXPECT_FALSE(w.series->verticalHeader()->isVisible()) << "no record marks";
    const QStringList legends = {"PRZYPIS KOMUNIKAC.", "INKASO KOMUNIKAC.", "PRZYPIS POZOSTALE",
                                 "INKASO POZOSTALE"};
    // Must hold before the loop, which uses r as an index into the legends and the colours.
    ASSERT_EQ(w.series->model()->rowCount(), legends.size());
    const auto used = w.used();
    for (int r = 0; r < legends.size(); ++r) {
        SCOPED_TRACE(r);
        // Row 0 names Chart1, row 1 Chart2 and so on, the names of the value columns in the other
        // grid.
        EXPECT_EQ(w.cell(w.series, r, "Column").data().toString(),
                  QStringLiteral("Chart%1").arg(r + 1));
        EXPECT_EQ(w.cell(w.series, r, "Legend").data().toString(), legends[r]) << "whole";
        EXPECT_EQ(
            w.cell(w.series, r, "Color").data(Qt::BackgroundRole).value<QBrush>().color().rgb(),
            used[static_cast<size_t>(r)]);
        EXPECT_FALSE(w.cell(w.series, r, "Column").flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(w.cell(w.series, r, "Legend").flags() & Qt::ItemIsEditable);
    }
}

// Follows the colour mode through a visit: Random before, Custom while the tab is in front, with
// Random remembered in the session's nColorType, and Random again once another tab comes forward.
TEST(DataTab, EnteringKeepsTheColoursOnScreenAndLeavingPutsTheModeBack) {
    for (const auto& input : {doughnut(), splitBars()}) {
        DataWindow w(input);
        SCOPED_TRACE(chart::kindCode(w.settings().kind));
        ASSERT_EQ(w.settings().colorMode, chart::ColorMode::Random);
        const auto before = w.used();
        const int redraws = w.redrawCount();
        w.front(kData);
        w.settle();
        EXPECT_EQ(w.settings().colorMode, chart::ColorMode::Custom);
        EXPECT_EQ(w.moja->session().nColorType, chart::ColorMode::Random);
        EXPECT_EQ(w.redrawCount(), redraws) << "entering does not redraw";
        // Entering does not redraw, so equal colours would prove nothing yet. The button forces
        // one redraw in Custom mode, and only then does the comparison show that the screen's
        // colours were taken over.
        w.control<QPushButton>(kData, "Command1")->click();
        w.settle();
        EXPECT_EQ(w.redrawCount() - redraws, 1);
        EXPECT_EQ(w.used(), before) << "the custom colours are the ones that were on screen";

        w.front("p_Style");
        EXPECT_EQ(w.settings().colorMode, chart::ColorMode::Random);
        w.control<QComboBox>("p_Style", "cmbChartType")->setCurrentIndex(8); // stacked bars
        w.settle();
        EXPECT_NE(w.used(), before) << "another kind draws new random colours";
    }
}

// Runs the same steps on both grids: a doughnut keeps a colour for each row, bars one for each
// series.
TEST(DataTab, AChosenColourShowsAtOnceAndACancelledDialogChangesNothing) {
    struct Case {
        const char* name;
        stats::PressInput input;
        bool seriesGrid;
    };
    for (const auto& c : {Case{"row colour of a doughnut", doughnut(), false},
                          Case{"series colour of bars", twoSeriesBars(), true}}) {
        SCOPED_TRACE(c.name);
        DataWindow w(c.input);
        w.front(kData);
        QTableView* grid = c.seriesGrid ? w.series : w.values;
        // Row 1 matches entry 1 of used() in both cases, the second slice or the second series.
        // This index is used again after the dialogs, so the grid's model must not be reset in
        // between.
        const QModelIndex colour = w.cell(grid, 1, "Color");
        const auto before = w.used();
        int redraws = w.redrawCount();
        // An empty answer stands for a cancelled dialog. Answers are queued before the double
        // click, because the dialog asks for one as soon as it opens.
        w.dialogs.answerColorNext(std::nullopt);
        w.doubleClick(grid, colour);
        ASSERT_FALSE(w.dialogs.events().empty());
        const auto& opened = w.dialogs.events().back();
        EXPECT_EQ(opened.kind, ui::ScriptedDialogs::Event::Kind::Color);
        // The mask drops the alpha byte of the QRgb, as the dialog's colour is plain 0xRRGGBB:
        // 0xFF123456 would become 0x123456.
        EXPECT_EQ(opened.color, before[1] & 0xFFFFFFu) << "preset to the colour shown";
        EXPECT_EQ(w.redrawCount(), redraws) << "cancelled: no redraw";

        w.dialogs.answerColorNext(0x123456u);
        w.doubleClick(grid, colour);
        EXPECT_EQ(w.redrawCount() - redraws, 1);
        auto after = before;
        after[1] = qRgb(0x12, 0x34, 0x56);
        EXPECT_EQ(w.used(), after) << "the chosen colour is drawn, the others stay";
        EXPECT_EQ(colour.data(Qt::BackgroundRole).value<QBrush>().color().rgb(), after[1]);
        if (c.seriesGrid) {
            EXPECT_EQ(w.settings().series[1].color.rgb(), after[1]);
        }
    }
}

// Sorting changes only the order in the grid. Sales and chart keep theirs, so each action on a
// cell has to be led back from the shown row to its own row of sales.
TEST(DataTab, AHeadingSortsTheValuesShownAndTheirCellsStillActOnTheirOwnRows) {
    DataWindow w(doughnut()); // ABC 1300.50, DEF 350.25, ŁAD 0
    w.front(kData);
    const table::WorkTable& sales = w.moja->session().sales;
    QHeaderView* header = w.values->horizontalHeader();
    const int chart1 = columnOf(w.values, QStringLiteral("Chart1"));
    // Four pixels in from the section's left edge, at half height, so the click falls on this
    // heading and not on its neighbour.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(chart1) + 4, header->height() / 2));
    w.settle();
    QStringList shown;
    for (int r = 0; r < w.values->model()->rowCount(); ++r)
        shown << w.cell(w.values, r, "Legend").data().toString().left(3);
    // Ascending by number: 0, 350.25, 1300.50. Sorting by legend would not give this order.
    EXPECT_EQ(shown, QStringList({QString::fromUtf8("ŁAD"), "DEF", "ABC"})) << "by the value";
    EXPECT_TRUE(sales.value(0, QStringLiteral("Legend")).toText().startsWith("ABC"))
        << "sales keeps its order";
    EXPECT_TRUE(w.chart().data().rows.at(0).legend.startsWith("ABC")) << "and so does the chart";

    // Reads the colours in the order of sales, not of the grid, so that it shows which record was
    // really changed.
    const auto colours = [&] {
        std::vector<double> c;
        for (int r = 0; r < sales.rowCount(); ++r)
            c.push_back(sales.value(r, QStringLiteral("Color")).toNumber());
        return c;
    };
    auto expected = colours();
    w.dialogs.answerColorNext(0x123456u);
    w.doubleClick(w.values, w.cell(w.values, 0, "Color")); // ŁAD, shown first
    ASSERT_EQ(w.dialogs.events().back().kind, ui::ScriptedDialogs::Event::Kind::Color);
    EXPECT_NE(colours()[2], expected[2]) << "the colour goes to ŁAD's own row";
    // Copies the new number over instead of computing it, so the test does not depend on how sales
    // stores a colour. The comparison that follows then covers the other rows.
    expected[2] = colours()[2];
    EXPECT_EQ(colours(), expected) << "and to no other";
    // The same mapping for a plain click: shown row 0 is ŁAD, row 2 of sales, and ABC in row 0
    // must stay attached.
    w.click(w.values, w.cell(w.values, 0, "Detach"));
    EXPECT_TRUE(sales.value(2, QStringLiteral("Detach")).toBool());
    EXPECT_FALSE(sales.value(0, QStringLiteral("Detach")).toBool());
}

TEST(DataTab, DetachMovesASliceOutAndHideLeavesAGap) {
    DataWindow w(doughnut()); // ABC 1300.50, DEF 350.25, ŁAD 0
    w.front(kData);
    const chart::Shape* abc = w.slice(1);
    const chart::Shape* def = w.slice(2);
    ASSERT_TRUE(abc && def);
    // Copied by value, because the clicks below redraw the chart and the shapes behind abc and def
    // may be gone by then.
    const QRectF abcAt = abc->bounds;
    const QPointF abcAnchor = abc->anchor;
    // The point must hit something now, or the miss expected after hiding would prove nothing.
    ASSERT_TRUE(w.chart().hitTest(abcAnchor));
    const QRectF defAt = def->bounds;
    const table::WorkTable& sales = w.moja->session().sales;

    w.click(w.values, w.cell(w.values, 0, "Detach"));
    EXPECT_TRUE(sales.value(0, QStringLiteral("Detach")).toBool());
    ASSERT_TRUE(w.slice(1));
    EXPECT_NE(w.slice(1)->bounds, abcAt) << "the slice is out at once";
    // Same size at another place: the slice is moved, not drawn anew with another share.
    EXPECT_EQ(w.slice(1)->bounds.size(), abcAt.size());
    EXPECT_EQ(w.slice(2)->bounds, defAt);
    // One click sets the mark and the next clears it, and the slice returns to exactly the bounds
    // it had.
    w.click(w.values, w.cell(w.values, 0, "Detach"));
    EXPECT_FALSE(sales.value(0, QStringLiteral("Detach")).toBool());
    EXPECT_EQ(w.slice(1)->bounds, abcAt) << "and back in";

    w.click(w.values, w.cell(w.values, 0, "Hide Slice"));
    // The heading is written with a space, the field in sales with an underscore.
    EXPECT_TRUE(sales.value(0, QStringLiteral("Hide_Slice")).toBool());
    EXPECT_FALSE(w.slice(1)) << "the hidden slice is not drawn";
    ASSERT_TRUE(w.slice(2));
    // The hidden value still counts in the whole; if it did not, DEF would grow to fill the gap.
    EXPECT_EQ(w.slice(2)->bounds, defAt) << "the others keep their places and sizes";
    EXPECT_FALSE(w.chart().hitTest(abcAnchor)) << "a gap where it was";
}

// Three copies of the data are told apart: the session's sales change on typing, the chart's rows
// only on the button, and the sales the window was given not at all.
TEST(DataTab, ATypedValueReachesTheChartOnlyAfterUpdateChart) {
    DataWindow w(doughnut());
    w.front(kData);
    const double was = w.chart().data().rows.at(0).number(0).value();
    const int redraws = w.redrawCount();
    // Typed with a decimal comma, as 5000,5, and stored as the number 5000.5.
    w.type(w.values, w.cell(w.values, 0, "Chart1"), QStringLiteral("5000,5"));
    w.type(w.values, w.cell(w.values, 1, "Legend"), QStringLiteral("NOWA"));
    EXPECT_EQ(w.moja->session().sales.value(0, QStringLiteral("Chart1")).toNumber(), 5000.5);
    EXPECT_EQ(w.chart().data().rows.at(0).number(0).value(), was) << "not yet drawn";
    EXPECT_EQ(w.redrawCount(), redraws);
    w.control<QPushButton>(kData, "Command1")->click();
    w.settle();
    EXPECT_EQ(w.chart().data().rows.at(0).number(0).value(), 5000.5);
    // Trimmed, so that any padding around the stored text does not decide the result.
    EXPECT_EQ(w.chart().data().rows.at(1).legend.trimmed(), QStringLiteral("NOWA"));
    EXPECT_EQ(w.pressed.sales.value(0, QStringLiteral("Chart1")).toNumber(), was)
        << "the sales the window was given is untouched";
    // Text that is no number is not taken.
    w.type(w.values, w.cell(w.values, 0, "Chart1"), QStringLiteral("abc"));
    EXPECT_EQ(w.moja->session().sales.value(0, QStringLiteral("Chart1")).toNumber(), 5000.5);
}

// Unlike a typed value, a series legend goes to the settings and the chart as soon as the cell is
// left, with one redraw and without the button.
TEST(DataTab, AnEditedSeriesLegendBecomesTheSeriesLegend) {
    DataWindow w(splitBars());
    w.front(kData);
    const int redraws = w.redrawCount();
    const QString longer = QStringLiteral("PRZYPIS KOMUNIKACYJNY 2010 ROK");
    w.type(w.series, w.cell(w.series, 0, "Legend"), longer);
    w.settle();
    EXPECT_EQ(w.settings().series[0].legend, longer);
    EXPECT_EQ(w.chart().data().series[0].legend, longer) << "drawn";
    EXPECT_EQ(w.redrawCount() - redraws, 1);
    EXPECT_EQ(w.cell(w.series, 0, "Legend").data().toString(), longer) << "kept whole";
    EXPECT_EQ(w.cell(w.series, 1, "Legend").data().toString(), QStringLiteral("INKASO KOMUNIKAC."));
    // Leaving the cell unchanged still takes its text over.
    w.type(w.series, w.cell(w.series, 1, "Legend"), QStringLiteral("INKASO KOMUNIKAC."));
    // The second redraw comes from typing the same text again: leaving the editor counts, not
    // whether the text differs.
    EXPECT_EQ(w.redrawCount() - redraws, 2);
    EXPECT_EQ(w.settings().series[1].legend, QStringLiteral("INKASO KOMUNIKAC."));
}

TEST(DataTab, TheChartRowSpinnerWritesTheChartRow) {
    runCase(twoSeriesBars(), {kData, "spnChartsRow", {Act::Step, 1}, [](const chart::Settings& s) {
                                  return s.chartRow == 2;
                              }});
    DataWindow w(twoSeriesBars());
    w.front(kData);
    auto* row = w.control<QSpinBox>(kData, "spnChartsRow");
    // From 1, three steps would give 4, but the spin box stops at 2, the number of series, and so
    // does the setting.
    row->stepBy(3);
    w.settle();
    EXPECT_EQ(w.settings().chartRow, 2) << "never beyond the two series";
    EXPECT_EQ(row->value(), 2);
    w.front("p_Style");
    // Both pages have a spin box of this name for the one chartRow setting, so coming back to
    // Style must show the value chosen here.
    EXPECT_EQ(w.control<QSpinBox>("p_Style", "spnChartsRow")->value(), 2)
        << "the Style tab shows the same row";
}
