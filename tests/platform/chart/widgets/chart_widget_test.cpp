// The chart in a window: the click report, the highlight and tooltip under the mouse, the
// animated pie slice, and redrawing at a new size without a new copy of the data.
#include "chart_support.h"
#include "platform/chart/widgets/chart_widget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace charttest;
using chart::Kind;
using chart::ObjectType;

namespace {

// Sets up a widget over its own rows and records what it reports. The row source and the signal
// handler both hold `this`, so a fixture has to stay where it was built.
struct Fixture {
    explicit Fixture(chart::Settings settings, std::vector<chart::Row> data)
        : rows(std::move(data)), widget(5, nullptr) {
        widget.resize(640, 480);
        widget.chart().setSettings(settings);
        widget.chart().setRowSource([this](const chart::Settings&) {
            ++copies;
            return rows;
        });
        // This first redraw takes the first copy of the rows, so each test starts with `copies` at
        // 1 and with shapes laid out for 640 by 480.
        widget.redraw();
        QObject::connect(&widget, &chart::ChartWidget::shapeReleased,
                         [this](const chart::Hit& hit, Qt::MouseButton button) {
                             reports.push_back(hit);
                             buttons.push_back(button);
                         });
    }

    // sendEvent() delivers at once, so the caller can check `reports` on its next line. No press
    // is sent before: the release alone has to bring the report.
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent e(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), button, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &e);
    }
    void move(QPointF at) {
        QMouseEvent e(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&widget, &e);
    }
    // Rows and series count from 1, while a legend entry is found as row 0 with its series.
    const chart::Shape* shape(ObjectType type, int row, int series) const {
        return find(widget.chart().shapes(), type, row, series);
    }

    std::vector<chart::Row> rows;
    // Goes up each time the chart asks for the rows, which tells a redraw with fresh data from one
    // that only draws the held copy again.
    int copies = 0;
    chart::ChartWidget widget;
    std::vector<chart::Hit> reports;
    std::vector<Qt::MouseButton> buttons;
};

const auto groups = std::vector<std::vector<double>>{{70, 40}, {55, 20}, {30, 65}};

} // namespace

TEST(chart_widget, AReleasedButtonOverABarReportsItsRowAndSeries) {
    Fixture f(flat(Kind::MultipleBars), rows(groups));
    const auto* bar = f.shape(ObjectType::Bar, 2, 2);
    ASSERT_TRUE(bar);
    // The right button, not the helper's default, shows that the button itself is passed on. Row
    // 2, series 2 is groups[1][1], hence the value 20.
    f.release(bar->anchor, Qt::RightButton);
    ASSERT_EQ(f.reports.size(), 1u);
    const chart::Hit& hit = f.reports.front();
    EXPECT_EQ(hit.row, 2);
    EXPECT_EQ(hit.series, 2);
    EXPECT_EQ(hit.value, 20.0);
    EXPECT_EQ(hit.legend, QStringLiteral("S2"));
    EXPECT_EQ(chart::objectTypeName(hit.type), QStringLiteral("Bar"));
    EXPECT_EQ(hit.index, bar->hit.index);
    EXPECT_EQ(f.buttons.front(), Qt::RightButton);

    f.release(QPointF(3, 3));
    EXPECT_EQ(f.reports.size(), 1u) << "an empty place reports nothing";

    const auto* entry = f.shape(ObjectType::Legend, 0, 1);
    ASSERT_TRUE(entry);
    f.release(entry->anchor);
    ASSERT_EQ(f.reports.size(), 2u);
    EXPECT_EQ(f.reports.back().type, ObjectType::Legend);
}

TEST(chart_widget, TheShapeUnderTheMouseIsHighlightedOnlyWhenThatIsOn) {
    for (bool on : {false, true}) {
        auto s = flat(Kind::MultipleBars);
        s.highlightOnMouse = on;
        Fixture f(s, rows(groups));
        const auto* bar = f.shape(ObjectType::Bar, 1, 1);
        f.move(bar->anchor);
        const QImage shown = f.widget.grab().toImage();
        const QColor seen = pixel(shown, bar->anchor);
        SCOPED_TRACE(on);
        // The two colour checks turn together with `on`: the pixel must have either the highlight
        // colour or the bar's own, each within 1.
        EXPECT_EQ(near(seen, s.highlightColor, 1), on);
        EXPECT_EQ(near(seen, bar->color, 1), !on);
        EXPECT_EQ(f.widget.highlighted(), on ? bar->hit.index : -1);
        // The picture itself, which goes to files and the clipboard, is never highlighted.
        EXPECT_TRUE(near(pixel(f.widget.chart().picture(), bar->anchor), bar->color, 1));
    }
}

TEST(chart_widget, TooltipsShowTheValueWhenTheyAreOn) {
    auto s = flat(Kind::MultipleBars);
    Fixture f(s, rows(groups));
    const auto* bar = f.shape(ObjectType::Bar, 3, 2);
    // Row 3, series 2 is 65, shown with two decimals and a decimal comma.
    EXPECT_EQ(f.widget.toolTipAt(bar->anchor.toPoint()), QStringLiteral("S2: 65,00"));
    EXPECT_EQ(f.widget.toolTipAt(QPoint(3, 3)), QString());

    f.widget.show();
    QHelpEvent help(QEvent::ToolTip, bar->anchor.toPoint(),
                    f.widget.mapToGlobal(bar->anchor.toPoint()));
    // The same text has to come through a real tooltip event. QToolTip's text is shared by the
    // whole application, so it is hidden afterwards and cannot leak into another test.
    QCoreApplication::sendEvent(&f.widget, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("S2: 65,00"));
    QToolTip::hideText();

    // Switching tooltips off needs no redraw.
    s.showTips = false;
    f.widget.chart().setSettings(s);
    EXPECT_EQ(f.widget.toolTipAt(bar->anchor.toPoint()), QString());
    EXPECT_EQ(f.copies, 1);
}

TEST(chart_widget, AClickedSliceMovesOutOverTheStepsAndAgainBackIn) {
    auto s = flat(Kind::Pie, 1);
    s.wideEllipse = false; // a round pie: slices move out the full distance on screen
    s.detachSteps = 4;
    Fixture f(s, rows({{25}, {25}, {50}}));
    // The point is copied, because the slice's anchor changes as it moves and the test needs the
    // place it started from.
    const QPointF home = f.shape(ObjectType::Slice, 1, 1)->anchor;
    f.release(home);
    ASSERT_EQ(f.reports.size(), 1u);
    EXPECT_EQ(f.reports.front().type, ObjectType::Slice);
    EXPECT_TRUE(f.widget.chart().animating());
    // sliceOut() counts slices from 0, so this is the slice of row 1; 0 means in place and 1 fully
    // out.
    EXPECT_DOUBLE_EQ(f.widget.chart().sliceOut(0), 0.0) << "it moves in steps, not at once";

    // The animation advances only while events are processed, so the loop runs them until it ends.
    // The limit of 3 seconds turns an animation that never ends into a failed check instead of a
    // hang.
    auto settle = [&] {
        QElapsedTimer t;
        t.start();
        while (f.widget.chart().animating() && t.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    settle();
    ASSERT_FALSE(f.widget.chart().animating());
    EXPECT_DOUBLE_EQ(f.widget.chart().sliceOut(0), 1.0);
    const QPointF out = f.shape(ObjectType::Slice, 1, 1)->anchor;
    EXPECT_NEAR(QLineF(home, out).length(), s.detachDistance, 1.0);
    EXPECT_FALSE(f.rows[0].detach) << "the bound rows are not touched";

    // The second click goes to the slice's new place, where it now lies.
    f.release(out);
    settle();
    EXPECT_EQ(f.shape(ObjectType::Slice, 1, 1)->anchor, home);
    EXPECT_EQ(f.copies, 1) << "the animation draws the copy, it takes no new one";
}

TEST(chart_widget, ResizingDrawsTheSameCopyAtTheNewSize) {
    Fixture f(flat(Kind::MultipleBars), rows(groups));
    ASSERT_EQ(f.copies, 1);
    f.widget.resize(900, 300);
    // Qt holds back the resize event of a widget that is not shown, and this one never is, so the
    // event is sent by hand.
    QResizeEvent e(QSize(900, 300), QSize(640, 480));
    QCoreApplication::sendEvent(&f.widget, &e);
    EXPECT_EQ(f.widget.chart().picture().size(), QSize(900, 300));
    EXPECT_EQ(f.copies, 1);
    // An explicit redraw, unlike a resize, does ask for the rows again.
    f.widget.redraw();
    EXPECT_EQ(f.copies, 2);
}
