// The chart window: its set-up for each kind of statistics, its tabs and buttons, the click
// report and the slice animation, and Esc closing it from any control.
#include "chart_cases.h"
#include "charts/click_report.h"
#include "charts/windows/moja.h"
#include "platform/core/user_error.h"
#include "platform/ui/scripted_dialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <stdexcept>

using namespace chartcases;

namespace {

// The chart window is the last member, so it is destroyed first, while the press result, the
// program data and the dialogs it was built with still exist. Keep that order when adding a
// member.
struct Window {
    explicit Window(const stats::PressInput& input) : pressed(agency().press(input)) {
        program.mypath = QStringLiteral("/tmp/");
        // The window is made in the body, not in the initializer list, because mypath has to be
        // set before the program data is handed to it.
        moja = std::make_unique<charts::Moja>(pressed.request, pressed.sales, program, dialogs);
    }
    // Waits until the window is really active, since focusWidget() is null without an active
    // window and the key tests send their keys there. A timeout is reported but does not end the
    // test.
    void show() {
        moja->show();
        moja->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(moja.get()));
    }
    const chart::Chart& chart() const { return moja->chartWidget()->chart(); }
    // Row and series count from 1, as in the click report: row 1, series 1 is the shape reported
    // as Recno() 1, Column 1. The first match in drawing order wins, and null comes back when none
    // matches, so callers assert before they use it. The pointer leads into the chart's own list,
    // so use it before the chart is drawn anew.
    const chart::Shape* shape(chart::ObjectType type, int row, int series) const {
        for (const auto& s : chart().shapes())
            if (s.hit.type == type && s.hit.row == row && s.hit.series == series)
                return &s;
        return nullptr;
    }
    // Sends just the release of the left button at a point in the chart widget's coordinates. The
    // event is delivered directly, so whatever the handler shows is already recorded on return.
    void release(QPointF at) {
        QWidget* w = moja->chartWidget();
        // The fourth argument is the button let go, the fifth the buttons still held, which after
        // a single release is none.
        QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    }

    stats::PressResult pressed;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    std::unique_ptr<charts::Moja> moja;
};

} // namespace

TEST(moja, EachKindOfStatisticsOpensWithItsChart) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case gets a window of its own, so its events and session start fresh. It is never
        // shown here: constructing it is enough to fill the chart.
        Window w(pressInput(c));
        const chart::Settings& s = w.chart().settings();
        EXPECT_EQ(s.title, c.title);
        // Has to stop the test on a mismatch, because the loop below reads a series for each
        // expected legend. A failure here also ends the remaining cases.
        ASSERT_EQ(s.series.size(), static_cast<size_t>(c.legends.size()));
        for (int i = 0; i < c.legends.size(); ++i)
            EXPECT_EQ(s.series[static_cast<size_t>(i)].legend, c.legends[i]);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_TRUE(c.title.endsWith(w.moja->session().request.OP2))
            << "the window's request carries the suffix of its mode";
        EXPECT_EQ(w.chart().data().rows.size(), static_cast<size_t>(w.pressed.sales.rowCount()))
            << "the chart drew every row of sales";
        // One chart column stands for one legend, so a case with two legends needs two columns,
        // whatever the number of rows.
        EXPECT_EQ(w.moja->session().chartColumns.rowCount(), c.legends.size());
        // Guards front() below, which must not be called on an empty list.
        ASSERT_FALSE(w.dialogs.events().empty());
        EXPECT_EQ(w.dialogs.events().front().kind, ui::ScriptedDialogs::Event::Kind::ClearStatus)
            << "the criteria window's wait message goes first";
    }
}

TEST(moja, OpensModalMaximisedWithTheStyleTabInFront) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    w.show();
    EXPECT_EQ(w.moja->windowTitle(), QStringLiteral(" System TALVEN - Wykresy (Statystyka)"));
    EXPECT_TRUE(w.moja->isModal());
    // The state holds several flags at once, so the maximised bit is tested by itself rather than
    // compared with the whole state.
    EXPECT_TRUE(w.moja->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.moja->normalGeometry(), w.moja->screen()->availableGeometry())
        << "restored, or with no window manager to maximise it, it still fills the screen";
    EXPECT_TRUE(w.moja->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(w.moja->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(w.moja->windowIcon().isNull());
    auto* pf = w.moja->findChild<QTabWidget*>(QStringLiteral("PF"));
    ASSERT_TRUE(pf);
    // The page in front is recognised by its object name, so the check does not depend on the
    // tab's position.
    EXPECT_EQ(pf->currentWidget()->objectName(), QStringLiteral("p_Style"));
    EXPECT_TRUE(w.moja->chartWidget()->isVisible());
    EXPECT_GT(w.moja->chartWidget()->width(), w.moja->tabs()->width())
        << "the chart takes the room";
}

TEST(moja, PageFrameHoldsTheTabsInOrder) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    struct Tab {
        const char* name;
        const char* caption;
        bool enabled;
    };
    // Listed in tab order, as the loop compares by index. Object names are compared with their
    // case, so P_Axis keeps its capital although the other names start with a small letter.
    const Tab expected[] = {
        {"p_Style", "Style", true},
        {"p_Legends", "Legends", false},
        {"P_Axis", "Axis", false},
        {"p_Colors", "Colors", false},
        {"p_Background", "Background", false},
        {"p_Scales", "Scales", false},
        {"p_Quality", "Quality", false},
        {"p_Data", "Data", true},
        {"p_Props", "Properties", false},
        {"p_About", "About", false},
    };
    QTabWidget* pf = w.moja->tabs();
    // A differing count ends the test here, before the loop could read past the end of the
    // expected list.
    ASSERT_EQ(pf->count(), static_cast<int>(std::size(expected)));
    for (int i = 0; i < pf->count(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(pf->widget(i)->objectName(), QLatin1String(expected[i].name));
        EXPECT_EQ(pf->tabText(i), QLatin1String(expected[i].caption));
        EXPECT_EQ(pf->isTabEnabled(i), expected[i].enabled);
        // Looking a page up by name must give the very widget that stands at this index, not
        // merely one with an equal name.
        EXPECT_EQ(w.moja->page(QLatin1String(expected[i].name)), pf->widget(i));
    }
}

// However narrow the closed tabs are squeezed, each still shows something of its caption:
// the style leaves a narrowed tab's caption out once its padding takes the room.
TEST(moja, ClosedTabsKeepAVisibleCaptionWhenSqueezed) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    w.show();
    QTabBar* bar = w.moja->tabs()->tabBar();
    // Counts captions wider than their tab, over the three widths together. It shows at the end
    // that the squeezed state was really reached, as the contrast check alone would also pass on
    // roomy tabs.
    int narrowed = 0;
    for (const int width : {1366, 1024, 800}) {
        SCOPED_TRACE(width);
        w.moja->resize(width, 600);
        // The resize has to reach the layout and the tab bar before the bar is grabbed, or the
        // picture would show the previous width.
        QCoreApplication::processEvents();
        const QImage image = bar->grab().toImage();
        // The grabbed image is in device pixels while tabRect() is in logical ones. With a ratio
        // of 2 the point (10, 8) of the bar is read at pixel (20, 16).
        const qreal ratio = image.devicePixelRatio();
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->isTabEnabled(i))
                continue;
            SCOPED_TRACE(bar->tabText(i).toStdString());
            const QRect tab = bar->tabRect(i);
            if (bar->fontMetrics().horizontalAdvance(bar->tabText(i)) > tab.width())
                ++narrowed;
            // The tab's face without its frame: a caption is ink well apart from the face.
            const QRect face = tab.adjusted(5, 5, -5, -5);
            // The two extremes start swapped, so the first pixel read sets both. A face with no
            // pixels left would give -255 and fail the check.
            int lightest = 0;
            int darkest = 255;
            for (int y = face.top(); y <= face.bottom(); ++y)
                for (int x = face.left(); x <= face.right(); ++x) {
                    const int l = QColor(image.pixel(QPoint(x, y) * ratio)).lightness();
                    lightest = std::max(lightest, l);
                    darkest = std::min(darkest, l);
                }
            // Lightness runs from 0 to 255. A plain face of 240 with shading down to 230 differs
            // by 10 and fails; the same face with caption strokes at 100 differs by 140 and
            // passes.
            EXPECT_GT(lightest - darkest, 60);
        }
    }
    EXPECT_GT(narrowed, 0) << "the window's widths squeeze no tab";
}

TEST(moja, OutputButtonsStandInAColumnWithTheirCaptions) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    // The order is that of outputButtons() and also of the column on the screen. The leading
    // spaces and the & marks belong to the captions; Command8 has no caption and is known by its
    // picture alone.
    const std::pair<const char*, QString> expected[] = {
        {"Command6", QStringLiteral(" Eksportuj do &HTML")},
        {"Command7", QStringLiteral(" Eksportuj do MS &Word")},
        {"Command5", QStringLiteral(" Kopiuj do schowka")},
        {"CmdSave", QStringLiteral(" Zapisz jako obraz")},
        {"Command9", QStringLiteral("  Pokaż dane z wykresu w tabeli / eksportuj do EXCEL")},
        {"Command11", QStringLiteral(" Drukuj wykres")},
        {"Command8", QString()},
    };
    // Shown before the checks because isVisible() is false for the children of a hidden window,
    // and the positions compared below come from the layout.
    w.show();
    ASSERT_EQ(w.moja->outputButtons().size(), std::size(expected));
    // Starts below zero so that a first button at y = 0 still counts as lower than the one before
    // it.
    int lastY = -1;
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].first);
        auto* b = w.moja->findChild<QPushButton*>(QLatin1String(expected[i].first));
        ASSERT_TRUE(b);
        EXPECT_EQ(b, w.moja->outputButtons()[i]);
        EXPECT_EQ(b->text(), expected[i].second);
        EXPECT_FALSE(b->icon().isNull()) << "each button shows a picture";
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(b->isVisible());
        EXPECT_GT(b->y(), lastY) << "one under the other";
        lastY = b->y();
    }
}

TEST(moja, CtrlPSCAndEPressTheirButtonsAndTheDataTabsGridKeepsCtrlCForItsCells) {
    using Kind = ui::ScriptedDialogs::Event::Kind;
    struct Case {
        Qt::Key key;
        const char* button;
        // Each check looks for the trace its own button leaves: a printer request, a save request,
        // the table's question or a picture on the clipboard.
        std::function<void(Window&)> check;
    };
    const Case cases[] = {
        {Qt::Key_P, "Command11",
         [](Window& w) { EXPECT_EQ(w.dialogs.events().back().kind, Kind::Printer); }},
        {Qt::Key_S, "CmdSave",
         [](Window& w) { EXPECT_EQ(w.dialogs.events().back().kind, Kind::SaveFile); }},
        {Qt::Key_E, "Command9",
         [](Window& w) {
             ASSERT_FALSE(w.dialogs.messages().empty());
             EXPECT_TRUE(w.dialogs.messages().back().text.startsWith("Dane pokazać:"));
         }},
        {Qt::Key_C, "Command5",
         [](Window& w) {
             EXPECT_EQ(QApplication::clipboard()->image().size(), w.chart().picture().size());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
        w.show();
        EXPECT_EQ(w.moja->outputButton(QLatin1String(c.button))->shortcut(),
                  QKeySequence(Qt::CTRL | c.key));
        // Emptied for each key, so that a picture left by something earlier cannot pass for the
        // result of Ctrl+C.
        QApplication::clipboard()->clear();
        w.dialogs.answerNext(ui::Answer::Cancel); // the table's first question
        // The key goes to whatever has the focus after opening, not to the button, so it is the
        // window's shortcut that has to find the button.
        QTest::keyClick(QApplication::focusWidget(), c.key, Qt::ControlModifier);
        QTest::qWait(200); // the key presses the button as a click does
        c.check(w);
    }
    // With the values grid in front and in the focus, Ctrl+C copies its cells, not the chart.
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    w.show();
    w.moja->tabs()->setCurrentWidget(w.moja->page(QStringLiteral("p_Data")));
    auto* grid = w.moja->page(QStringLiteral("p_Data"))->findChild<QTableView*>("Grid1");
    ASSERT_TRUE(grid);
    grid->setFocus();
    // A current cell is needed for the grid to have something to copy.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    QTest::qWait(200);
    EXPECT_TRUE(QApplication::clipboard()->image().isNull()) << "no chart picture";
    // The tab after the first cell's text shows that the copy goes on to the next column: with 07
    // in that cell the text must begin with 07 and a tab.
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(
        grid->model()->index(0, 0).data().toString() + u'\t'));
}

TEST(moja, TheBackButtonClosesTheWindow) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    w.show();
    // click() runs the connected handlers before it returns, so the window can be checked at once.
    w.moja->outputButton(QStringLiteral("Command8"))->click();
    EXPECT_FALSE(w.moja->isVisible());
    EXPECT_EQ(w.moja->result(), QDialog::Rejected);
}

TEST(moja, EscClosesTheWindowWhicheverControlHasTheFocus) {
    enum class Focus { Chart, SpinBox, ComboBox, Button, CellEditor };
    for (Focus focus :
         {Focus::Chart, Focus::SpinBox, Focus::ComboBox, Focus::Button, Focus::CellEditor}) {
        SCOPED_TRACE(static_cast<int>(focus));
        // A new window for each control, since Esc closes it in every round.
        Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
        // Stand-ins for the tabs' controls; a grid's cell editor takes Esc for itself.
        QWidget* style = w.moja->page(QStringLiteral("p_Style"));
        // The layout and the controls are children of the style page, so they are deleted with the
        // window and need no clean-up here.
        auto* layout = new QVBoxLayout(style);
        auto* spin = new QSpinBox(style);
        auto* combo = new QComboBox(style);
        combo->setObjectName(QStringLiteral("cmbChartType"));
        combo->addItems({QStringLiteral("1 - Kolowy"), QStringLiteral("2 - Kolowy Trójwymiarowy")});
        auto* grid = new QTableWidget(1, 1, style);
        grid->setItem(0, 0, new QTableWidgetItem(QStringLiteral("PRZYPIS")));
        layout->addWidget(spin);
        layout->addWidget(combo);
        layout->addWidget(grid);
        w.show();
        EXPECT_EQ(QApplication::focusWidget(), combo) << "the chart-kind list has the focus";
        QWidget* target = nullptr;
        switch (focus) {
        case Focus::Chart:
            target = w.moja->chartWidget();
            break;
        case Focus::SpinBox:
            target = spin;
            break;
        case Focus::ComboBox:
            target = combo;
            break;
        case Focus::Button:
            target = w.moja->outputButton(QStringLiteral("Command6"));
            break;
        case Focus::CellEditor:
            // editItem() opens an editor widget inside the grid and moves the focus to it. The
            // target is therefore read from the focus afterwards; had no editor opened, it would
            // still be the grid and the assertion would stop the test.
            grid->setFocus();
            grid->editItem(grid->item(0, 0));
            target = QApplication::focusWidget();
            ASSERT_NE(target, grid) << "the cell is being edited";
            break;
        }
        target->setFocus();
        // Without this, Esc might be sent to a control that never took the focus, and the round
        // would not test what it names.
        ASSERT_EQ(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(w.moja->isVisible());
        EXPECT_EQ(w.moja->result(), QDialog::Rejected);
    }
}

TEST(moja, AClickOnASliceReportsItAndMovesItOut) {
    Window w(fixture::input(stats::Grouping::Companies,
                            stats::Measure::Premium)); // companies ABC 1300.50, DEF 350.25, ŁAD 0
    w.show();
    const chart::Shape* slice = w.shape(chart::ObjectType::Slice, 1, 1);
    ASSERT_TRUE(slice);
    // sliceOut() counts rows from 0, so its row 0 is the slice that shape() finds as row 1.
    EXPECT_EQ(w.chart().sliceOut(0), 0.0);
    w.release(slice->anchor);
    const auto boxes = w.dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    // The value 1300.50 is written with a decimal comma and two places. The box is compared whole,
    // so the order of its lines counts too.
    EXPECT_EQ(boxes[0].text, QStringLiteral("Value : 1300,50\nLegend : ABC\nObject type : "
                                            "Slice\nIndex #1\nRecno() : 1\nColumn : 1"));
    EXPECT_EQ(boxes[0].title, charts::kClickReportTitle);
    EXPECT_EQ(boxes[0].icon, ui::Icon::Information);
    EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);

    EXPECT_TRUE(w.chart().animating());
    // Waits one animation step at a time, at most 200 of them, so an animation that never ends
    // fails the next check instead of hanging the test.
    for (int i = 0; i < 200 && w.chart().animating(); ++i)
        QTest::qWait(chart::ChartWidget::animationInterval);
    EXPECT_EQ(w.chart().sliceOut(0), 1.0) << "the slice ends out of the pie";
    // Row 0 of the session's sales is the clicked company. Its Detach field stays false although
    // the slice has moved.
    EXPECT_FALSE(w.moja->session().sales.value(0, QStringLiteral("Detach")).toBool())
        << "only the chart's copy moves it";
}

TEST(moja, AClickOnABarNamesItsSeriesAndAClickElsewhereNothing) {
    Window w(fixture::input(
        stats::Grouping::Agents,
        stats::Measure::PremiumAndCollections)); // agents: 07, 02; bars of premium and collections
    w.show();
    // Row 2 is the second agent and series 2 the collections, which is why the report below must
    // name INKASO, Recno() 2 and Column 2.
    const chart::Shape* bar = w.shape(chart::ObjectType::Bar, 2, 2);
    ASSERT_TRUE(bar);
    // A point in the widget's top left corner, where the chart has no shape. It comes before the
    // click on the bar, so the single box counted later can only be the bar's.
    w.release(QPointF(2, 2));
    EXPECT_TRUE(w.dialogs.messages().empty()) << "an empty place shows no box";
    w.release(bar->anchor);
    const auto boxes = w.dialogs.messages();
    ASSERT_EQ(boxes.size(), 1u);
    const QStringList lines = boxes[0].text.split(QLatin1Char('\n'));
    // Stops the test unless all six lines are there, as they are read by index below.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Value : "))) << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("Legend : INKASO"));
    EXPECT_EQ(lines[2], QStringLiteral("Object type : Bar"));
    EXPECT_EQ(lines[4], QStringLiteral("Recno() : 2"));
    EXPECT_EQ(lines[5], QStringLiteral("Column : 2"));
}

TEST(moja, AFaultInAHandlerIsShownAndTheWindowStaysOpen) {
    Window w(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    w.show();
    // Drops what the opening recorded, so that later boxes come from the faults alone.
    w.dialogs.clear();
    struct Fault {
        const char* name;
        std::function<void()> thrower;
        QString text;
    };
    // A refusal reaches the user with its own text unchanged. Any other exception is wrapped:
    // bad_alloc is shown as number 1 with a message in Polish and the name of the procedure that
    // guarded() was given.
    const Fault faults[] = {
        {"a refusal", [] { throw UserError(QStringLiteral("Nie można zapisać pliku.\t")); },
         QStringLiteral("Nie można zapisać pliku.\t")},
        {"an unexpected fault", [] { throw std::bad_alloc(); },
         QStringLiteral("Nr błędu: 1\rKomunikat: Za mało pamięci na tę operację: zamknij inne "
                        "programy albo zawęź dane.\rWywołane z procedury: "
                        "Command6.Click\rBłąd w linii nr: 0\rOdpisz powyższą informację i "
                        "skontaktuj się z autorem\t")},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        w.dialogs.clear();
        bool rest = false;
        // guarded() runs the handler at once and keeps the exception from leaving it; an escaping
        // one would end the test before the checks. The flag is set after the throwing call, so it
        // stays false when the handler is cut short.
        w.moja->session().guarded(QStringLiteral("Command6.Click"), [&] {
            f.thrower();
            rest = true;
        });
        EXPECT_FALSE(rest) << "the handler's later steps are skipped";
        const auto boxes = w.dialogs.messages();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, f.text);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Błąd"));
        EXPECT_EQ(boxes[0].icon, ui::Icon::Stop);
        EXPECT_EQ(boxes[0].buttons, ui::Buttons::Ok);
        // Checked after each fault, so the second one is raised in a window that has already lived
        // through the first.
        EXPECT_TRUE(w.moja->isVisible());
    }
}

TEST(moja, OpensOverASalesTableWithoutRows) {
    const stats::PressResult pressed =
        agency().press(fixture::input(stats::Grouping::Agents, stats::Measure::Premium));
    // A copy is emptied, and the press result stays as it was. The request still describes the
    // full press, so only the rows are missing.
    table::WorkTable empty = pressed.sales;
    // Removing row 0 moves the next row up to it, so the loop ends when the count reaches 0 and
    // does nothing on a table that is empty already.
    while (empty.rowCount() > 0)
        empty.removeRow(0);
    data::Program program;
    ui::ScriptedDialogs dialogs;
    charts::Moja moja(pressed.request, empty, program, dialogs);
    moja.show();
    const chart::Chart& c = moja.chartWidget()->chart();
    EXPECT_TRUE(c.data().rows.empty());
    EXPECT_FALSE(c.picture().isNull());
    // The title is complete without any rows, so it cannot have been put together from the sales
    // table.
    EXPECT_EQ(c.settings().title, QStringLiteral("Za okres: 01-01-2010-31-12-2010/Przypis"));
    bool titleDrawn = false;
    // Only the beginning is compared, because a title too long for the chart is cut short when
    // drawn.
    for (const auto& t : c.texts())
        titleDrawn = titleDrawn || t.text.startsWith(QStringLiteral("Za okres: ")); // elided
    EXPECT_TRUE(titleDrawn) << "the titles are drawn over an empty chart";
    EXPECT_TRUE(moja.isVisible());
}
