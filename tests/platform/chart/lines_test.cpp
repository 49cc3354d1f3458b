// Points, lines and areas: markers and their codes, line caps, the line between points,
// area outlines and stacking.
#include "chart_support.h"

#include <gtest/gtest.h>

using namespace charttest;
using chart::Kind;
using chart::Lines;
using chart::ObjectType;

namespace {

// Grid lines, axes and a title would leave ink that the pixel probes below cannot tell from the
// ink of markers, lines and areas.
chart::Settings plain(Kind kind, int series = 1) {
    auto s = flat(kind, series);
    s.gridLines = Lines::None;
    s.axesShown = false;
    s.title.clear(); // nothing above the plot
    return s;
}

int colouredPixels(const QImage& image, const QRectF& box) {
    int n = 0;
    // `toAlignedRect` rounds outwards, so pixels partly covered by the box count too. Cutting it
    // to the image keeps `pixel()` within range, and a box wholly outside gives 0.
    const QRect r = box.toAlignedRect().intersected(image.rect());
    // `QRect::bottom()` and `right()` name the last row and column inside the rectangle, hence
    // `<=` in both loops.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += isWhite(QColor(image.pixel(x, y))) ? 0 : 1;
    return n;
}

} // namespace

TEST(chart_lines, LineCapsMarkEachPointAndWithoutThemOnlyTheLineIsThere) {
    auto s = plain(Kind::Line);
    s.series[0].marker = chart::MarkerSquare;
    s.pointSize = 6;
    // Equal values make the line horizontal, so a probe 5 pixels above a point can meet the marker
    // but not the line.
    const auto data = rows({{50}, {50}, {50}});
    for (bool caps : {true, false}) {
        s.lineCaps = caps;
        const Drawn d = draw(s, data);
        const auto* point = find(d.shapes, ObjectType::Point, 2, 1);
        ASSERT_TRUE(point);
        // Off the flat line but inside the square marker.
        const QPointF corner = point->anchor + QPointF(5, -5);
        SCOPED_TRACE(caps);
        // Without caps the probe beside the point must be white, with them it must be inked. The
        // next check holds in both cases, since the line itself runs through the anchor.
        EXPECT_EQ(isWhite(pixel(d.image, corner)), !caps);
        EXPECT_FALSE(isWhite(pixel(d.image, point->anchor)));
        // The point answers hit tests either way.
        EXPECT_TRUE(chart::hitTest(d.shapes, point->anchor));
    }
}

TEST(chart_lines, PointChartsDrawNoLineBetweenThePoints) {
    const auto data = rows({{50}, {50}});
    for (Kind kind : {Kind::Points, Kind::Line}) {
        const Drawn d = draw(plain(kind), data);
        const auto* a = find(d.shapes, ObjectType::Point, 1, 1);
        const auto* b = find(d.shapes, ObjectType::Point, 2, 1);
        // A straight line between the two points has to pass through the midpoint of their
        // anchors, so this one pixel tells whether the line was drawn.
        const QPointF between = (a->anchor + b->anchor) / 2;
        EXPECT_EQ(isWhite(pixel(d.image, between)), kind == Kind::Points) << chart::kindCode(kind);
    }
}

TEST(chart_lines, MarkerCodesDrawDifferentShapesAndStarsAreNotDiamonds) {
    auto s = plain(Kind::Points);
    s.pointSize = 10;
    const auto data = rows({{50}});
    // Draws a single point with the given marker code and counts the ink in a box of 32 by 32
    // pixels around it. With one row there is no neighbour whose ink could fall into the box.
    auto inkOf = [&](int code) {
        s.series[0].marker = code;
        const Drawn d = draw(s, data);
        const auto* p = find(d.shapes, ObjectType::Point, 1, 1);
        return colouredPixels(d.image, QRectF(p->anchor - QPointF(16, 16), QSizeF(32, 32)));
    };
    const int star = inkOf(chart::MarkerStar);
    const int diamond = inkOf(chart::MarkerDiamond);
    const int square = inkOf(chart::MarkerSquare);
    EXPECT_GT(star, 50);
    // The two counts must differ by more than a tenth of the star's: a star of 200 pixels needs a
    // difference above 20, so small differences at the edges do not pass for another shape.
    EXPECT_GT(std::abs(star - diamond), star / 10);
    EXPECT_GT(square, diamond); // a square covers its box, a diamond half of it
    // Zero ink without a marker also shows that nothing else is drawn in the box, so the counts
    // above are ink of the markers alone.
    EXPECT_EQ(inkOf(chart::MarkerNone), 0);
}

TEST(chart_lines, AreaOutlinesFollowTheirSetting) {
    auto s = plain(Kind::Area);
    const auto data = rows({{50}, {60}, {40}});
    for (bool borders : {true, false}) {
        s.areaBorders = borders;
        const Drawn d = draw(s, data);
        const auto* piece = find(d.shapes, ObjectType::Area, 2, 1);
        ASSERT_TRUE(piece);
        // Down from above the area: its edge is darker than its fill only with an outline.
        int darkest = 255;
        // Counts the inked pixels met on the way down. Stopping after four keeps the search at the
        // upper edge, where the outline would be, and away from whatever lies deeper in the
        // picture.
        int seen = 0;
        for (int y = 0; y < d.image.height() && seen < 4; ++y) {
            const QColor c(d.image.pixel(static_cast<int>(piece->anchor.x()), y));
            // White above the area is skipped without being counted, so the four samples begin
            // where the ink begins.
            if (isWhite(c))
                continue;
            darkest = std::min(darkest, qGray(c.rgb()));
            ++seen;
        }
        SCOPED_TRACE(borders);
        // The margin of 20 grey levels separates an outline from slight shade differences: a fill
        // of grey 100 needs a pixel below 80. If no ink is met, `darkest` stays 255, which fails
        // with borders on; the next check catches it with borders off.
        EXPECT_EQ(darkest < qGray(piece->color.rgb()) - 20, borders) << darkest;
        EXPECT_TRUE(near(pixel(d.image, piece->anchor), piece->color));
    }
}

TEST(chart_lines, StackedAreasSitOnOneAnother) {
    auto s = plain(Kind::StackedArea, 2);
    // Each row stacks 20 on 30, so the first series spans 0 to 30 and the second 30 to 50.
    const Drawn d = draw(s, rows({{30, 20}, {30, 20}, {30, 20}}));
    const auto* lower = find(d.shapes, ObjectType::Area, 2, 1);
    const auto* upper = find(d.shapes, ObjectType::Area, 2, 2);
    ASSERT_TRUE(lower && upper);
    EXPECT_LT(upper->anchor.y(), lower->anchor.y());
    // The bounds can meet within a pixel because all rows are equal and the border between the
    // areas is level. With sloping data the two rectangles would overlap.
    EXPECT_NEAR(upper->bounds.bottom(), lower->bounds.top(), 1.0);
    EXPECT_EQ(chart::hitTest(d.shapes, upper->anchor)->series, 2);
    EXPECT_EQ(chart::hitTest(d.shapes, lower->anchor)->series, 1);
}

TEST(chart_lines, AMissingValueBreaksTheLine) {
    auto s = plain(Kind::Line);
    auto data = rows({{50}, {50}, {50}});
    // Emptying the number makes the value missing, which is not the same as 0: a zero would still
    // have a place on the scale.
    data[1].values[0].number.reset();
    const Drawn d = draw(s, data);
    EXPECT_FALSE(find(d.shapes, ObjectType::Point, 2, 1));
    const auto* a = find(d.shapes, ObjectType::Point, 1, 1);
    const auto* c = find(d.shapes, ObjectType::Point, 3, 1);
    ASSERT_TRUE(a && c);
    // Halfway between points 1 and 3 is where the second point would stand. As both neighbours are
    // 50, a line bridging the gap would run right through this pixel.
    EXPECT_TRUE(isWhite(pixel(d.image, (a->anchor + c->anchor) / 2)));
}

TEST(chart_lines, ThePointSizeSetsTheMarkerSize) {
    auto s = plain(Kind::Points);
    const auto data = rows({{30}, {50}});
    // The counting box stays 40 by 40 pixels for each size, so a higher count can come only from a
    // larger marker.
    auto ink = [&](int size) {
        s.pointSize = size;
        const Drawn d = draw(s, data);
        const auto* p = find(d.shapes, ObjectType::Point, 1, 1);
        return colouredPixels(d.image, QRectF(p->anchor - QPointF(20, 20), QSizeF(40, 40)));
    };
    EXPECT_LT(ink(1), ink(4));
    EXPECT_LT(ink(4), ink(10));
}
