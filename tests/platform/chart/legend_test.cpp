// The side legend: switched off or at position 0 it is not drawn; otherwise it stands at the
// side and end its position names, lists rows or series, and reports its entries.
#include "chart_support.h"

#include <gtest/gtest.h>

using namespace charttest;
using chart::Kind;
using chart::ObjectType;

namespace {

// Starts from a null rectangle, which `united` treats as nothing, so a drawing without legend
// entries gives an empty result. The first test relies on this with `isEmpty()`.
QRectF legendBounds(const Drawn& d) {
    QRectF all;
    for (const auto* e : ofType(d.shapes, ObjectType::Legend))
        all = all.united(e->bounds);
    return all;
}

} // namespace

TEST(chart_legend, PositionZeroOrSwitchedOffDrawsNoLegend) {
    auto s = flat(Kind::MultipleBars, 3);
    const auto data = rows({{1, 2, 3}, {4, 5, 6}});
    const Drawn shown = draw(s, data);
    const QRectF where = legendBounds(shown);
    // Proves the legend is there to begin with. Otherwise the loop over the entries of `shown`
    // below would have nothing to go through, and the pixel checks would pass without looking at a
    // single point.
    ASSERT_FALSE(where.isEmpty());
    for (int variant = 0; variant < 2; ++variant) {
        // A fresh copy on each pass keeps the two ways of switching off apart: the second variant
        // still has its original position.
        auto t = s;
        if (variant == 0)
            t.legendPosition = 0;
        else
            t.sideLegend = false;
        const Drawn d = draw(t, data);
        SCOPED_TRACE(variant);
        EXPECT_TRUE(ofType(d.shapes, ObjectType::Legend).empty());
        // Where the legend stood the bars now reach or the picture stays blank; no swatches.
        for (const auto& entry : ofType(shown.shapes, ObjectType::Legend))
            EXPECT_FALSE(near(pixel(d.image, entry->anchor), entry->color, 2) &&
                         !chart::hitTest(d.shapes, entry->anchor));
    }
}

TEST(chart_legend, EachPositionPlacesTheLegendAtItsSideAndEnd) {
    // Horizontal: -1 left, 0 centre, 1 right; vertical: -1 top, 1 bottom.
    const struct {
        int position;
        int x;
        int y;
    } cases[] = {{1, -1, -1}, {2, -1, 1}, {3, 1, -1}, {4, 1, 1}, {5, -1, -1},
                 {6, 0, -1},  {7, 1, -1}, {8, -1, 1}, {9, 0, 1}, {10, 1, 1}};
    auto s = flat(Kind::MultipleBars, 3);
    const auto data = rows({{1, 2, 3}, {4, 5, 6}});
    const QSize size(640, 480);
    for (const auto& c : cases) {
        s.legendPosition = c.position;
        const Drawn d = draw(s, data, size);
        const QRectF legend = legendBounds(d);
        SCOPED_TRACE(c.position);
        ASSERT_EQ(ofType(d.shapes, ObjectType::Legend).size(), 3u);
        // The width is split in thirds: at 640 pixels a centre left of 213.3 counts as left, right
        // of 426.7 as right, and between them as centre.
        const double third = size.width() / 3.0;
        const int x = legend.center().x() < third ? -1 : legend.center().x() > 2 * third ? 1 : 0;
        EXPECT_EQ(x, c.x);
        // Vertically there are two halves, since no position in the table stands at mid-height.
        // Image y grows downwards, so a centre above 240 of 480 gives -1, the top.
        EXPECT_EQ(legend.center().y() < size.height() / 2.0 ? -1 : 1, c.y);
        // The chart gives way: no bar under the legend.
        for (const auto* bar : ofType(d.shapes, ObjectType::Bar))
            EXPECT_FALSE(bar->bounds.intersects(legend));
        // Vertical legends stack their entries, horizontal ones line them up.
        const auto entries = ofType(d.shapes, ObjectType::Legend);
        // Positions 1 to 4 stack their entries and 5 to 10 line them up. This is why 1 and 5 may
        // share the same corner, top left, and still differ.
        const bool vertical = c.position <= 4;
        // Stacked entries must share exactly the same centre x. The comparison has no tolerance,
        // so entries of unequal width set flush left would fail here.
        EXPECT_EQ(entries[0]->bounds.center().x() == entries[1]->bounds.center().x(), vertical);
    }
}

TEST(chart_legend, EntriesReportTheirRowInSingleSeriesKindsAndTheirSeriesOtherwise) {
    const auto data = rows({{10, 1}, {30, 2}});
    const Drawn pie = draw(flat(Kind::Pie, 2), data);
    const auto pieEntries = ofType(pie.shapes, ObjectType::Legend);
    ASSERT_EQ(pieEntries.size(), 2u);
    // The hit numbers rows and series from 1 while the vector counts from 0, so entry 1 reports
    // row 2.
    EXPECT_EQ(pieEntries[1]->hit.row, 2);
    EXPECT_EQ(pieEntries[1]->hit.legend, QStringLiteral("R2"));
    EXPECT_EQ(pieEntries[1]->hit.value, 30.0);
    EXPECT_EQ(chart::objectTypeName(pieEntries[1]->hit.type), QStringLiteral("Legend"));
    // The entry's own anchor must lead back to the same entry, so a click on the legend reports
    // what the legend drew.
    EXPECT_EQ(chart::hitTest(pie.shapes, pieEntries[1]->anchor)->index, pieEntries[1]->hit.index);

    const Drawn bars = draw(flat(Kind::MultipleBars, 2), data);
    const auto barEntries = ofType(bars.shapes, ObjectType::Legend);
    ASSERT_EQ(barEntries.size(), 2u);
    EXPECT_EQ(barEntries[1]->hit.series, 2);
    // Row 0 stands for no row, because rows are numbered from 1 and a series entry covers all of
    // them.
    EXPECT_EQ(barEntries[1]->hit.row, 0);
    EXPECT_EQ(barEntries[1]->hit.legend, QStringLiteral("S2"));
    // The second series holds 1 and 2, so its total is 3. In the pie above, the entry carried the
    // single value of its row, 30.
    EXPECT_EQ(barEntries[1]->hit.value, 3.0) << "a series' entry carries its total";
}

TEST(chart_legend, EntriesBeyondTheRoomEndInACountOfTheRest) {
    const int series = 200;
    auto s = flat(Kind::Line, series);
    std::vector<std::vector<double>> values(2, std::vector<double>(series, 1.0));
    const Drawn d = draw(s, rows(values));
    const int shown = static_cast<int>(ofType(d.shapes, ObjectType::Legend).size());
    ASSERT_GT(shown, 10);
    // Some entries must be left out, or there would be no rest to count and the search below would
    // have nothing to find.
    ASSERT_LT(shown, series);
    bool counted = false;
    // The closing line is a text and not a legend shape, so it does not count towards `shown`.
    // With 40 entries shown, the text would have to read exactly "… +160".
    for (const auto& t : d.texts)
        counted |= t.text == QStringLiteral("… +%1").arg(series - shown);
    EXPECT_TRUE(counted);
}
