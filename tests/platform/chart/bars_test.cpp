// Bars standing and lying: depth and side faces, negative values and the zero line, grid
// lines and bands, bar shapes, stacking, 3D lanes, gaps and the values written on them.
#include "chart_support.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace charttest;
using chart::Kind;
using chart::Lines;
using chart::ObjectType;

namespace {

// Dark means that even the brightest channel is under 100, so (99, 99, 99) counts but a strong
// pure colour such as (0, 0, 255) does not.
bool isGrid(const QColor& c) {
    return std::max({c.red(), c.green(), c.blue()}) < 100;
}
bool isRed(const QColor& c) {
    return c.red() > 200 && c.green() < 120 && c.blue() < 120;
}

// Each inner list is a row and each position in it a series, so the bar of row 1, series 2 has the
// value 40.
const auto groups = std::vector<std::vector<double>>{{70, 40}, {55, 20}, {30, 65}};

// The zero line's row: the bottom of the first bar of a positive value.
int zeroRow(const Drawn& d) {
    // The result of find is used unchecked, so the drawing must hold a bar for row 1, series 1.
    // That bar must also stand upright, since a lying bar's bottom says nothing about zero.
    return static_cast<int>(find(d.shapes, ObjectType::Bar, 1, 1)->bounds.bottom());
}

} // namespace

TEST(chart_bars, DepthZeroDrawsNoSideOrTopFaces) {
    for (int depth : {0, 20}) {
        auto s = flat(Kind::SimpleBars, 1);
        s.depth = depth;
        const Drawn d = draw(s, rows({{70}, {40}}));
        const auto* bar = find(d.shapes, ObjectType::Bar, 1, 1);
        ASSERT_TRUE(bar);
        const QRectF b = bar->bounds;
        const QColor front = bar->color;
        // The bounds take in the side and top faces as well as the front. Two pixels inside the
        // right edge therefore lies on the side face at depth 20, but still on the front at depth
        // 0. The top sample works the same way.
        const QColor rightEdge = pixel(d.image, QPointF(b.right() - 2, bar->anchor.y()));
        const QColor topEdge = pixel(d.image, QPointF(bar->anchor.x(), b.top() + 2));
        SCOPED_TRACE(depth);
        if (depth == 0) {
            EXPECT_TRUE(near(rightEdge, front));
            EXPECT_TRUE(near(topEdge, front));
        } else {
            // The margins of 10 and 5 grey levels keep a rounding difference from passing as a
            // shaded face.
            EXPECT_LT(qGray(rightEdge.rgb()), qGray(front.rgb()) - 10) << "a darker side face";
            EXPECT_GT(qGray(topEdge.rgb()), qGray(front.rgb()) + 5) << "a lighter top face";
        }
    }
}

TEST(chart_bars, NegativeValuesHangBelowTheZeroLineWhichShowsOnlyAcrossZero) {
    auto s = flat(Kind::SimpleBars, 1);
    const Drawn d = draw(s, rows({{40}, {-30}, {20}}));
    const auto* up = find(d.shapes, ObjectType::Bar, 1, 1);
    const auto* down = find(d.shapes, ObjectType::Bar, 2, 1);
    ASSERT_TRUE(up && down);
    const double zero = up->bounds.bottom();
    // A negative bar has its top on the zero line and its bottom at the value, the reverse of a
    // positive one, so both bars share the same zero row.
    EXPECT_NEAR(down->bounds.top(), zero, 1.0);
    EXPECT_GT(down->bounds.bottom(), zero + 10);
    EXPECT_EQ(down->hit.value, -30.0);
    // The zero line runs through the gap between the bars.
    const int x = static_cast<int>((up->bounds.right() + down->bounds.left()) / 2);
    // Counts the red stretches over the full height of the picture. The column must lie in a gap,
    // otherwise the colour of a bar could be counted as the line.
    auto redRuns = [](const Drawn& p, int column) {
        return runs(p.image, QPoint(column, 0), QPoint(column, p.image.height() - 1), isRed);
    };
    EXPECT_EQ(redRuns(d, x), 1);
    s.zeroLine = false;
    EXPECT_EQ(redRuns(draw(s, rows({{40}, {-30}, {20}})), x), 0);
    s.zeroLine = true;
    // The setting is on again here, so the missing line is due to the data having no negative
    // value.
    const Drawn positive = draw(s, rows({{40}, {30}, {20}}));
    const auto* p1 = find(positive.shapes, ObjectType::Bar, 1, 1);
    const auto* p2 = find(positive.shapes, ObjectType::Bar, 2, 1);
    EXPECT_EQ(redRuns(positive, static_cast<int>((p1->bounds.right() + p2->bounds.left()) / 2)), 0);
}

TEST(chart_bars, GridLinesFollowTheirSetting) {
    const struct {
        Lines lines;
        bool horizontal;
        bool vertical;
    } cases[] = {{Lines::None, false, false},
                 {Lines::Horizontal, true, false},
                 {Lines::Vertical, false, true},
                 {Lines::Both, true, true}};
    for (const auto& c : cases) {
        auto s = flat(Kind::MultipleBars);
        s.gridLines = c.lines;
        // The axes are hidden so that dark pixels of their own cannot be taken for grid lines.
        s.axesShown = false;
        const Drawn d = draw(s, rows(groups));
        const auto* a = find(d.shapes, ObjectType::Bar, 1, 2);
        const auto* b = find(d.shapes, ObjectType::Bar, 2, 1);
        ASSERT_TRUE(a && b);
        const int zero = zeroRow(d);
        // Down a column in the gap between two groups, off the boundary between them.
        const int column = static_cast<int>(a->bounds.right()) + 2;
        // The scan stops two rows above zero to leave out whatever is drawn at the base line. More
        // than one run is asked for below, so a single dark spot does not pass as a horizontal
        // grid.
        const int across = runs(d.image, QPoint(column, 40), QPoint(column, zero - 2), isGrid);
        // Along rows low in the plot; of three rows a few pixels apart at most one can lie on
        // a horizontal line.
        int along = 1 << 20;
        // Taking the smallest count discards a row that happens to run along a horizontal line:
        // counts of 0, 1 and 0 give 0, while vertical lines cross all three rows and keep the
        // minimum above 0. The starting value is merely larger than any possible count.
        for (int dy : {0, 3, 6})
            along = std::min(along, runs(d.image,
                                         QPoint(static_cast<int>(a->bounds.left()), zero - 8 - dy),
                                         QPoint(d.image.width() / 2, zero - 8 - dy), isGrid));
        SCOPED_TRACE(static_cast<int>(c.lines));
        EXPECT_EQ(across > 1, c.horizontal) << across;
        EXPECT_EQ(along > 0, c.vertical) << along;
    }
}

TEST(chart_bars, GridLineWidthAndAxisOpacity) {
    auto s = flat(Kind::SimpleBars, 1);
    s.axesShown = false;
    // Measures a line's thickness as the longest unbroken stretch of dark pixels down one column
    // beside the first bar. A light pixel resets the count, so several thin lines are not added
    // up: stretches of 1, 1 and 1 give 1, not 3. With no dark pixel the result is 0.
    auto thickness = [&](int width, int opacity) {
        s.gridLineWidth = width;
        s.axisOpacity = opacity;
        const Drawn d = draw(s, rows({{70}, {40}}));
        const auto* a = find(d.shapes, ObjectType::Bar, 1, 1);
        const int column = static_cast<int>(a->bounds.right()) + 2;
        int longest = 0, current = 0;
        for (int y = 40; y < zeroRow(d) - 2; ++y) {
            current = isGrid(QColor(d.image.pixel(column, y))) ? current + 1 : 0;
            longest = std::max(longest, current);
        }
        return longest;
    };
    EXPECT_EQ(thickness(1, 255), 1) << "width 1 is the thinnest line";
    // One row of slack is left because an edge row of the line may be too light to count as dark.
    EXPECT_GE(thickness(5, 255), 4);
    EXPECT_EQ(thickness(1, 0), 0) << "axis opacity 0 hides the grid";
}

TEST(chart_bars, BandsFillEveryOtherScaleInterval) {
    auto s = flat(Kind::SimpleBars, 1);
    s.gridLines = Lines::None;
    // Full opacity puts the band colour on the picture unmixed, which lets the count below match
    // it with a tolerance of only 1.
    s.bandOpacity = 255;
    auto bandRuns = [&](Lines bands) {
        s.bands = bands;
        const Drawn d = draw(s, rows({{70}, {40}}));
        const int column =
            static_cast<int>(find(d.shapes, ObjectType::Bar, 1, 1)->bounds.right()) + 2;
        // Bands that filled neighbouring intervals would merge into one run, so two or more runs
        // show that unfilled intervals lie between them.
        return runs(d.image, QPoint(column, 40), QPoint(column, zeroRow(d) - 1),
                    [&](const QColor& c) { return near(c, s.bandColor, 1); });
    };
    EXPECT_EQ(bandRuns(Lines::None), 0);
    EXPECT_GE(bandRuns(Lines::Horizontal), 2);
}

TEST(chart_bars, TriangularBarsLeaveTheCornersOfTheirBox) {
    auto s = flat(Kind::SimpleBars, 1);
    s.gridLines = Lines::None;
    const auto data = rows({{70}, {40}});
    const Drawn boxes = draw(s, data);
    s.barShape = chart::BarShape::Triangular;
    const Drawn triangles = draw(s, data);
    const auto* box = find(boxes.shapes, ObjectType::Bar, 1, 1);
    const auto* triangle = find(triangles.shapes, ObjectType::Bar, 1, 1);
    // The point is taken from the box drawing but also used on the triangle drawing. That works
    // because only the shape setting differs, so both bars occupy the same place.
    const QPointF corner = box->bounds.topLeft() + QPointF(3, 3);
    EXPECT_TRUE(near(pixel(boxes.image, corner), box->color));
    EXPECT_TRUE(isWhite(pixel(triangles.image, corner)));
    // Hit testing follows the drawn outline and not the bounding box, so a corner left free by the
    // triangle answers for nothing.
    EXPECT_FALSE(chart::hitTest(triangles.shapes, corner));
    EXPECT_TRUE(near(pixel(triangles.image, triangle->anchor), triangle->color));
    // The apex stands at the value.
    EXPECT_NEAR(triangle->bounds.top(), box->bounds.top(), 1.0);
}

TEST(chart_bars, CylindersHaveACapAndRoundedEnds) {
    auto s = flat(Kind::SimpleBars, 1);
    s.gridLines = Lines::None;
    s.depth = 20;
    s.axesShown = false; // no floor behind the rounded base
    s.barShape = chart::BarShape::Cylindrical;
    const Drawn d = draw(s, rows({{70}, {40}}));
    const auto* bar = find(d.shapes, ObjectType::Bar, 1, 1);
    const QRectF b = bar->bounds;
    // The rounded base leaves its corners free; its middle is drawn.
    EXPECT_TRUE(isWhite(pixel(d.image, QPointF(b.left() + 1, b.bottom() - 1))));
    // The middle is sampled as well as the corner, since a bar that was missing or too short would
    // leave the corner white too.
    EXPECT_FALSE(isWhite(pixel(d.image, QPointF(b.center().x(), b.bottom() - 2))));
    // So does the cap on top.
    EXPECT_TRUE(isWhite(pixel(d.image, QPointF(b.left() + 1, b.top() + 1))));
    EXPECT_FALSE(isWhite(pixel(d.image, QPointF(b.center().x(), b.top() + 2))));
}

TEST(chart_bars, LyingBarsGrowToTheRightInRowOrderDownwards) {
    auto s = flat(Kind::HorizontalMultipleBars);
    const Drawn d = draw(s, rows(groups));
    const auto* r1 = find(d.shapes, ObjectType::Bar, 1, 1);
    const auto* r2 = find(d.shapes, ObjectType::Bar, 2, 1);
    const auto* r1s2 = find(d.shapes, ObjectType::Bar, 1, 2);
    ASSERT_TRUE(r1 && r2 && r1s2);
    // Lying bars start from a shared zero at the left, so their left edges agree and only the
    // widths differ.
    EXPECT_NEAR(r1->bounds.left(), r2->bounds.left(), 1.0);
    EXPECT_GT(r1->bounds.width(), r2->bounds.width()); // 70 against 55
    EXPECT_LT(r1->bounds.center().y(), r2->bounds.center().y());
    EXPECT_LT(r1->bounds.center().y(), r1s2->bounds.center().y());
    // Widths are proportional to values within a row: if the bar for 70 were 280 pixels wide, the
    // one for 40 should be 280 * 40 / 70 = 160.
    EXPECT_NEAR(r1->bounds.width() * 40 / 70, r1s2->bounds.width(), 2.0);
}

TEST(chart_bars, StackedSegmentsSitOnOneAnother) {
    for (Kind kind : {Kind::StackedBars, Kind::HorizontalStackedBars}) {
        auto s = flat(kind);
        const Drawn d = draw(s, rows({{30, 20}, {10, 50}}));
        const auto* first = find(d.shapes, ObjectType::Bar, 1, 1);
        const auto* second = find(d.shapes, ObjectType::Bar, 1, 2);
        ASSERT_TRUE(first && second);
        SCOPED_TRACE(chart::kindCode(kind));
        if (kind == Kind::StackedBars) {
            // The second series begins where the first ends, so its lower edge meets the upper
            // edge of the first. For lying bars the same holds from left to right.
            EXPECT_NEAR(second->bounds.bottom(), first->bounds.top(), 1.0);
            // Scales the segment for 20 up to 30: a height of 40 pixels gives 40 * 30 / 20 = 60,
            // which must match the first segment.
            EXPECT_NEAR(second->bounds.height() * 30 / 20, first->bounds.height(), 2.0);
        } else {
            EXPECT_NEAR(second->bounds.left(), first->bounds.right(), 1.0);
        }
        // Row 1 holds 30 and 20, so a running total would show up here as 50.
        EXPECT_EQ(second->hit.value, 20.0) << "a segment reports its own value";
    }
}

TEST(chart_bars, ThreeDimensionalBarsStandOneSeriesBehindAnother) {
    auto s = flat(Kind::Bars3D);
    s.depth = 20;
    // Both series have the same value, so any offset between their anchors comes from the lanes
    // and not from the bar heights.
    const Drawn d = draw(s, rows({{40, 40}}));
    const auto* front = find(d.shapes, ObjectType::Bar, 1, 1);
    const auto* back = find(d.shapes, ObjectType::Bar, 1, 2);
    ASSERT_TRUE(front && back);
    EXPECT_GT(back->anchor.x(), front->anchor.x() + 5);
    EXPECT_LT(back->anchor.y(), front->anchor.y() - 3);
    // A lower index means drawn earlier, which lets the front lane cover the back one where they
    // overlap.
    EXPECT_LT(back->hit.index, front->hit.index) << "the back lane is drawn first";
}

TEST(chart_bars, AWiderGapMakesNarrowerBars) {
    auto s = flat(Kind::SimpleBars, 1);
    auto width = [&](int gap) {
        s.barGap = gap;
        // The shape found belongs to a temporary drawing, so its width has to be read within this
        // one expression. Keeping the pointer for later would leave it dangling.
        return find(draw(s, rows({{70}, {40}})).shapes, ObjectType::Bar, 1, 1)->bounds.width();
    };
    // The gap comes straight off the bar: the space per category stays the same, so 40 more pixels
    // of gap make the bar 40 pixels narrower.
    EXPECT_NEAR(width(0) - width(40), 40.0, 1.0);
}

TEST(chart_bars, ValuesOnShapesCarryTheirDecimals) {
    auto s = flat(Kind::MultipleBars);
    auto data = rows({{1234.5, 10}, {20, 30}});
    // rows gives each value two decimals. Setting this one to none makes its label read 10 where
    // it would otherwise read 10,00, which shows that decimals belong to the single value.
    data[0].values[1].decimals = 0;
    auto texts = [&](bool on) {
        s.valuesOnShapes = on;
        QStringList out;
        for (const auto& t : draw(s, data).texts)
            out << t.text;
        return out;
    };
    const QStringList on = texts(true);
    EXPECT_TRUE(on.contains(QStringLiteral("1 234,50")));
    EXPECT_TRUE(on.contains(QStringLiteral("10")));
    EXPECT_TRUE(on.contains(QStringLiteral("30,00")));
    EXPECT_FALSE(texts(false).contains(QStringLiteral("1 234,50")));
}

TEST(chart_bars, DashedGridLinesBreakUpAndSolidOnesDoNot) {
    auto s = flat(Kind::SimpleBars, 1);
    s.axesShown = false;
    // Returns the number of dark pieces along the first grid line found below the top of the first
    // bar, or -1 if there is none. As -1 is neither 1 nor above 3, a missing line fails the checks
    // for solid and dashed lines.
    auto piecesAlongALine = [&](chart::LineStyle style) {
        s.gridLineStyle = style;
        const Drawn d = draw(s, rows({{70}, {40}}));
        const auto* bar = find(d.shapes, ObjectType::Bar, 1, 1);
        // Find a grid line above the lower bar, then count its pieces along it.
        const int x = static_cast<int>(find(d.shapes, ObjectType::Bar, 2, 1)->bounds.center().x());
        // Three neighbouring columns are tried at each row, because a broken line may have a gap
        // exactly at x. The scan runs over the second, lower bar, where the space above it is
        // free.
        for (int y = static_cast<int>(bar->bounds.top()); y < zeroRow(d) - 2; ++y)
            if (isGrid(QColor(d.image.pixel(x, y))) || isGrid(QColor(d.image.pixel(x + 1, y))) ||
                isGrid(QColor(d.image.pixel(x + 2, y))))
                return runs(d.image, QPoint(static_cast<int>(bar->bounds.right()) + 1, y),
                            QPoint(d.image.width() * 2 / 3, y), isGrid);
        return -1;
    };
    EXPECT_EQ(piecesAlongALine(chart::LineStyle::Solid), 1);
    EXPECT_GT(piecesAlongALine(chart::LineStyle::Dashes), 3);
    EXPECT_GT(piecesAlongALine(chart::LineStyle::Dots), piecesAlongALine(chart::LineStyle::Dashes));
}

TEST(chart_bars, VerticalBandsFillEveryOtherCategory) {
    auto s = flat(Kind::SimpleBars, 1);
    s.gridLines = Lines::None;
    // Opaque bands keep their exact colour, as the comparison below allows a difference of only 1.
    s.bandOpacity = 255;
    s.bands = Lines::Vertical;
    const Drawn d = draw(s, rows({{80}, {20}, {20}, {20}}));
    const auto* first = find(d.shapes, ObjectType::Bar, 1, 1);
    // A row at 50, above the three low bars.
    const int zero = zeroRow(d);
    // Turns the value 50 into a row by proportion, as the first bar spans 0 to 80: with a bar 320
    // pixels high the row lies 320 * 50 / 80 = 200 pixels above zero.
    const int y = zero - static_cast<int>((zero - first->bounds.top()) * 50 / 80);
    const int bands =
        runs(d.image, QPoint(static_cast<int>(first->bounds.right()) + 1, y),
             QPoint(static_cast<int>(find(d.shapes, ObjectType::Bar, 4, 1)->bounds.right()), y),
             [&](const QColor& c) { return near(c, s.bandColor, 1); });
    EXPECT_EQ(bands, 2); // behind categories 2 and 4
}

TEST(chart_bars, AxesAreWallsInTheAxisColourOnlyWhenShown) {
    auto s = flat(Kind::SimpleBars, 1);
    s.gridLines = Lines::None;
    // The wall gets its visible width from the depth; at depth 0 there would be nothing to sample
    // beside the bar.
    s.depth = 20;
    s.axisOpacity = 255;
    s.axisColor = QColor(0, 0, 255);
    const auto data = rows({{70}, {40}});
    for (bool shown : {true, false}) {
        s.axesShown = shown;
        const Drawn d = draw(s, data);
        const auto* bar = find(d.shapes, ObjectType::Bar, 1, 1);
        // Left of the first bar the left wall recedes from the front.
        const QColor wall = pixel(d.image, QPointF(bar->bounds.left() - 2, bar->anchor.y()));
        SCOPED_TRACE(shown);
        // Comparing with the flag checks both passes: the wall must be blue when shown, and plain
        // white background when not.
        EXPECT_EQ(near(wall, QColor(0, 0, 255), 2), shown);
        EXPECT_EQ(isWhite(wall), !shown);
    }
}

TEST(chart_bars, MarginsKeepTheEdgesOfThePictureClear) {
    auto s = flat(Kind::MultipleBars);
    s.title.clear();
    s.margins = {60, 50, 100, 80}; // bottom, top, left, right
    s.xAxisCaption = QStringLiteral("Categories");
    const Drawn d = draw(s, rows({{70, 40}, {55, 20}}), QSize(640, 480));
    // The margins leave 640 - 100 - 80 = 460 by 480 - 50 - 60 = 370 pixels, so columns 100 to 559
    // and rows 50 to 419 may be drawn on.
    const QRect inside(100, 50, 640 - 100 - 80, 480 - 50 - 60);
    for (int y = 0; y < 480; y += 2)
        for (int x = 0; x < 640; x += 2)
            if (!inside.contains(x, y)) {
                // An assertion ends the test at the first stray pixel instead of reporting
                // thousands of them.
                ASSERT_TRUE(isWhite(QColor(d.image.pixel(x, y)))) << x << "," << y;
            }
}
