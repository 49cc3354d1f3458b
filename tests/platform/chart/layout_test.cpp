// The layout as the renderer reports it (its texts and shapes): a subtitle wraps onto lines
// that hold all of it, category labels stay whole and distinct, values stand on their own bars
// and keep clear of every other bar and text.
#include "chart_support.h"
#include "platform/chart/number_text.h"
#include "platform/chart/text_wrap.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace charttest;
using chart::Kind;

namespace {

void expectApart(const std::vector<chart::TextItem>& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            ASSERT_FALSE(texts[i].rect.adjusted(0.5, 0.5, -0.5, -0.5).intersects(texts[j].rect))
                << texts[i].text.toStdString() << " / " << texts[j].text.toStdString();
}

QString withoutBlanks(QString s) {
    return s.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The kinds of the agency's sample, as `Legend` holds them: a code of six digits, then the name.
const char* const kKinds[] = {
    "101001OC posiadaczy pojazdów",
    "101002OC komunikacyjne – flota",
    "102001Zielona Karta",
    "201001Autocasco",
    "202001NNW kierowcy i pasażerów",
    "203001Assistance komunikacyjny",
    "204001Szyby samochodowe",
    "301001Mieszkanie i dom – pakie",
    "302001Mienie od ognia i innych",
    "303001OC w życiu prywatnym",
    "401001NNW szkolne dzieci i mło",
    "501001OC działalności gospodar",
    "601001Ubezpieczenie na życie",
    "701001Koszty leczenia za grani",
    "801001Budynki rolnicze (obowią",
    "802001OC rolników",
};

// A subtitle naming a long selection, as the filter builder writes it.
QString longSelection() {
    QStringList kinds;
    for (const char* k : kKinds)
        kinds << QString::fromUtf8(k);
    return QStringLiteral("(*  Wszystkie towarzystwa)/(") + kinds.join(QStringLiteral(", ")) +
           QStringLiteral(")/(01Kowalski Jan, 02Nowak Anna, 03Wiśniewska Małgorzata)");
}

// The window's look: depth, gradient brush, bands.
chart::Settings windowLook(Kind kind, int series) {
    auto s = flat(kind, series);
    s.depth = 20;
    s.brush = chart::BrushType::Gradient;
    s.bands = chart::Lines::Horizontal;
    s.title = QStringLiteral("Za okres: 01-01-2024-31-12-2024/Przypis");
    s.subtitle = QStringLiteral("(*  Wszystkie towarzystwa)/(*    Wszystkie rodzaje)/(*Wszyscy)");
    s.xAxisCaption = QStringLiteral("Rodzaje ubezp.");
    s.yAxisCaption = QStringLiteral("Wartość");
    s.categoryLabelLength = 6;
    return s;
}

// Rows of the sample's kinds with the values given (cycled), two decimals each.
std::vector<chart::Row> kindRows(int count, int series, const std::vector<double>& values) {
    std::vector<chart::Row> out;
    for (int r = 0; r < count; ++r) {
        chart::Row row;
        const QString name = QString::fromUtf8(kKinds[r % 16]);
        row.legend = r < 16 ? name : QStringLiteral("%1%2").arg(900000 + r).arg(name.mid(6));
        for (int i = 0; i < series; ++i)
            row.values.push_back({values[static_cast<size_t>((r * series + i)) % values.size()] +
                                      r * 0.37 + i * 0.11,
                                  2});
        out.push_back(row);
    }
    return out;
}

// The subtitle's lines: the texts after the title's in its font.
QStringList subtitleLines(const Drawn& d) {
    QStringList lines;
    for (size_t i = 1; i < d.texts.size() && d.texts[i].font == d.texts[1].font; ++i)
        lines << d.texts[i].text;
    return lines;
}

} // namespace

TEST(chart_layout, ASubtitleWrapsOntoLinesThatHoldAllOfIt) {
    const QString unbroken = QStringLiteral("(") + QString(180, QLatin1Char('7')) + u')';
    const struct {
        QSize size;
        QString subtitle;
        int lines; // at least
    } cases[] = {
        {{800, 600}, longSelection(), 3},
        {{640, 480}, longSelection(), 4},
        {{980, 740}, longSelection(), 3},
        {{1047, 718}, longSelection(), 3}, // a landscape A4 page
        {{800, 600}, QStringLiteral("(* Wszystkie)/(* Wszystkie rodzaje)/(*Wszyscy agenci)"), 1},
        {{640, 480}, unbroken, 2}, // one word: broken where it must be
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subtitle.left(40).toStdString() + " at " + std::to_string(c.size.width()));
        auto s = windowLook(Kind::SimpleBars, 1);
        s.subtitle = c.subtitle;
        const Drawn d = draw(s, kindRows(16, 1, {120000, 4000}), c.size);
        ASSERT_GE(d.texts.size(), 2u);
        EXPECT_EQ(d.texts[0].text, s.title);
        const QStringList lines = subtitleLines(d);
        EXPECT_GE(lines.size(), c.lines);
        EXPECT_EQ(withoutBlanks(lines.join(QString())), withoutBlanks(c.subtitle));
        for (size_t i = 1; i <= static_cast<size_t>(lines.size()); ++i) {
            EXPECT_FALSE(d.texts[i].text.contains(QStringLiteral("…")));
            EXPECT_GE(d.texts[i].rect.left(), 0);
            EXPECT_LE(d.texts[i].rect.right(), c.size.width());
            if (i > 1) {
                EXPECT_GE(d.texts[i].rect.top(), d.texts[i - 1].rect.bottom() - 0.5)
                    << "lines in order, one under another";
            }
        }
        expectApart(d.texts);
    }
}

TEST(chart_layout, ASubtitleTooLongForItsShareOfThePictureEndsWithAnEllipsis) {
    auto s = windowLook(Kind::SimpleBars, 1);
    s.subtitle = longSelection() + u'/' + longSelection() + u'/' + longSelection();
    const Drawn d = draw(s, kindRows(16, 1, {120000, 4000}), QSize(400, 300));
    const QStringList lines = subtitleLines(d);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("…"))) << lines.back().toStdString();
    QString shown = withoutBlanks(lines.join(QString()));
    shown.chop(1);
    EXPECT_TRUE(withoutBlanks(s.subtitle).startsWith(shown));
    // The chart keeps most of the picture.
    EXPECT_LE(d.texts[static_cast<size_t>(lines.size())].rect.bottom(), 300 * 0.4);
    EXPECT_FALSE(ofType(d.shapes, chart::ObjectType::Bar).empty());
    expectApart(d.texts);
}

TEST(chart_layout, WrappingBreaksAfterSeparatorsAndInsideAWordOnlyWhenAllowed) {
    // Ten units a character.
    const auto measure = [](const QString& t) { return 10.0 * static_cast<double>(t.size()); };
    const struct {
        const char* text;
        double width;
        bool breakWords;
        QStringList lines;
    } cases[] = {
        {"(A, B)/(C)/(D)", 100, true, {"(A, B)/", "(C)/(D)"}},
        {"(A, B)/(C)/(D)", 60, true, {"(A,", "B)/", "(C)/", "(D)"}},
        {"x;yy;z", 40, true, {"x;", "yy;z"}},
        {"Ala ma kota", 60, true, {"Ala ma", "kota"}},
        {"Ala  ma   kota", 200, true, {"Ala  ma   kota"}},
        {"abcdefghij/x", 40, true, {"abcd", "efgh", "ij/x"}},
        {"abcdefghij/x", 40, false, {"abcdefghij/", "x"}},
        {"  lead and trail  ", 100, true, {"lead and", "trail"}},
        {"", 100, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QStringList lines =
            chart::wrapText(QString::fromUtf8(c.text), c.width, measure, c.breakWords);
        EXPECT_EQ(lines, c.lines);
        if (c.breakWords) {
            for (const auto& l : lines)
                EXPECT_LE(measure(l), c.width) << l.toStdString();
        }
    }
}

// 101001 and 101002 never both read "101…": every label shown is a whole code, no two alike,
// clear of one another; narrow slots turn the labels rather than cut them.
TEST(chart_layout, CategoryLabelsStayWholeAndDistinct) {
    const QRegularExpression code(QStringLiteral("^\\d{6}$"));
    const struct {
        Kind kind;
        int series;
        int rows;
        QSize size;
        bool all; // every category has its label
    } cases[] = {
        {Kind::SimpleBars, 1, 16, {800, 600}, true},  {Kind::SimpleBars, 1, 16, {640, 480}, true},
        {Kind::SimpleBars, 1, 16, {980, 740}, true},  {Kind::MultipleBars, 2, 16, {800, 600}, true},
        {Kind::StackedBars, 3, 16, {640, 480}, true}, {Kind::Bars3D, 2, 16, {800, 600}, true},
        {Kind::Line, 2, 16, {640, 480}, true},        {Kind::Area, 1, 16, {800, 600}, true},
        {Kind::SimpleBars, 1, 6, {800, 600}, true},   {Kind::SimpleBars, 1, 80, {640, 480}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(chart::kindCode(c.kind)) + ", " + std::to_string(c.rows) +
                     " rows at " + std::to_string(c.size.width()));
        const auto data = kindRows(c.rows, c.series, {120000, 4000, 60000});
        const Drawn d = draw(windowLook(c.kind, c.series), data, c.size);
        QSet<QString> codes;
        for (const auto& r : data)
            codes.insert(r.legend.left(6));
        QStringList labels;
        for (const auto& t : d.texts) {
            EXPECT_FALSE(t.text.size() <= 6 && t.text.front().isDigit() &&
                         t.text.contains(QStringLiteral("…")))
                << "a label cut short: " << t.text.toStdString();
            if (code.match(t.text).hasMatch() && codes.contains(t.text))
                labels << t.text;
        }
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
            << "labels alike";
        if (c.all)
            EXPECT_EQ(labels.size(), c.rows);
        else
            EXPECT_GE(labels.size(), c.rows / 8);
        expectApart(d.texts);
    }
}

// Each segment of a stack carries its value, inside it: along it, or turned when the segment
// is narrower than the number.
TEST(chart_layout, StackedSegmentsCarryTheirValues) {
    const struct {
        Kind kind;
        QSize size;
    } cases[] = {{Kind::StackedBars, {800, 600}},
                 {Kind::StackedBars, {980, 740}},
                 {Kind::HorizontalStackedBars, {800, 600}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(chart::kindCode(c.kind)) + " at " +
                     std::to_string(c.size.width()));
        auto s = windowLook(c.kind, 4);
        s.valuesOnShapes = true;
        // Thirteen agents' premium and collections, motor and other, as the sample has them.
        const auto data = kindRows(13, 4, {95123.45, 160398.64, 33393.57, 53663.28, 41012.5});
        const Drawn d = draw(s, data, c.size);
        const auto bars = ofType(d.shapes, chart::ObjectType::Bar);
        ASSERT_EQ(bars.size(), 13u * 4u);
        QSet<const chart::Shape*> carrying;
        for (const auto& t : d.texts) {
            const auto* under = chart::shapeAt(d.shapes, t.rect.center());
            if (!under || under->hit.type != chart::ObjectType::Bar)
                continue;
            carrying.insert(under);
            EXPECT_EQ(t.text, chart::formatNumber(*under->hit.value, 2, {}))
                << "a value on another segment";
            EXPECT_TRUE(under->bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.rect))
                << t.text.toStdString() << " leaves its segment";
        }
        // A segment with room for a number along or across it holds its own (its bounds take
        // in its depth, 16 pixels across and 12 up).
        for (const auto* b : bars) {
            const QSizeF room = b->bounds.size() - QSizeF(16, 12);
            const double along = c.kind == Kind::StackedBars ? room.height() : room.width();
            const double across = c.kind == Kind::StackedBars ? room.width() : room.height();
            if (along >= 80 && across >= 16) {
                EXPECT_TRUE(carrying.contains(b))
                    << "row " << b->hit.row << ", series " << b->hit.series << " shows no value";
            }
        }
        EXPECT_GE(carrying.size(), 13 * 4 / 2);
        expectApart(d.texts);
    }
}

// A value never covers another bar, however small its own bar or tall its neighbours: a bar's
// faces (its depth included) that a value's box meets are the faces of the bar it belongs to.
TEST(chart_layout, ValuesKeepClearOfOtherBars) {
    const struct {
        Kind kind;
        int series;
        QSize size;
        bool all; // every bar shows its value
    } cases[] = {
        {Kind::SimpleBars, 1, {980, 740}, true},
        {Kind::SimpleBars, 1, {800, 600}, true},
        {Kind::SimpleBars, 1, {640, 480}, false},
        {Kind::MultipleBars, 2, {980, 740}, false},
        {Kind::MultipleBars, 4, {1600, 1000}, false},
        {Kind::Bars3D, 2, {800, 600}, false},
        {Kind::HorizontalSimpleBars, 1, {800, 600}, true},
        {Kind::HorizontalMultipleBars, 2, {800, 600}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(chart::kindCode(c.kind)) + " with " + std::to_string(c.series) +
                     " at " + std::to_string(c.size.width()));
        auto s = windowLook(c.kind, c.series);
        s.valuesOnShapes = true;
        // Tall bars beside small ones.
        const auto data =
            kindRows(16, c.series,
                     {106355.91, 3026.27, 1747.62, 153475.33, 3240.1, 27082.92, 540.78, 17231.82});
        const Drawn d = draw(s, data, c.size);
        const auto bars = ofType(d.shapes, chart::ObjectType::Bar);
        QSet<QString> numbers;
        for (const auto* b : bars)
            numbers.insert(chart::formatNumber(*b->hit.value, 2, {}));
        int written = 0;
        for (const auto& t : d.texts) {
            if (!numbers.contains(t.text))
                continue;
            ++written;
            const QRectF box = t.rect.adjusted(0.5, 0.5, -0.5, -0.5);
            for (const auto* b : bars) {
                bool meets = false;
                for (const auto& part : b->parts)
                    meets = meets || part.intersects(box);
                if (meets) {
                    EXPECT_EQ(chart::formatNumber(*b->hit.value, 2, {}), t.text)
                        << t.text.toStdString() << " covers the bar of row " << b->hit.row
                        << ", series " << b->hit.series;
                }
            }
        }
        if (c.all)
            EXPECT_EQ(written, static_cast<int>(bars.size()));
        else
            EXPECT_GE(written, static_cast<int>(bars.size()) / 3);
        expectApart(d.texts);
    }
}
