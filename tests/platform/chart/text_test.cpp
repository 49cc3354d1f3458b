// Texts that do not fit are cut short with an ellipsis, never drawn over one another; numbers
// are left out rather than cut.
#include "chart_support.h"
#include "platform/chart/number_text.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace charttest;
using chart::Kind;

namespace {

// Compares each pair of texts once. The first rectangle is shrunk by half a unit on every side, so
// labels that merely touch pass. A failed ASSERT leaves only this helper; the calling test goes
// on.
void expectApart(const Drawn& d) {
    for (size_t i = 0; i < d.texts.size(); ++i)
        for (size_t j = i + 1; j < d.texts.size(); ++j)
            ASSERT_FALSE(d.texts[i].rect.adjusted(0.5, 0.5, -0.5, -0.5).intersects(d.texts[j].rect))
                << d.texts[i].text.toStdString() << " / " << d.texts[j].text.toStdString();
}

} // namespace

TEST(chart_texts, ALongTitleIsCutShortInsideThePicture) {
    auto s = flat(Kind::MultipleBars);
    // 300 wide letters in a picture 300 pixels wide cannot fit, so the title has to be cut.
    s.title = QString(300, QLatin1Char('W'));
    s.subtitle = QStringLiteral("Wszystkie firmy/Wszystkie rodzaje/Wszyscy agenci");
    const Drawn d = draw(s, rows({{1, 2}}), QSize(300, 200));
    // front() on an empty list is undefined, so the test stops here if nothing was drawn. The
    // lines below rely on the title being the first text recorded.
    ASSERT_FALSE(d.texts.empty());
    const auto& title = d.texts.front();
    EXPECT_TRUE(title.text.endsWith(QStringLiteral("…")));
    EXPECT_LT(title.text.size(), 300);
    EXPECT_GE(title.rect.left(), 0);
    EXPECT_LE(title.rect.right(), 300);
    expectApart(d);
}

TEST(chart_texts, CrowdedLabelsAndLegendsStayApartAndKeepTheirEnds) {
    auto s = flat(Kind::MultipleBars, 12);
    // The number is padded to two digits, so the legends run from 01-2008 to 12-2008 and differ
    // only near their end.
    for (int i = 0; i < 12; ++i)
        s.series[static_cast<size_t>(i)].legend =
            QStringLiteral("PRZYPIS KOMUNIKAC.: %1-2008").arg(i + 1, 2, 10, QLatin1Char('0'));
    // 40 categories with 12 bars each, under long legends, leave far too little room in a picture
    // 500 pixels wide.
    std::vector<std::vector<double>> values(40, std::vector<double>(12, 5.0));
    auto data = rows(values);
    for (auto& r : data)
        r.legend = QStringLiteral("Towarzystwo Ubezpieczeń Wzajemnych ") + r.legend;
    s.xAxisCaption = QStringLiteral("Firmy ubezpieczeniowe działające na terenie kraju");
    s.yAxisCaption = QStringLiteral("Przypis składki");
    const Drawn d = draw(s, data, QSize(500, 360));
    expectApart(d);
    // Cut legends keep the month that tells them apart.
    int cut = 0;
    // The match is case-sensitive, so the caption "Przypis składki" is not taken for a legend.
    for (const auto& t : d.texts)
        if (t.text.startsWith(QStringLiteral("PRZY")) && t.text.contains(QStringLiteral("…"))) {
            ++cut;
            EXPECT_TRUE(t.text.endsWith(QStringLiteral("-2008"))) << t.text.toStdString();
        }
    // Without this count the test would also pass if no legend had been cut at all.
    EXPECT_GT(cut, 0);
}

TEST(chart_texts, ValuesThatDoNotFitAreLeftOutNotCut) {
    auto s = flat(Kind::MultipleBars, 8);
    s.valuesOnShapes = true;
    std::vector<std::vector<double>> values(30, std::vector<double>(8, 0.0));
    QSet<QString> written;
    for (size_t r = 0; r < values.size(); ++r)
        for (size_t i = 0; i < 8; ++i) {
            // The values run from 100000.00 to 365555.29 (239 steps of 1111.11) and all differ, so
            // a shortened number is not mistaken for another value's full text.
            values[r][i] = 100000.0 + static_cast<double>(r * 8 + i) * 1111.11;
            // Collects the full text of every value, made with the default number style, to
            // compare with what is drawn.
            written.insert(chart::formatNumber(values[r][i], 2, {}));
        }
    const Drawn d = draw(s, rows(values), QSize(640, 400));
    expectApart(d);
    int numbers = 0;
    // A text that begins with a digit and holds a comma is taken for a value. It must equal one of
    // the full texts collected above.
    for (const auto& t : d.texts)
        if (t.text.front().isDigit() && t.text.contains(QLatin1Char(','))) {
            ++numbers;
            EXPECT_TRUE(written.contains(t.text)) << t.text.toStdString();
        }
    // 30 rows of 8 series make 240 values. Fewer must be drawn, which proves that the crowding
    // this test is about took place.
    EXPECT_LT(numbers, 240) << "not every value fits";
}

TEST(chart_texts, CaptionsCategoryLabelsAndTheFontAreThoseSet) {
    auto s = flat(Kind::MultipleBars);
    s.fontFamily = QStringLiteral("DejaVu Serif");
    s.subtitle = QStringLiteral("Wszystkie firmy");
    s.xAxisCaption = QStringLiteral("Agenci");
    s.yAxisCaption = QStringLiteral("Przypis");
    // Keeps the first two characters of each category legend, so "01 Kowalski Jan" is drawn as
    // "01", with no ellipsis.
    s.categoryLabelLength = 2;
    auto data = rows({{1, 2}, {3, 4}});
    data[0].legend = QStringLiteral("01 Kowalski Jan");
    data[1].legend = QStringLiteral("02 Nowak Anna");
    const Drawn d = draw(s, data);
    QStringList texts;
    for (const auto& t : d.texts) {
        texts << t.text;
        EXPECT_EQ(t.font.family(), QStringLiteral("DejaVu Serif"));
    }
    // "Title" is not set in this test; it comes from the shared chart helpers.
    for (const char* expected : {"Title", "Wszystkie firmy", "Agenci", "Przypis", "01", "02"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(texts.contains(QStringLiteral("01 Kowalski Jan")));
    // The loop checks nothing if the caption is absent, but the list above has already required
    // it.
    for (const auto& t : d.texts)
        if (t.text == QStringLiteral("Przypis")) {
            EXPECT_TRUE(t.vertical) << "the value axis' caption reads upwards";
        }
}
