// The grid tools: sorting by a heading, copying cells as a spreadsheet takes them and finding
// text, and their keys ahead of the window's.
#include "platform/table/collation.h"
#include "platform/ui/scripted_dialogs.h"
#include "platform/ui/widgets/grid_keys.h"
#include "platform/ui/widgets/grid_sort.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Built at the first call and shared by all tests; returning a reference avoids a copy for each
// comparison.
const table::Collation& polish() {
    static const table::Collation collation;
    return collation;
}

// The lambda captures nothing and reaches the static collation, so the order may be kept as long
// as its holder likes.
ui::TextOrder polishOrder() {
    return [](QStringView a, QStringView b) { return polish().compare(a, b); };
}

// A cell as a model of the programs gives it: the text shown and the value it sorts by.
QStandardItem* cell(const QString& shown, const QVariant& value = {}) {
    // The item has no owner until a model takes it. Without a value the sort role stays unset, and
    // the cell is then ordered by its text, as the names are.
    auto* item = new QStandardItem(shown);
    if (value.isValid())
        item->setData(value, ui::kSortRole);
    return item;
}

// A model that can be made anew, as the programs' models are when their table changes.
struct Model : QStandardItemModel {
    using QStandardItemModel::QStandardItemModel;
    // Both calls are protected in Qt's models, which is why a subclass is needed. The rows stay as
    // they are; views and proxies only learn that the model was reset.
    void madeAnew() {
        beginResetModel();
        endResetModel();
    }
};

// Names, amounts with the decimal comma, dates dd-mm-yyyy and a check box; the last row is a
// totals row.
struct Grid {
    // Declared before the view because the view is created as its child and is deleted with it.
    QWidget window;
    Model model{0, 4};
    QTableView* view = new QTableView(&window);
    ui::GridSortProxy* proxy = nullptr;

    // The RAZEM row is added only when pinned is above zero; without it the last row is the
    // nameless one. Its amount is the sum of the others: 9.5 + 100 + 10.25 - 3 = 116.75.
    explicit Grid(int pinned = 0) {
        const struct {
            const char* name;
            double amount;
            QDate date;
            bool tick;
        } rows[] = {
            {"Łukasz", 9.5, QDate(2024, 1, 31), true},
            {"Lech", 100, QDate(2023, 12, 1), false},
            {"Żak", 10.25, QDate(2024, 2, 1), true},
            {"Zenon", -3, QDate(2023, 2, 28), false},
            {"", 0, QDate(), false},
        };
        for (const auto& r : rows) {
            auto* tick = new QStandardItem;
            tick->setCheckable(true);
            tick->setCheckState(r.tick ? Qt::Checked : Qt::Unchecked);
            // The check state is what the grid draws; sorting needs the same value under the sort
            // role, so it is stored twice.
            tick->setData(r.tick, ui::kSortRole);
            // The nameless row gets an amount cell with neither text nor value, so it tests the
            // order of empty cells and its 0 is never used.
            const bool empty = QString::fromUtf8(r.name).isEmpty();
            // appendRow takes ownership of the items.
            model.appendRow(
                {cell(QString::fromUtf8(r.name)),
                 empty ? cell(QString())
                       : cell(QString::number(r.amount, 'f', 2).replace(u'.', u','), r.amount),
                 cell(r.date.isValid() ? r.date.toString(QStringLiteral("dd-MM-yyyy")) : QString(),
                      r.date.isValid() ? QVariant(r.date) : QVariant()),
                 tick});
        }
        if (pinned > 0)
            model.appendRow({cell(QStringLiteral("RAZEM")), cell(QStringLiteral("116,75"), 116.75),
                             cell(QString()), cell(QString())});
        model.setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Kwota"),
                                         QStringLiteral("Data"), QStringLiteral("Znak")});
        // The view shows the proxy from here on, so positions in the view must be made with
        // proxy->index and not with the model's.
        proxy = ui::sortByHeadings(view, &model, polishOrder());
        proxy->setPinnedLastRows(pinned);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        window.resize(600, 400);
        // The window is laid out and shown so that the headings have real positions to click.
        window.show();
    }

    void clickHeading(int column) {
        QHeaderView* h = view->horizontalHeader();
        // The click goes to the header's viewport, which receives its mouse events, five pixels
        // inside the section. The position is looked up by logical column, so it holds for moved
        // columns too.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(column) + 5, h->height() / 2));
    }
    // The column's texts from top to bottom as the grid shows them.
    QStringList shown(int column) const {
        QStringList texts;
        for (int r = 0; r < proxy->rowCount(); ++r)
            texts << proxy->index(r, column).data().toString();
        return texts;
    }
    // Reads the source model directly, past the proxy, to show whether sorting has touched it.
    QStringList modelNames() const {
        QStringList texts;
        for (int r = 0; r < model.rowCount(); ++r)
            texts << model.item(r, 0)->text();
        return texts;
    }
};

// The literals hold Polish letters, so they are read as UTF-8.
QStringList L(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* t : texts)
        list << QString::fromUtf8(t);
    return list;
}

TEST(GridSort, AHeadingSortsItsColumnByItsKindAndAgainTheOtherWayRound) {
    struct Case {
        int column;
        QStringList ascending; // the names in the order of the column
    };
    const Case cases[] = {
        {0, L({"", "Lech", "Łukasz", "Zenon", "Żak"})}, // Polish order, the empty cell first
        {1, L({"", "Zenon", "Łukasz", "Żak", "Lech"})}, // -3, 9.5, 10.25, 100: not as text
        {2, L({"", "Zenon", "Lech", "Łukasz", "Żak"})}, // by date, not by the day first
        {3, L({"Lech", "Zenon", "", "Łukasz", "Żak"})}, // unticked first, in the model's order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        // A new grid for each column, so the first click meets an unsorted view.
        Grid g;
        const QStringList before = g.modelNames();
        EXPECT_EQ(g.shown(0), before) << "the model's order until a heading is clicked";
        g.clickHeading(c.column);
        EXPECT_EQ(g.shown(0), c.ascending);
        EXPECT_EQ(g.view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        g.clickHeading(c.column);
        QStringList descending = c.ascending;
        std::reverse(descending.begin(), descending.end());
        // Reversing the ascending list would also reverse the equal cells and give Żak before
        // Łukasz. The ticked rows come first now, but Łukasz stays before Żak, and Lech, Zenon and
        // the nameless row keep their order.
        if (c.column == 3) // equal cells keep the model's order both ways
            descending = L({"Łukasz", "Żak", "Lech", "Zenon", ""});
        EXPECT_EQ(g.shown(0), descending);
        EXPECT_EQ(g.modelNames(), before) << "only the view is sorted, never the model";
    }
}

// By amount RAZEM would be last going up anyway, as 116.75 is the largest. The second click and
// the sort by name, where it would fall before Zenon, are what show the pinning.
TEST(GridSort, APinnedTotalsRowStaysLastBothWaysRound) {
    Grid g(1);
    g.clickHeading(1);
    EXPECT_EQ(g.shown(0), L({"", "Zenon", "Łukasz", "Żak", "Lech", "RAZEM"}));
    g.clickHeading(1);
    EXPECT_EQ(g.shown(0), L({"Lech", "Żak", "Łukasz", "Zenon", "", "RAZEM"}));
    g.clickHeading(0);
    EXPECT_EQ(g.shown(0).last(), QStringLiteral("RAZEM"));
}

TEST(GridSort, AnEditLeavesTheRowWhereItIsAndAModelMadeAnewIsSortedAgain) {
    Grid g;
    g.clickHeading(1);
    // "Lech", last by amount, is given the smallest amount: it stays under the user's hand.
    const QModelIndex lech = g.proxy->index(4, 1);
    // Confirms that row 4 is Lech before the edit, as the rest of the test relies on it.
    ASSERT_EQ(g.proxy->index(4, 0).data().toString(), QStringLiteral("Lech"));
    // The sort value and the shown text are separate roles, so an edit has to set both.
    g.proxy->setData(lech, -50.0, ui::kSortRole);
    g.proxy->setData(lech, QStringLiteral("-50,00"), Qt::DisplayRole);
    EXPECT_EQ(g.shown(0).last(), QStringLiteral("Lech"));
    // A model made anew (rows added or taken away) is shown in the chosen order again.
    g.model.madeAnew();
    // Lech now counts as -50 and comes before Zenon's -3, but after the empty cell, which goes
    // first.
    EXPECT_EQ(g.shown(0), L({"", "Lech", "Zenon", "Łukasz", "Żak"}));
}

TEST(GridCopy, TheSelectedCellsGoAsTabsAndLinesInTheGridsOrder) {
    Grid g;
    // Row 3 of the model is Zenon. Copied as they are, the tab and the line break would split the
    // cell over columns and lines, so the expected text has spaces in their place.
    g.model.item(3, 0)->setText(QStringLiteral("Zenon\tJan\nII")); // breaks inside a cell
    g.clickHeading(1);                                             // "", Zenon, Łukasz, Żak, Lech
    // Moving a section changes only the order on screen: dates, names, amounts, ticks. The select
    // helper still takes the logical columns, where the names are 0 and the dates 2.
    g.view->horizontalHeader()->moveSection(2, 0);                 // the dates first
    auto* selection = g.view->selectionModel();
    const auto select = [&](int row, int column) {
        selection->select(g.proxy->index(row, column), QItemSelectionModel::Select);
    };
    struct Case {
        const char* why;
        std::function<void()> choose;
        QString text;
    };
    const Case cases[] = {
        {"a rectangle, in the order shown",
         [&] {
             for (int r = 1; r <= 2; ++r)
                 for (int c = 0; c < 4; ++c)
                     select(r, c);
         },
         QString::fromUtf8("28-02-2023\tZenon Jan II\t-3,00\tFAŁSZ\n"
                           "31-01-2024\tŁukasz\t9,50\tPRAWDA\n")},
        {"a hidden column left out",
         [&] {
             g.view->setColumnHidden(0, true);
             for (int c = 0; c < 4; ++c)
                 select(2, c);
         },
         QString::fromUtf8("31-01-2024\t9,50\tPRAWDA\n")},
        {"cells apart: the rows and columns holding them, the others' cells empty",
         [&] {
             // The cells lie in rows 1 and 3 and columns 1 and 2, and the dates stand to the left.
             // Row 1 therefore gives an empty date, a tab and -3,00; row 3 gives its date, a tab
             // and an empty amount.
             select(1, 1);
             select(3, 2);
         },
         QStringLiteral("\t-3,00\n01-02-2024\t\n")},
        {"no selection: the current cell", [&] { g.view->setCurrentIndex(g.proxy->index(4, 1)); },
         QStringLiteral("100,00\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cases hide a column, select cells and set the current one, so all three are undone
        // before the next.
        g.view->setColumnHidden(0, false);
        selection->clearSelection();
        selection->clearCurrentIndex();
        c.choose();
        EXPECT_EQ(ui::selectedCellsText(*g.view), c.text);
    }
}

TEST(GridKeys, CtrlCAndCtrlFAreTheGridsAheadOfTheWindowsShortcuts) {
    Grid g;
    ui::ScriptedDialogs dialogs;
    ui::GridKeys::attach(g.view, dialogs);
    auto* other = new QPushButton(QStringLiteral("inne"), &g.window);
    g.window.layout()->addWidget(other);
    int windowCopies = 0;
    auto* windowCopy = new QShortcut(QKeySequence::Copy, &g.window);
    QObject::connect(windowCopy, &QShortcut::activated, [&] { ++windowCopies; });
    g.window.activateWindow();
    // Shortcuts and keyboard focus work only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.window));

    g.view->setFocus();
    // No heading was clicked, so row 2 is Żak in the model's order, with the amount 10,25.
    g.view->selectionModel()->select(g.proxy->index(2, 1), QItemSelectionModel::ClearAndSelect);
    // Emptied first, so the text found afterwards must come from this key press.
    QApplication::clipboard()->clear();
    QTest::keyClick(g.view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("10,25\n"));
    EXPECT_EQ(windowCopies, 0) << "the grid's copy, not the window's";
    other->setFocus();
    QTest::keyClick(other, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(windowCopies, 1) << "elsewhere the window's";

    g.view->setFocus();
    g.view->setCurrentIndex(g.proxy->index(0, 0));
    // The answer is laid ready before the key, because the prompt is answered while the key press
    // is being handled.
    dialogs.answerPromptNext(QString::fromUtf8("łUK")); // any case
    QTest::keyClick(g.view, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(dialogs.prompts().size(), 1u);
    EXPECT_EQ(dialogs.prompts()[0].title, ui::GridKeys::kFindTitle);
    // The search begins after the current cell and Łukasz is the only match, so it passes through
    // the whole grid and returns to where it began.
    EXPECT_EQ(g.view->currentIndex(), g.proxy->index(0, 0)) << "Łukasz, round to the start";
    g.view->setCurrentIndex(g.proxy->index(0, 3));
    // No new answer is prepared: F3 goes on with the text of the last search.
    QTest::keyClick(g.view, Qt::Key_F3);
    EXPECT_EQ(g.view->currentIndex(), g.proxy->index(0, 0)) << "round to the start again";
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST(GridFind, FindsTheNextCellHoldingTheTextInTheGridsOrder) {
    Grid g;
    g.clickHeading(1); // "", Zenon, Łukasz, Żak, Lech
    struct Case {
        const char* text;
        // Rows are counted in the sorted grid, so Łukasz is 2 and Żak 3. They alone have dates in
        // 2024, which is why a search from Żak's date reaches Łukasz's both ways, once round the
        // end and once straight back.
        int fromRow, fromColumn; // -1: no current cell
        bool backwards;
        int row, column; // -1: not found
    };
    const Case cases[] = {
        {"ZEN", -1, -1, false, 1, 0},      // from the top, any case
        {"2024", 1, 0, false, 2, 2},       // the next row's date
        {"2024", 2, 2, false, 3, 2},       // after the cell itself
        {"2024", 3, 2, false, 2, 2},       // round to the start
        {"2024", 3, 2, true, 2, 2},        // back
        {"2024", -1, -1, true, 3, 2},      // back from the end
        {",00", 1, 1, false, 4, 1},        // what is shown: 100,00
        {"PRAWDA", -1, -1, false, 2, 3},   // a check box as copied
        {"Kowalski", 0, 0, false, -1, -1}, // nowhere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // An invalid index means no starting cell: the search then runs from the top, or from the
        // end when going backwards.
        const QModelIndex from =
            c.fromRow < 0 ? QModelIndex() : g.proxy->index(c.fromRow, c.fromColumn);
        const QModelIndex found =
            ui::findInGrid(*g.view, QString::fromUtf8(c.text), from, c.backwards);
        if (c.row < 0) {
            EXPECT_FALSE(found.isValid());
        } else {
            EXPECT_EQ(found, g.proxy->index(c.row, c.column));
        }
    }
}

TEST(GridKeys, ATextFoundNowhereIsSaidInABoxAndF3AsksWhenNothingWasSought) {
    Grid g;
    ui::ScriptedDialogs dialogs;
    auto* keys = ui::GridKeys::attach(g.view, dialogs);
    dialogs.answerPromptNext(QStringLiteral("Kowalski"));
    // Nothing was sought in this grid yet, so repeating has no text to use and turns into a
    // prompt.
    keys->findAgain(false);
    ASSERT_EQ(dialogs.prompts().size(), 1u) << "F3 before any search asks what to find";
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text, QStringLiteral("Nie znaleziono tekstu \"Kowalski\".\t"));
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("Szukaj w tabeli"));
    EXPECT_EQ(dialogs.messages()[0].icon, ui::Icon::Information);
    // An empty optional answers the prompt as a user who cancels it.
    dialogs.answerPromptNext(std::nullopt);
    keys->find();
    EXPECT_EQ(dialogs.messages().size(), 1u) << "a cancelled search says nothing";
    // The failed search for "Kowalski" is still remembered, so not finding a text does not clear
    // it.
    EXPECT_EQ(dialogs.prompts()[1].proposed, QStringLiteral("Kowalski"))
        << "the last text is offered again";
}

} // namespace
