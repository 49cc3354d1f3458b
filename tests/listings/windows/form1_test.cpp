/*
 * Drives the preview window on a result built in memory and checks the grid, the totals footer,
 * the stored rows and the files handed to the opener. The fixture's open() builds the listing
 * state and then a window over it; widgets are reached by object name. Edits go through the grid's
 * model into state->lastRun().result, which the totals and the workbooks follow. A dialog answer
 * is queued before the click that asks for it, because the click runs the whole exchange before it
 * returns.
 */
#include "classes/grid_footer.h"
#include "classes/work_table_model.h"
#include "listings/mail_merge.h"
#include "listings/windows/form1.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/controls_apart.h"
#include "support/find_named.h"
#include "support/read_back.h"
#include "support/user_folders.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QJsonObject>
#include <QLocale>
#include <QPushButton>
#include <QRect>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using table::Column;
using table::Value;

// Members are destroyed in reverse order, so the window goes first, while the state, the program
// data, the dialogs and the opener it was given still exist. Keep window declared last.
struct Form1Test : ::testing::Test {
    testing_user_folders::UserFolders user;
    QTemporaryDir dir;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    ui::RecordingOpener opener;
    std::unique_ptr<listings::ListingState> state;
    std::unique_ptr<listings::Form1> window;

    // A result of `columns` columns; the numeric ones are those whose letter is 'N'.
    void open(const QString& types, int rows = 3) {
        window.reset(); // it shows the state's result until it is gone
        program.mypath = dir.path() + QLatin1Char('/');
        program.xdane = dir.path();
        // The chosen fields, one per column, typed by the letters.
        table::WorkTable fields(QStringLiteral("dane_ex"),
                                {Column::character(QStringLiteral("opis"), 20),
                                 Column::character(QStringLiteral("typ_pola"), 2)});
        QStringList chosen;
        std::vector<Column> cols;
        // One letter makes an entry in three places that must stay in step: chosen, fields and
        // cols. "CN" gives Pole 1 with column c0 and Pole 2 with column n1; a letter other than N
        // and D gives a character column.
        for (int c = 0; c < types.size(); ++c) {
            chosen.append(QStringLiteral("Pole %1").arg(c + 1));
            fields.appendRow({Value::text(chosen.back()), Value::text(QString(types[c]))});
            cols.push_back(types[c] == u'N' ? Column::numeric(QStringLiteral("n%1").arg(c), 10, 2)
                           : types[c] == u'D'
                               ? Column::date(QStringLiteral("d%1").arg(c))
                               : Column::character(QStringLiteral("c%1").arg(c), 10));
        }
        state = std::make_unique<listings::ListingState>(listings::DaneEx(std::move(fields)));
        state->choose(chosen);
        state->lastRun().result = table::WorkTable(QStringLiteral("wynik"), cols);
        // Row r holds (r + 1) * 10.5 in its numeric columns, so the default three rows hold 10.50,
        // 21.00 and 31.50, in total 63.00. A date column gets day r + 1 of January 2024, which
        // exists only up to 31 rows.
        for (int r = 0; r < rows; ++r) {
            std::vector<Value> row;
            for (int c = 0; c < types.size(); ++c)
                row.push_back(types[c] == u'N'   ? Value::number((r + 1) * 10.5)
                              : types[c] == u'D' ? Value::date(QDate(2024, 1, r + 1))
                                                 : Value::text(QStringLiteral("w%1").arg(r)));
            state->lastRun().result->appendRow(row);
        }
        // The merge callback answers at once with kCancelled, so Command3 takes the path of a user
        // who backs out of the document choice, and nothing waits for input.
        window =
            std::make_unique<listings::Form1>(*state, program, dialogs, opener,
                                              [](data::Program& p, const listings::MergeFields&,
                                                 QWidget*) { p.docwyb = listings::kCancelled; });
        window->show();
    }
    // Searches the window that is open now. A pointer kept from before another open() dangles,
    // since open() destroys the old window with its widgets; look the widget up again.
    template <typename T = QWidget>
    T* child(const char* name) {
        return support::findNamed<T>(window.get(), QString::fromLatin1(name));
    }
    classes::GridFooter* footer() { return child<classes::GridFooter>("gridfooter"); }
    QTableView* grid() { return child<QTableView>("grid1"); }
    int columnsWidth() {
        int width = 0;
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            width += grid()->horizontalHeader()->sectionSize(c);
        return width;
    }
};

TEST_F(Form1Test, TotalsFollowAnEditAfterPrzeliczSumyAndAnEmptyAddedRowChangesNone) {
    open(QStringLiteral("CNCN"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Ridarud zestawień wersja testowa"));
    EXPECT_EQ(footer()->shownText(0), QStringLiteral("Suma:"));
    EXPECT_EQ(footer()->shownText(1), QStringLiteral("63,00"));
    EXPECT_EQ(footer()->shownText(2), QString());
    EXPECT_EQ(footer()->shownText(3), QStringLiteral("63,00"));
    EXPECT_TRUE(child<QCheckBox>("Check2")->isChecked());
    EXPECT_FALSE(child<QCheckBox>("Check1")->isChecked());

    // 100,5 replaces 10.50, so the new total is 100.50 + 21.00 + 31.50 = 153.00, but the footer
    // shows it only after the click on Command6.
    grid()->model()->setData(grid()->model()->index(0, 1), QStringLiteral("100,5"), Qt::EditRole);
    EXPECT_EQ(footer()->shownText(1), QStringLiteral("63,00")); // until recomputed
    child<QPushButton>("Command6")->click();
    EXPECT_EQ(footer()->shownText(1), QStringLiteral("153,00"));

    child<QPushButton>("Command4")->click();
    EXPECT_EQ(grid()->model()->rowCount(), 4);
    child<QPushButton>("Command6")->click();
    EXPECT_EQ(footer()->shownText(1), QStringLiteral("153,00"));
    EXPECT_EQ(footer()->shownText(3), QStringLiteral("63,00"));

    // "Usuń" asks first and then removes the row with its amounts.
    grid()->setCurrentIndex(grid()->model()->index(0, 0));
    // The answer must be waiting before the click, which asks the question. Removing the row takes
    // its 100.50 off the total, from 153.00 to 52.50, with no click on Command6, unlike an edit.
    dialogs.answerNext(ui::Answer::Yes);
    child<QPushButton>("Command5")->click();
    EXPECT_EQ(grid()->model()->rowCount(), 3);
    EXPECT_EQ(footer()->shownText(1), QStringLiteral("52,50"));
}

TEST_F(Form1Test,
       WithoutNumbersTheLabelShowsAndPrzeliczSumyIsOff_AFirstNumericColumnShowsItsTotal) {
    open(QStringLiteral("CC"));
    EXPECT_EQ(footer()->shownText(0), QStringLiteral("Suma:"));
    EXPECT_FALSE(child<QPushButton>("Command6")->isEnabled());
    // Here column 0 has a total of its own, which takes the cell where the label would stand.
    open(QStringLiteral("NC"));
    EXPECT_EQ(footer()->shownText(0), QStringLiteral("63,00"));
}

TEST_F(Form1Test, TheFooterFollowsAResizedAndAScrolledGrid) {
    // The sixteen columns must overflow the grid so that the scroll bars have a range; without
    // one, setValue(100) would be clamped to 0.
    open(QStringLiteral("CN").repeated(8)); // wider than the grid
    QHeaderView* from = grid()->horizontalHeader();
    QHeaderView* to = footer()->horizontalHeader();
    from->resizeSection(1, 180);
    EXPECT_EQ(to->sectionSize(1), 180);
    EXPECT_EQ(footer()->geometry().top(), grid()->geometry().bottom() + 1);
    EXPECT_EQ(footer()->width(), grid()->width());
    // The footer carries the horizontal scroll bar; the grid follows it and the other way.
    footer()->horizontalScrollBar()->setValue(100);
    EXPECT_EQ(grid()->horizontalScrollBar()->value(), 100);
    grid()->horizontalScrollBar()->setValue(60);
    EXPECT_EQ(footer()->horizontalScrollBar()->value(), 60);
    EXPECT_EQ(footer()->columnViewportPosition(3), grid()->columnViewportPosition(3));
    // moveSection takes visual positions: the column at the far left goes to the third place, and
    // the footer must report logical column 0 at visual index 2.
    from->moveSection(0, 2);
    EXPECT_EQ(to->visualIndex(0), 2);
}

TEST_F(Form1Test, SizingRule) {
    // Columns 800 pixels wide in all, and 400.
    EXPECT_EQ(listings::Form1::sizing(800).grid, 650);
    EXPECT_EQ(listings::Form1::sizing(800).window, 670);
    // A narrow listing gets a grid 5 pixels wider than its columns, 400 + 5 = 405, and a window 27
    // wider than that grid. The 800 pixels above are held to a grid of 650, with a window 20
    // wider.
    EXPECT_EQ(listings::Form1::sizing(400).grid, 405);
    EXPECT_EQ(listings::Form1::sizing(400).window, 432);
    // The window opens by the rule over its columns' own widths: wider than the rule's limit,
    // and narrower (where the controls, not the columns, set the window's width).
    for (const int columns : {16, 3}) {
        SCOPED_TRACE(columns);
        open(QString(columns, QLatin1Char('C')));
        const listings::Form1::Widths rule = listings::Form1::sizing(columnsWidth());
        EXPECT_EQ(grid()->width(), rule.grid);
        if (columnsWidth() > 690)
            EXPECT_EQ(window->width(), rule.window);
        else
            EXPECT_GE(window->width(), rule.window);
    }
}

// A listing of one or two columns: the grid keeps the rule's width, the window grows so that
// every button and the sheet choice can be reached, none overlapping another.
TEST_F(Form1Test, ANarrowListingCutsOffNoControl) {
    for (const QString& types : {QStringLiteral("C"), QStringLiteral("CN")}) {
        SCOPED_TRACE(types.toStdString());
        open(types);
        EXPECT_EQ(grid()->width(), columnsWidth() + 5);
        support::expectControlsInsideAndApart(window.get(), {"Command1", "Command2", "Command3",
                                                             "Command4", "Command5", "Command6",
                                                             "Check1", "Check2", "Label1"});
    }
}

TEST_F(Form1Test, ExcelSendsTheEditedRowsAndKeepsTheGridRow) {
    qputenv("TEMP", dir.path().toUtf8());
    open(QStringLiteral("CN"));
    grid()->setCurrentIndex(grid()->model()->index(2, 1));
    child<QPushButton>("Command1")->click();
    ASSERT_EQ(opener.opened().size(), 1u);
    EXPECT_EQ(QFileInfo(opener.opened()[0]).absolutePath(), user.kept());
    EXPECT_TRUE(opener.opened()[0].endsWith(QStringLiteral(".xlsx")));
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    child<QPushButton>("Command3")->click(); // the document choice cancelled
    EXPECT_EQ(opener.opened().size(), 1u);
    // Both buttons have run, and dir is mypath, xdane and TEMP at once, so this shows that yy.dbf
    // was written but not by which button.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("yy.dbf"))));
    qunsetenv("TEMP");
}

// A heading sorts the rows the grid shows; the result, which the outputs send, keeps the
// listing's order, and "Dodaj" and "Usuń" act on the row the user sees.
TEST_F(Form1Test, AHeadingSortsTheRowsShownAndTheOutputsKeepTheListingsOrder) {
    qputenv("TEMP", dir.path().toUtf8());
    open(QStringLiteral("CN")); // w0 10,50; w1 21,00; w2 31,50
    const auto shown = [&] {
        QStringList rows;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            rows << grid()->model()->index(r, 0).data().toString();
        return rows;
    };
    // Reads the result itself, past the grid's model, so a sort that moved the stored rows would
    // show here.
    const auto stored = [&] {
        QStringList rows;
        for (int r = 0; r < state->lastRun().result->rowCount(); ++r)
            rows << classes::displayText(state->lastRun().result->column(0),
                                         state->lastRun().result->value(r, 0));
        return rows;
    };
    QHeaderView* header = grid()->horizontalHeader();
    // Clicks on the header's viewport, where a header takes its mouse events, at a point counted
    // from the section's own left edge.
    const auto clickHeading = [&](int column) {
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
    };
    clickHeading(1);
    clickHeading(1);
    EXPECT_EQ(shown(), QStringList({"w2", "w1", "w0"})) << "the largest amount first";
    EXPECT_EQ(stored(), QStringList({"w0", "w1", "w2"}));

    child<QPushButton>("Command1")->click(); // the plain sheet
    ASSERT_EQ(opener.opened().size(), 1u);
    const QJsonObject cells =
        testing_read_back::readBack("xlsx", opener.opened().back())["cells"].toObject();
    // The first stored row lies in row 2 of the sheet and the third in row 4. Had the sheet
    // followed the grid's order, A2 would hold w2.
    EXPECT_EQ(cells["A2"].toObject()["value"].toString(), QStringLiteral("w0"));
    EXPECT_EQ(cells["A4"].toObject()["value"].toString(), QStringLiteral("w2"));

    grid()->setFocus();
    // Selects two rows by two columns in the order shown. The copy puts a tab between cells and a
    // newline after each row, the last one too.
    grid()->selectionModel()->select(
        QItemSelection(grid()->model()->index(0, 0), grid()->model()->index(1, 1)),
        QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("w2\t31,50\nw1\t21,00\n"));

    // Row 0 of the grid is row 2 of the result while the sort holds. Taking the grid's row number
    // as the stored one would remove w0 instead.
    grid()->setCurrentIndex(grid()->model()->index(0, 0)); // w2, shown first
    dialogs.answerNext(ui::Answer::Yes);
    child<QPushButton>("Command5")->click();
    EXPECT_EQ(stored(), QStringList({"w0", "w1"}));
    EXPECT_EQ(shown(), QStringList({"w1", "w0"})) << "still sorted";

    child<QPushButton>("Command4")->click();
    EXPECT_EQ(shown(), QStringList({"w1", "w0", ""})) << "an empty amount goes last";
    EXPECT_EQ(grid()->currentIndex().row(), 2) << "the added row is the current one";
    qunsetenv("TEMP");
}

// Numbers and dates typed into the grid read in the program's own forms (decimal comma,
// dd-mm-yyyy) whatever the system's locale, and the totals and the workbook follow them.
TEST_F(Form1Test, CellsTakeTheProgramsNumbersAndDatesUnderEverySystemLocale) {
    qputenv("TEMP", dir.path().toUtf8());
    const QLocale system;
    struct Typed {
        int column;
        const char* text;
        Value stored;
        const char* shown;
    };
    // Each entry gives the column, the keys typed, the value the result must hold and the text the
    // cell must show. 1 234,5 is stored as 1234.5 and shown as 1234,50: the space is dropped and
    // the column's two decimals are filled up.
    const Typed typed[] = {
        {1, "2008,07", Value::number(2008.07), "2008,07"},
        {1, "1 234,5", Value::number(1234.5), "1234,50"},
        {1, "-0,25", Value::number(-0.25), "-0,25"},
        {2, "31-12-2010", Value::date(QDate(2010, 12, 31)), "31-12-2010"},
    };
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Polish, QLocale::Poland)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale); // as the program finds it at start-up
        for (const Typed& t : typed) {
            SCOPED_TRACE(t.text);
            // A fresh window for each entry is built under the new default locale and starts from
            // the original rows, so no entry sees the edit before it.
            open(QStringLiteral("CND"));
            const QModelIndex cell = grid()->model()->index(0, t.column);
            grid()->setCurrentIndex(cell);
            grid()->edit(cell);
            // The editor is asked for by its cell first; failing that, a widget under the viewport
            // is taken, since item views make their editors children of the viewport.
            QWidget* editor = grid()->indexWidget(cell);
            if (!editor)
                editor = grid()->viewport()->findChild<QWidget*>();
            ASSERT_NE(editor, nullptr);
            // Called by name because the editor is known here only as a QWidget. Selecting all
            // makes the typed text replace the old value rather than join it.
            QMetaObject::invokeMethod(editor, "selectAll");
            QTest::keyClicks(editor, QString::fromUtf8(t.text));
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents(); // the delegate commits on the next pass
            EXPECT_TRUE(state->lastRun().result->value(0, t.column) == t.stored)
                << classes::displayText(state->lastRun().result->column(t.column),
                                        state->lastRun().result->value(0, t.column))
                       .toStdString();
            EXPECT_EQ(cell.data().toString(), QString::fromUtf8(t.shown));
            if (t.column != 1)
                continue;
            child<QPushButton>("Command6")->click();
            // The other two rows keep 21.00 and 31.50, so typing 2008,07 gives 2060.57, which the
            // footer must show with two decimals.
            const double total = t.stored.toNumber() + 21 + 31.5;
            EXPECT_EQ(footer()->shownText(1), table::Environment::formatNumber(total, 2));

            // Check1 starts unchecked, so one click turns it on. The edited amount of the first
            // row is then found at C4 and the total three rows below it at C7, read from the key
            // cached instead of value.
            child<QCheckBox>("Check1")->click();
            child<QPushButton>("Command1")->click();
            ASSERT_FALSE(opener.opened().empty());
            const QJsonObject cells =
                testing_read_back::readBack("xlsx", opener.opened().back())["cells"].toObject();
            EXPECT_DOUBLE_EQ(cells["C4"].toObject()["value"].toDouble(), t.stored.toNumber());
            EXPECT_DOUBLE_EQ(cells["C7"].toObject()["cached"].toDouble(), total);
        }
    }
    QLocale::setDefault(system);
    qunsetenv("TEMP");
}

// The preview sends its rows on only to an output that takes them: a Word table has at most
// 63 columns; the sheets take the same rows.
TEST_F(Form1Test, WordRefusesMoreColumnsThanATableHoldsAndTheSheetTakesThem) {
    qputenv("TEMP", dir.path().toUtf8());
    open(QString(64, QLatin1Char('C')));
    grid()->setCurrentIndex(grid()->model()->index(1, 3));
    child<QPushButton>("Command2")->click();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].title, QStringLiteral("UWAGA"));
    EXPECT_TRUE(dialogs.messages()[0].text.startsWith(
        QStringLiteral("Zestawienie ma 64 kolumny; tabela dokumentu Word mieści najwyżej 63 "
                       "kolumny.\r")));
    EXPECT_TRUE(opener.opened().empty());
    EXPECT_TRUE(user.keptFiles().isEmpty()) << "no document written";
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    child<QPushButton>("Command1")->click();
    // Still the one message from Command2: the sheet takes the 64 columns without a word.
    EXPECT_EQ(dialogs.messages().size(), 1u);
    ASSERT_EQ(opener.opened().size(), 1u);
    EXPECT_EQ(QFileInfo(opener.opened()[0]).absolutePath(), user.kept());
    EXPECT_TRUE(opener.opened()[0].endsWith(QStringLiteral(".xlsx")));
    qunsetenv("TEMP");
}

} // namespace
