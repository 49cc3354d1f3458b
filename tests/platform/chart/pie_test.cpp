// Pies and doughnuts: hidden and detached slices, the hole, depth, the values written on the
// slices, the chart row, and the slice animation of the chart's own copy of the data.
#include "chart_support.h"

#include <QLineF>
#include <cmath>
#include <gtest/gtest.h>

using namespace charttest;
using chart::Kind;
using chart::ObjectType;

namespace {

chart::Settings flatPie(Kind kind = Kind::Pie, int series = 1) {
    auto s = flat(kind, series);
    s.wideEllipse = false; // a circle: centre and radius are easy to find
    return s;
}

// The pie's centre and radius, from the slices' outlines.
struct Circle {
    QPointF center;
    double radius;
};

// Joins the boxes of the slices' first outlines, which are the tops without the rim. This gives
// the true circle as long as the slices together reach its outermost points and none is detached,
// because a detached slice would widen the box and move its centre.
Circle circleOf(const Drawn& d) {
    QRectF all;
    for (const auto* s : ofType(d.shapes, ObjectType::Slice))
        all = all.united(s->parts.front().boundingRect());
    return {all.center(), all.width() / 2};
}

// Gives the point at `distance` from `from` in the direction of `towards`: `setLength` keeps the
// start and the angle and moves the end.
QPointF along(QPointF from, QPointF towards, double distance) {
    QLineF line(from, towards);
    line.setLength(distance);
    return line.p2();
}

} // namespace

TEST(chart_pie, AHiddenSliceLeavesBackgroundWhereItStoodAndTheOthersKeepTheirPlaces) {
    auto s = flatPie();
    auto data = rows({{10}, {20}, {30}, {40}});
    const Drawn before = draw(s, data);
    const auto* second = find(before.shapes, ObjectType::Slice, 2, 1);
    ASSERT_TRUE(second);
    // The slice's colour must be at its anchor before hiding, or finding white there afterwards
    // would prove nothing.
    ASSERT_TRUE(near(pixel(before.image, second->anchor), second->color));

    // A hidden row still counts in the whole: 20 of 100 stays open as a gap, and the other slices
    // do not grow to fill it.
    data[1].hide = true;
    const Drawn after = draw(s, data);
    EXPECT_FALSE(find(after.shapes, ObjectType::Slice, 2, 1));
    EXPECT_TRUE(isWhite(pixel(after.image, second->anchor)));
    EXPECT_FALSE(chart::hitTest(after.shapes, second->anchor));
    for (int row : {1, 3, 4}) {
        const auto* was = find(before.shapes, ObjectType::Slice, row, 1);
        const auto* now = find(after.shapes, ObjectType::Slice, row, 1);
        ASSERT_TRUE(was && now);
        // The anchors are compared without tolerance, since hiding a row must not change the
        // angles of the others at all.
        EXPECT_EQ(was->anchor, now->anchor) << "row " << row;
        EXPECT_TRUE(near(pixel(after.image, now->anchor), now->color)) << "row " << row;
    }
    // The hidden row keeps its entry in the key.
    EXPECT_TRUE(find(after.shapes, ObjectType::Legend, 2, 1));
}

TEST(chart_pie, ADetachedSliceSitsFurtherOutByTheDetachDistance) {
    auto s = flatPie();
    s.detachDistance = 30;
    auto data = rows({{25}, {25}, {50}});
    const Drawn in = draw(s, data);
    // Centre and radius are taken while all slices are in place, and this same centre serves for
    // measuring the moved slice as well.
    const Circle c = circleOf(in);
    const auto* slice = find(in.shapes, ObjectType::Slice, 1, 1);
    ASSERT_TRUE(slice);
    // Just off the centre, inside the slice: covered while in place, a gap once out.
    const QPointF nearCenter = along(c.center, slice->anchor, 6);
    // The slice covers the point 6 pixels from the centre while it is in place. Moved out by 30,
    // its tip lies beyond that point, so the same pixel must turn white.
    EXPECT_TRUE(near(pixel(in.image, nearCenter), slice->color));

    data[0].detach = true;
    const Drawn out = draw(s, data);
    const auto* moved = find(out.shapes, ObjectType::Slice, 1, 1);
    ASSERT_TRUE(moved);
    // The distance from the old centre has to grow by the whole 30 pixels. A slice pushed sideways
    // by the same amount would gain less.
    EXPECT_NEAR(QLineF(c.center, moved->anchor).length() - QLineF(c.center, slice->anchor).length(),
                30.0, 1.0);
    EXPECT_TRUE(isWhite(pixel(out.image, nearCenter)));
    EXPECT_TRUE(near(pixel(out.image, moved->anchor), moved->color));
    // The other slices stay put.
    EXPECT_EQ(find(out.shapes, ObjectType::Slice, 3, 1)->anchor,
              find(in.shapes, ObjectType::Slice, 3, 1)->anchor);
}

TEST(chart_pie, TheDoughnutHoleIsBackgroundAndFollowsTheRatio) {
    auto s = flatPie(Kind::Doughnut);
    const auto data = rows({{30}, {70}});
    for (double ratio : {0.3, 0.8}) {
        s.doughnutRatio = ratio;
        const Drawn d = draw(s, data);
        const Circle c = circleOf(d);
        SCOPED_TRACE(ratio);
        EXPECT_TRUE(isWhite(pixel(d.image, c.center)));
        // The two probes lie 8 percent of the radius on either side of the hole's edge. With a
        // radius of 100 and a ratio of 0.3 they are 22 and 38 pixels below the centre, with 0.8
        // they are 72 and 88, so a hole of fixed size would fail for one of the ratios.
        const QPointF inHole = c.center + QPointF(0, c.radius * (ratio - 0.08));
        const QPointF onRing = c.center + QPointF(0, c.radius * (ratio + 0.08));
        EXPECT_TRUE(isWhite(pixel(d.image, inHole)));
        EXPECT_FALSE(isWhite(pixel(d.image, onRing)));
        EXPECT_TRUE(chart::hitTest(d.shapes, onRing));
        // The hole must not answer hit tests either, although it lies within the bounding box of
        // the pie.
        EXPECT_FALSE(chart::hitTest(d.shapes, inHole));
    }
}

TEST(chart_pie, DepthDrawsARimUnderTheTopAndZeroDepthNone) {
    auto s = flatPie();
    const auto data = rows({{30}, {70}});
    for (int depth : {0, 20}) {
        s.depth = depth;
        const Drawn d = draw(s, data);
        // Below the lowest point of the tops lies the rim, or nothing.
        QRectF tops;
        for (const auto* shape : ofType(d.shapes, ObjectType::Slice))
            tops = tops.united(shape->parts.front().boundingRect());
        // Image y grows downwards, so 4 pixels past the bottom of the tops falls on a rim 20 deep,
        // or on background if there is no depth.
        const QPointF below(tops.center().x(), tops.bottom() + 4);
        SCOPED_TRACE(depth);
        EXPECT_EQ(!isWhite(pixel(d.image, below)), depth > 0);
    }
}

TEST(chart_pie, ValuesAreWrittenAsPercentagesOrAsNumbers) {
    auto s = flatPie();
    s.valuesOnShapes = true;
    const auto data = rows({{25}, {75}});
    // Draws again on each call with the current `s`, so changes made between calls take effect. It
    // collects the texts of the whole picture, legend included, hence the use of `contains` below.
    auto texts = [&](bool percent) {
        s.piePercentages = percent;
        QStringList out;
        for (const auto& t : draw(s, data).texts)
            out << t.text;
        return out;
    };
    const QStringList percent = texts(true);
    // 25 of 25 + 75 is a quarter, written with a decimal comma and one digit after it. Plain
    // numbers get two digits, as in "25,00".
    EXPECT_TRUE(percent.contains(QStringLiteral("25,0%")));
    EXPECT_TRUE(percent.contains(QStringLiteral("75,0%")));
    const QStringList numbers = texts(false);
    EXPECT_TRUE(numbers.contains(QStringLiteral("25,00")));
    EXPECT_TRUE(numbers.contains(QStringLiteral("75,00")));
    s.valuesOnShapes = false;
    // Percentages are still asked for here, but with the values on the shapes switched off that
    // setting has no effect.
    EXPECT_FALSE(texts(true).contains(QStringLiteral("25,0%")));
}

TEST(chart_pie, TheChartRowChoosesTheSeriesAndBeyondTheSeriesTheLast) {
    auto s = flatPie(Kind::Doughnut, 3);
    const auto data = rows({{1, 10, 100}, {2, 20, 200}});
    const struct {
        int chartRow;
        // Three series exist, so chart row 5 falls back to the third.
        int series;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {5, 3}};
    for (const auto& c : cases) {
        s.chartRow = c.chartRow;
        const Drawn d = draw(s, data);
        const auto slices = ofType(d.shapes, ObjectType::Slice);
        ASSERT_EQ(slices.size(), 2u) << "chart row " << c.chartRow;
        for (const auto* slice : slices) {
            EXPECT_EQ(slice->hit.series, c.series);
            // Hit rows and series count from 1, the vectors from 0. For row 2 with chart row 3
            // this looks up `data[1].values[2]`, which is 200.
            EXPECT_EQ(slice->hit.value, data[static_cast<size_t>(slice->hit.row - 1)]
                                            .values[static_cast<size_t>(c.series - 1)]
                                            .number);
        }
    }
}

TEST(chart_pie, ZeroAndNegativeValuesGetNoSliceAndNoShareOfTheWhole) {
    auto s = flatPie();
    s.valuesOnShapes = true;
    // The whole is 10 + 30 = 40, which gives 25 and 75 percent. If the -5 were added in, the first
    // share would be 10 of 35, or about 28.6 percent.
    const Drawn d = draw(s, rows({{10}, {0}, {-5}, {30}}));
    const auto slices = ofType(d.shapes, ObjectType::Slice);
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0]->hit.row, 1);
    // The slices that remain keep the row numbers of the data: the second slice drawn is row 4 and
    // not row 2.
    EXPECT_EQ(slices[1]->hit.row, 4);
    QStringList texts;
    for (const auto& t : d.texts)
        texts << t.text;
    EXPECT_TRUE(texts.contains(QStringLiteral("25,0%")));
    EXPECT_TRUE(texts.contains(QStringLiteral("75,0%")));
}

TEST(chart_pie, AClickedSliceMovesOutOverTheAnimationStepsInTheCopyOnly) {
    auto s = flatPie();
    s.detachSteps = 3;
    s.detachDistance = 30;
    const auto source = rows({{25}, {25}, {50}});
    chart::Chart c(3);
    c.setSettings(s);
    c.setSize(QSize(640, 480));
    // The lambda returns a copy of `source`, so whatever the chart does to its rows stays in the
    // chart. It holds `source` by reference, which works because `source` is declared before the
    // chart and outlives it.
    c.setRowSource([&](const chart::Settings&) { return source; });
    c.redraw();
    const QPointF home = find(c.shapes(), ObjectType::Slice, 2, 1)->anchor;

    // `toggleSlice` counts rows from 0 while the shapes count from 1, so index 1 moves the slice
    // found as row 2.
    ASSERT_TRUE(c.toggleSlice(1));
    // The row is marked as detached at once, while the slice is still on its way.
    EXPECT_TRUE(c.data().rows[1].detach);
    EXPECT_TRUE(c.animating());
    std::vector<double> travelled;
    while (c.animating()) {
        c.advanceAnimation();
        travelled.push_back(
            QLineF(home, find(c.shapes(), ObjectType::Slice, 2, 1)->anchor).length());
    }
    // Three steps share the distance of 30, so the slice should stand 10, 20 and 30 pixels from
    // home.
    ASSERT_EQ(travelled.size(), 3u);
    EXPECT_NEAR(travelled[0], 10.0, 1.0);
    EXPECT_NEAR(travelled[1], 20.0, 1.0);
    EXPECT_NEAR(travelled[2], 30.0, 1.0);
    // `sliceOut` gives the way covered as a fraction, so 1.0 here means the full 30 pixels.
    EXPECT_DOUBLE_EQ(c.sliceOut(1), 1.0);

    ASSERT_TRUE(c.toggleSlice(1));
    int steps = 0;
    // The second toggle sends the slice back. The limit of 10 ends the loop if the animation does
    // not stop, and the count of 3 below then fails.
    while (c.animating() && steps < 10) {
        c.advanceAnimation();
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    // After the way back the anchor must be exactly the one at the start, so no rounding error may
    // build up from step to step.
    EXPECT_EQ(find(c.shapes(), ObjectType::Slice, 2, 1)->anchor, home);

    // The bound rows were never touched: a full redraw takes them afresh.
    ASSERT_TRUE(c.toggleSlice(0));
    // The slice was toggled just before and no step was taken, so the redraw has to drop both the
    // new mark and the animation in progress.
    c.redraw();
    EXPECT_FALSE(c.data().rows[0].detach);
    EXPECT_FALSE(c.animating());

    c.change([](chart::Settings& x) { x.kind = Kind::MultipleBars; });
    c.redraw();
    EXPECT_FALSE(c.toggleSlice(0)) << "only pies move slices";
}

TEST(chart_pie, TheGradientsLightMovesByItsAngleAndDistance) {
    auto s = flatPie();
    s.brush = chart::BrushType::Gradient;
    const auto one = rows({{100}}); // one slice of one colour
    // Compares the grey at half the radius to the right and to the left of the centre: 1 means
    // brighter on the right, -1 on the left, 0 alike. Differences of up to 8 levels count as
    // alike, so 130 against 120 gives 1 but 126 against 120 gives 0.
    auto brighterOn = [&](int angle, double distance) {
        s.gradientAngle = angle;
        s.gradientDistance = distance;
        const Drawn d = draw(s, one);
        const Circle c = circleOf(d);
        const int right = qGray(pixel(d.image, c.center + QPointF(c.radius * 0.5, 0)).rgb());
        const int left = qGray(pixel(d.image, c.center - QPointF(c.radius * 0.5, 0)).rgb());
        return right > left + 8 ? 1 : left > right + 8 ? -1 : 0;
    };
    EXPECT_EQ(brighterOn(0, 0.0), 0) << "centred light: both sides alike";
    // At full distance, angle 0 puts the light on the right and 180 on the left. At distance 0 it
    // sits in the centre, where neither side gains.
    EXPECT_EQ(brighterOn(0, 1.0), 1);
    EXPECT_EQ(brighterOn(180, 1.0), -1);
}
