// Colour modes, the random colours' redraw rule, the colours used at the last redraw,
// brushes, opacity, shadow and the background.
#include "chart_support.h"

#include <array>
#include <gtest/gtest.h>

using namespace charttest;
using chart::BrushType;
using chart::ColorMode;
using chart::Kind;
using chart::Lines;
using chart::ObjectType;

namespace {

const auto twoGroups = std::vector<std::vector<double>>{{70, 40}, {55, 20}};

// Without grid lines, a sampled pixel next to a shape shows background and not a line that happens
// to pass there.
chart::Settings plain(Kind kind, int series = 2) {
    auto s = flat(kind, series);
    s.gridLines = Lines::None;
    return s;
}

} // namespace

TEST(chart_colors, CustomColoursComeFromTheSeriesOrForSingleSeriesKindsFromTheRows) {
    auto s = plain(Kind::MultipleBars);
    s.colorMode = ColorMode::Custom;
    s.series[0].color = QColor(100, 175, 213);
    s.series[1].color = QColor(162, 169, 167);
    auto data = rows(twoGroups);
    data[0].color = QColor(255, 255, 0);
    data[1].color = QColor(192, 251, 74);
    const Drawn bars = draw(s, data);
    // The rows have colours of their own here, yet the series colours are used because this kind
    // draws several series.
    EXPECT_EQ(bars.colors, (std::vector<QColor>{QColor(100, 175, 213), QColor(162, 169, 167)}));
    const auto* bar = find(bars.shapes, ObjectType::Bar, 2, 2);
    EXPECT_TRUE(near(pixel(bars.image, bar->anchor), QColor(162, 169, 167), 1));

    s.kind = Kind::Pie;
    const Drawn pie = draw(s, data);
    // A single-series kind colours by row, so the same data now yields the two row colours and
    // ignores those of the series.
    EXPECT_EQ(pie.colors, (std::vector<QColor>{QColor(255, 255, 0), QColor(192, 251, 74)}));
    const auto* slice = find(pie.shapes, ObjectType::Slice, 2, 1);
    EXPECT_TRUE(near(pixel(pie.image, slice->anchor), QColor(192, 251, 74), 1));

    // A row without a colour of its own takes a basic one rather than none.
    data[1].color = QColor();
    // A default QColor is invalid, so this shows that a replacement was chosen for the second row.
    EXPECT_TRUE(draw(s, data).colors[1].isValid());
}

TEST(chart_colors, RandomColoursAreDrawnAnewOnlyAfterTheModeKindOrBrushChanges) {
    // One chart is kept for the whole test. The draw helper would start a new one with the same
    // seed each time, so it could show neither colours being kept nor colours being renewed.
    chart::Chart c(11);
    c.setSize(QSize(400, 300));
    auto s = plain(Kind::MultipleBars);
    s.colorMode = ColorMode::Random;
    c.setSettings(s);
    const auto data = rows(twoGroups);
    c.redraw(data);
    const auto first = c.usedColors();
    ASSERT_EQ(first.size(), 2u);
    // Equal colours here would make the two series impossible to tell apart, and would weaken the
    // comparisons that follow.
    EXPECT_NE(first[0], first[1]);

    c.redraw(data);
    EXPECT_EQ(c.usedColors(), first) << "kept between redraws";
    c.change([](chart::Settings& x) {
        x.title = QStringLiteral("Another title");
        x.depth = 5;
        x.valuesOnShapes = true;
    });
    c.redraw(data);
    EXPECT_EQ(c.usedColors(), first) << "other settings keep them";

    // Stacked bars also need one colour per series, so the difference comes from the change of
    // kind and not from a different number of colours.
    c.change([](chart::Settings& x) { x.kind = Kind::StackedBars; });
    c.redraw(data);
    const auto afterKind = c.usedColors();
    EXPECT_NE(afterKind, first);

    c.change([](chart::Settings& x) { x.brush = BrushType::Gradient; });
    c.redraw(data);
    const auto afterBrush = c.usedColors();
    EXPECT_NE(afterBrush, afterKind);

    // Custom for a while (the colours on screen are copied in), then random again without
    // a redraw in between: the next redraw still draws new ones.
    c.change([&](chart::Settings& x) {
        x.colorMode = ColorMode::Custom;
        x.series[0].color = afterBrush[0];
        x.series[1].color = afterBrush[1];
    });
    // The mode is now the same as at the last redraw, so comparing the settings of two redraws
    // would miss the change. It has to be noted at the moment it is made.
    c.change([](chart::Settings& x) { x.colorMode = ColorMode::Random; });
    c.redraw(data);
    EXPECT_NE(c.usedColors(), afterBrush);

    // A pie needs one per row: more rows, more colours, the earlier ones kept.
    c.change([](chart::Settings& x) { x.kind = Kind::Pie; });
    c.redraw(data);
    const auto pie = c.usedColors();
    // Going from two rows to four adds two colours. The first two must stay, or existing slices
    // would change colour whenever a row is added.
    c.redraw(rows({{1}, {2}, {3}, {4}}));
    ASSERT_EQ(c.usedColors().size(), 4u);
    EXPECT_EQ(c.usedColors()[0], pie[0]);
    EXPECT_EQ(c.usedColors()[1], pie[1]);
}

TEST(chart_colors, BasicAndGradientModesAreFixed) {
    auto s = plain(Kind::Pie, 1);
    const auto data = rows({{1}, {2}, {3}, {4}});
    s.colorMode = ColorMode::Basic;
    const auto basic = draw(s, data).colors;
    EXPECT_EQ(draw(s, data).colors, basic);
    // Only neighbours are compared, since slices that touch are the ones that need to differ.
    for (size_t i = 1; i < basic.size(); ++i)
        EXPECT_NE(basic[i], basic[i - 1]);

    s.colorMode = ColorMode::Gradient;
    const auto shades = draw(s, data).colors;
    ASSERT_EQ(shades.size(), 4u);
    for (size_t i = 1; i < shades.size(); ++i) {
        // Each shade must be strictly lighter than the one before it, so two equal shades in a row
        // fail as well.
        EXPECT_GT(qGray(shades[i].rgb()), qGray(shades[i - 1].rgb())) << "dark to light";
        EXPECT_NEAR(shades[i].hsvHue(), shades[0].hsvHue(), 6) << "of one colour";
    }
}

TEST(chart_colors, BrushesFillPlainShadedOrGrey) {
    auto s = plain(Kind::SimpleBars, 1);
    const auto data = rows({{70}, {40}});
    // Samples one row of the bar near its left edge, at its anchor and near its right edge.
    // Staying two pixels inside avoids edge pixels blended with the background.
    auto acrossBar = [&](BrushType brush) {
        s.brush = brush;
        const Drawn d = draw(s, data);
        const auto* bar = find(d.shapes, ObjectType::Bar, 1, 1);
        const QRectF b = bar->bounds;
        const double y = bar->anchor.y();
        return std::array<QColor, 3>{pixel(d.image, QPointF(b.left() + 2, y)),
                                     pixel(d.image, bar->anchor),
                                     pixel(d.image, QPointF(b.right() - 2, y))};
    };
    const auto solid = acrossBar(BrushType::Solid);
    EXPECT_EQ(solid[0], solid[1]);
    EXPECT_EQ(solid[1], solid[2]);
    const auto gradient = acrossBar(BrushType::Gradient);
    // The gap of 20 grey levels asks for a visible slope across the bar, not just a rounding
    // difference.
    EXPECT_GT(qGray(gradient[0].rgb()), qGray(gradient[2].rgb()) + 20) << "lit from the left";
    const auto mono = acrossBar(BrushType::Monochrome);
    for (const QColor& c : mono)
        EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << c.name().toStdString();
}

TEST(chart_colors, OpacityZeroLeavesTheBackgroundShowing) {
    auto s = plain(Kind::MultipleBars);
    // The bars are still listed as shapes at opacity 0; only their paint is invisible.
    s.opacity = 0;
    const Drawn d = draw(s, rows(twoGroups));
    for (const auto* bar : ofType(d.shapes, ObjectType::Bar))
        EXPECT_TRUE(isWhite(pixel(d.image, bar->anchor)));
    s.opacity = 128;
    const Drawn half = draw(s, rows(twoGroups));
    const auto* bar = find(half.shapes, ObjectType::Bar, 1, 1);
    const QColor seen = pixel(half.image, bar->anchor);
    // An opacity of 128 out of 255 is about half, so the white background and the bar mix evenly:
    // a blue of 100 gives (100 + 255) / 2 = 177. The tolerance covers 128 not being exactly half.
    EXPECT_NEAR(seen.blue(), (bar->color.blue() + 255) / 2, 3);
}

TEST(chart_colors, ShadowsFallToTheLowerRight) {
    auto s = plain(Kind::SimpleBars, 1);
    // The gap leaves free background beside the bar, so the sample two pixels to its right can
    // only be white or shadow.
    s.barGap = 20;
    const auto data = rows({{70}, {40}});
    auto besideBar = [&](bool shadow) {
        s.shadow = shadow;
        const Drawn d = draw(s, data);
        const auto* bar = find(d.shapes, ObjectType::Bar, 1, 1);
        return pixel(d.image, QPointF(bar->bounds.right() + 2, bar->anchor.y()));
    };
    EXPECT_TRUE(isWhite(besideBar(false)));
    const QColor shade = besideBar(true);
    EXPECT_LT(qGray(shade.rgb()), 230);
    EXPECT_TRUE(shade.red() == shade.green() && shade.green() == shade.blue()) << "a grey shadow";
}

TEST(chart_colors, TheBackgroundLevelShadesOneEnd) {
    auto s = plain(Kind::MultipleBars);
    // With no rows there is only the background and the title, and column 1 keeps clear of the
    // centred text.
    auto ends = [&](int level) {
        s.backGradientLevel = level;
        const Drawn d = draw(s, {});
        return std::pair{QColor(d.image.pixel(1, 1)),
                         QColor(d.image.pixel(1, d.image.height() - 2))};
    };
    const auto [top0, bottom0] = ends(0);
    EXPECT_TRUE(isWhite(top0) && isWhite(bottom0));
    // The sign picks the end that is shaded: a positive level darkens the bottom, a negative one
    // the top, and the other end stays white.
    const auto [top5, bottom5] = ends(5);
    EXPECT_TRUE(isWhite(top5));
    EXPECT_LT(bottom5.red(), 240);
    const auto [topNeg, bottomNeg] = ends(-5);
    EXPECT_LT(topNeg.red(), 240);
    EXPECT_TRUE(isWhite(bottomNeg));
    s.backGradientLevel = 0;
    s.backColor1 = QColor(0, 0, 128);
    s.backColor2 = QColor(0, 128, 0);
    const Drawn d = draw(s, {});
    // With two different colours the picture blends from the first at the top to the second at the
    // bottom. The outermost rows are read because the blend moves away from the pure colours
    // further in.
    EXPECT_TRUE(near(QColor(d.image.pixel(1, 0)), QColor(0, 0, 128), 2));
    EXPECT_TRUE(near(QColor(d.image.pixel(1, d.image.height() - 1)), QColor(0, 128, 0), 2));
}
