// Every chart kind drawn offscreen: its shapes, where they answer hit tests and what colour
// they are drawn in; and the awkward inputs (nothing, zeros, one row, very many).
#include "chart_support.h"

#include <gtest/gtest.h>
#include <set>

using namespace charttest;
using chart::Kind;
using chart::ObjectType;

namespace {

// One case per kind: the type its values are drawn as, and the name that objectTypeName must give
// for that type.
struct KindCase {
    Kind kind;
    ObjectType type;
    const char* typeName;
};

// The tests below run once for each entry, so a new kind is covered only when it is added here.
const KindCase kindCases[] = {
    {Kind::Pie, ObjectType::Slice, "Slice"},
    {Kind::Doughnut, ObjectType::Slice, "Slice"},
    {Kind::Points, ObjectType::Point, "Point"},
    {Kind::Line, ObjectType::Point, "Point"},
    {Kind::Area, ObjectType::Area, "Area"},
    {Kind::SimpleBars, ObjectType::Bar, "Bar"},
    {Kind::MultipleBars, ObjectType::Bar, "Bar"},
    {Kind::StackedBars, ObjectType::Bar, "Bar"},
    {Kind::StackedArea, ObjectType::Area, "Area"},
    {Kind::Bars3D, ObjectType::Bar, "Bar"},
    {Kind::HorizontalSimpleBars, ObjectType::Bar, "Bar"},
    {Kind::HorizontalMultipleBars, ObjectType::Bar, "Bar"},
    {Kind::HorizontalStackedBars, ObjectType::Bar, "Bar"},
};

class EachKind : public ::testing::TestWithParam<KindCase> {};

// Test names must be unique and made of letters, digits and underscores, which the kind's number
// satisfies.
std::string kindName(const ::testing::TestParamInfo<KindCase>& info) {
    return "kind" + std::to_string(chart::kindCode(info.param.kind));
}

// The second series stays small so that in overlapping areas the first shows above it; 3D
// bars put the first series in front, so there the second is the taller.
std::vector<chart::Row> sampleRows(Kind kind) {
    // In the 3D sample the second series is at least three times the first, so it rises above the
    // bar standing in front of it.
    if (kind == Kind::Bars3D)
        return rows({{10, 30}, {15, 50}, {12, 40}});
    return rows({{30, 5}, {50, 8}, {40, 6}});
}

} // namespace

TEST_P(EachKind, EveryValueIsAShapeThatAnswersAtItsPlaceInItsColour) {
    const auto& c = GetParam();
    auto s = flat(c.kind);
    // The lanes are set apart by the depth; without it the second series would stand directly
    // behind the first.
    if (c.kind == Kind::Bars3D)
        s.depth = 20;
    const auto data = sampleRows(c.kind);
    const Drawn d = draw(s, data);
    const bool single = chart::isSingleSeries(c.kind);

    // Three rows give three pairs for a single-series kind and six otherwise. The sample rows
    // always hold two values, so a single-series kind must ignore the second.
    std::set<std::pair<int, int>> expected;
    for (int r = 1; r <= 3; ++r)
        for (int series = 1; series <= (single ? 1 : 2); ++series)
            expected.insert({r, series});
    std::set<std::pair<int, int>> seen;
    for (const chart::Shape* shape : ofType(d.shapes, c.type)) {
        seen.insert({shape->hit.row, shape->hit.series});
        EXPECT_EQ(chart::objectTypeName(shape->hit.type), QString::fromLatin1(c.typeName));
        // Rows and series count from 1 in a hit but from 0 in the data: row 2, series 1 is
        // data[1].values[0], which is 50 in the ordinary sample.
        const auto& row = data[static_cast<size_t>(shape->hit.row - 1)];
        EXPECT_EQ(shape->hit.value, row.values[static_cast<size_t>(shape->hit.series - 1)].number);
        EXPECT_EQ(shape->hit.legend,
                  single ? row.legend : QStringLiteral("S%1").arg(shape->hit.series));

        // The anchor must lie where its own shape is on top. If another shape covered it, the hit
        // would carry a different index and the pixel a different colour.
        const auto hit = chart::hitTest(d.shapes, shape->anchor);
        ASSERT_TRUE(hit) << "row " << shape->hit.row << " series " << shape->hit.series;
        EXPECT_EQ(hit->index, shape->hit.index);
        EXPECT_TRUE(near(pixel(d.image, shape->anchor), shape->color))
            << "row " << shape->hit.row << " series " << shape->hit.series;
    }
    // Comparing whole sets catches a missing shape as well as one that should not be there.
    EXPECT_EQ(seen, expected);
    // Colours: one per row for single-series kinds, else one per series.
    EXPECT_EQ(d.colors.size(), single ? 3u : 2u);
    EXPECT_EQ(ofType(d.shapes, ObjectType::Legend).size(), single ? 3u : 2u);
    EXPECT_FALSE(chart::hitTest(d.shapes, QPointF(2, 2)));
}

TEST_P(EachKind, NoDataDrawsBackgroundAndTitlesOnly) {
    auto s = flat(GetParam().kind);
    s.subtitle = QStringLiteral("Subtitle");
    const Drawn d = draw(s, {});
    EXPECT_TRUE(d.shapes.empty());
    // One text is the title set by flat, the other the subtitle added above.
    ASSERT_EQ(d.texts.size(), 2u);
    // The last text is taken as the lowest one, so everything beneath it must be bare background.
    const double below = d.texts.back().rect.bottom() + 1;
    for (int y = static_cast<int>(below); y < d.image.height(); y += 3)
        for (int x = 0; x < d.image.width(); x += 3)
            ASSERT_TRUE(isWhite(QColor(d.image.pixel(x, y)))) << x << "," << y;
}

TEST_P(EachKind, AwkwardInputsDrawWithoutOverlappingTexts) {
    const Kind kind = GetParam().kind;
    std::vector<std::vector<double>> zeros(4, std::vector<double>(2, 0.0));
    std::vector<std::vector<double>> many(30, std::vector<double>(99));
    // The remainder is 0 to 199, so values run from -40 to 159 and mix negative with positive: row
    // 0, series 0 gives -40, and row 1, series 1 gives 48 - 40 = 8.
    for (size_t r = 0; r < many.size(); ++r)
        for (size_t i = 0; i < many[r].size(); ++i)
            many[r][i] = static_cast<double>((r * 37 + i * 11) % 200) - 40;
    std::vector<std::vector<double>> thousand(1000, std::vector<double>{0.0});
    // Values cycle from 1 to 17 and are never zero, so no row drops out for lack of size.
    for (size_t r = 0; r < thousand.size(); ++r)
        thousand[r][0] = static_cast<double>(r % 17 + 1);
    const struct {
        const char* name;
        std::vector<std::vector<double>> values;
        int series;
    } inputs[] = {{"all zero", zeros, 2},
                  {"one row", {{12.5, 3}}, 2},
                  {"99 x 30", many, 99},
                  {"1000 rows", thousand, 1}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.name);
        auto s = flat(kind, in.series);
        // Values, both captions and the title are all switched on, to crowd the picture with as
        // many texts as possible.
        s.valuesOnShapes = true;
        s.xAxisCaption = QStringLiteral("Categories");
        s.yAxisCaption = QStringLiteral("Values");
        s.depth = 20;
        const Drawn d = draw(s, rows(in.values), QSize(800, 600));
        const QRectF picture(0, 0, 800, 600);
        for (size_t i = 0; i < d.texts.size(); ++i) {
            // Each rectangle shrinks by half a pixel on every side, so texts that merely touch do
            // not count as overlapping. Starting j after i compares each pair once.
            const QRectF a = d.texts[i].rect.adjusted(0.5, 0.5, -0.5, -0.5);
            ASSERT_TRUE(picture.contains(a)) << d.texts[i].text.toStdString();
            for (size_t j = i + 1; j < d.texts.size(); ++j)
                ASSERT_FALSE(a.intersects(d.texts[j].rect.adjusted(0.5, 0.5, -0.5, -0.5)))
                    << d.texts[i].text.toStdString() << " / " << d.texts[j].text.toStdString();
        }
        const auto shapes = ofType(d.shapes, GetParam().type);
        // Points and areas still have a place at zero, so they must be drawn; a slice or bar of
        // zero has no size and is left out.
        if (in.values == zeros && GetParam().type != ObjectType::Area &&
            GetParam().type != ObjectType::Point)
            EXPECT_TRUE(shapes.empty()) << "zero values draw no slices or bars";
        else
            EXPECT_FALSE(shapes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(chart, EachKind, ::testing::ValuesIn(kindCases), kindName);

TEST(chart_kinds, CodeThreeAndOtherCodesAreNoKind) {
    // Code 3 is a hole inside the range 1 to 14, while 0, 15 and -1 lie outside it.
    for (int code : {0, 3, 15, -1})
        EXPECT_FALSE(chart::kindFromCode(code)) << code;
    std::set<int> single;
    // The check of k comes first, so the empty result for code 3 is skipped and never
    // dereferenced.
    for (int code = 1; code <= 14; ++code)
        if (auto k = chart::kindFromCode(code); k && chart::isSingleSeries(*k))
            single.insert(code);
    EXPECT_EQ(single, (std::set<int>{1, 2, 7, 12}));
}

TEST(chart_kinds, AnInvalidKindDrawsOnlyTheTitles) {
    auto s = flat(Kind::MultipleBars);
    // The cast bypasses kindFromCode, which would refuse this number, and so puts a value with no
    // matching kind into the settings.
    s.kind = static_cast<Kind>(3);
    const Drawn d = draw(s, rows({{1, 2}}));
    EXPECT_TRUE(d.shapes.empty());
    EXPECT_EQ(d.texts.size(), 1u);
}
