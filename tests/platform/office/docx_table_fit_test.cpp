/*
 * Checks how a table's columns are measured, fitted to a page and, when too wide, divided among
 * several tables. shareWidth is tried on hand-written needs, without a font. The other tests build
 * tables, let fitTable choose orientation and type size, and measure the result again with
 * columnNeeds, so they depend on real metrics from calibri(). A fit found by fitTable has to go
 * through applyFit before the table itself carries widths and a size.
 */
#include "platform/office/docx_table_fit.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

using office::ColumnNeeds;
using office::DocxDocument;
using office::Table;

int sum(const std::vector<int>& v) {
    return std::accumulate(v.begin(), v.end(), 0);
}

// The expectation is non-fatal, since a fatal one cannot stand in a function that returns a value.
// A missing font is reported here and the caller still runs on.
office::FontMetrics calibri() {
    office::FontMetrics font = office::FontMetrics::forFamily(office::kDocumentFont);
    EXPECT_TRUE(font.measured()) << "no Calibri nor Carlito: install fonts-crosextra-carlito";
    return font;
}

// A heading row and `rows` rows of `columns` copies of one value.
Table tableOf(int columns, const QString& heading, const QString& value, int rows = 3) {
    Table t;
    t.rows.emplace_back(static_cast<size_t>(columns), heading);
    for (int r = 0; r < rows; ++r)
        t.rows.emplace_back(static_cast<size_t>(columns), value);
    return t;
}

TEST(DocxTableFit, WidthsGoToTheRoomiestLevelThatFits) {
    // The least, natural and roomy widths add up to 600, 900 and 1300. A width of 1000 thus lies
    // between natural and roomy, and 700 between least and natural, which gives the cases their
    // bounds.
    const ColumnNeeds needs{{100, 200, 300}, {200, 400, 300}, {300, 400, 600}};
    const struct {
        const char* name;
        int width;
        const std::vector<int>* atLeast;
        const std::vector<int>* atMost; // null: no bound
    } cases[] = {
        {"roomy fits, spare shared", 2000, &needs.roomy, nullptr},
        {"natural fits", 1000, &needs.natural, &needs.roomy},
        {"only the least fit", 700, &needs.least, &needs.natural},
        {"exactly the least", 600, &needs.least, &needs.least},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> widths = office::shareWidth(needs, c.width);
        ASSERT_EQ(widths.size(), 3u);
        // One unit of rounding is allowed for each of the three columns.
        EXPECT_NEAR(sum(widths), c.width, 3);
        for (size_t i = 0; i < widths.size(); ++i) {
            EXPECT_GE(widths[i], (*c.atLeast)[i]) << i;
            if (c.atMost) {
                EXPECT_LE(widths[i], (*c.atMost)[i]) << i;
            }
        }
    }
    // Too narrow for the least: all narrowed alike, within the width.
    const std::vector<int> squeezed = office::shareWidth(needs, 300);
    EXPECT_LE(sum(squeezed), 300);
    // 300 is half of the least total of 600, so each least width is halved.
    EXPECT_EQ(squeezed, (std::vector<int>{50, 100, 150}));
}

TEST(DocxTableFit, PageAndSizeFollowTheColumns) {
    const office::FontMetrics font = calibri();
    const QString date = QStringLiteral("21-01-2019");
    const struct {
        const char* name;
        int columns;
        bool landscape;
        bool smaller; // set below 11 points
        bool fits;
    } cases[] = {
        {"three columns, portrait", 3, false, false, true},
        {"ten columns, landscape", 10, true, false, true},
        {"fourteen columns, smaller type", 14, true, true, true},
        {"forty columns, too wide for any size", 40, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Table t = tableOf(c.columns, QStringLiteral("Termin płatności"), date);
        const office::TableFit fit = office::fitTable(t, font);
        EXPECT_EQ(fit.landscape, c.landscape);
        EXPECT_EQ(fit.points < office::kTablePoints, c.smaller) << fit.points;
        EXPECT_EQ(fit.fits, c.fits);
        EXPECT_GE(fit.points, office::kReadablePoints);
        const int width = DocxDocument::textWidth(fit.landscape);
        if (c.fits) {
            // The largest size at which every date stays whole.
            EXPECT_LE(sum(office::columnNeeds(t, font, fit.points).least), width);
            // Half a point up, the least widths must overflow the page, which shows that the next
            // larger step was rightly refused.
            if (fit.points < office::kTablePoints) {
                EXPECT_GT(sum(office::columnNeeds(t, font, fit.points + 0.5).least), width);
            }
        }
        office::applyFit(t, font, fit);
        // The document's own size goes unsaid.
        EXPECT_EQ(t.fontPoints, fit.points == office::kDocumentPoints ? 0 : fit.points);
        EXPECT_LE(sum(t.columnWidths), width);
        // Widths are whole numbers, so up to one unit a column may be lost: ten columns may fall
        // short by 10.
        EXPECT_GE(sum(t.columnWidths), width - c.columns);
        const ColumnNeeds needs = office::columnNeeds(t, font, fit.points);
        // The test of c.fits skips the loop for forty columns, whose widths are squeezed below
        // their least needs.
        for (size_t i = 0; c.fits && i < t.columnWidths.size(); ++i)
            EXPECT_GE(t.columnWidths[i], needs.least[i]) << "column " << i;
    }
}

TEST(DocxTableFit, ATableNoPageHoldsIsSplitIntoTheFewestTablesKeepingItsLegends) {
    const office::FontMetrics font = calibri();
    // A monthly statistic: the legends, then twelve months of two measures.
    Table t;
    // The empty first heading stands over the legends; with 24 months the table has 25 columns.
    std::vector<QString> heading{QString()};
    for (const char* measure : {"PRZYPIS", "INKASO"})
        for (int m = 1; m <= 12; ++m)
            heading.push_back(QStringLiteral("%1: %2-2024")
                                  .arg(QLatin1String(measure))
                                  .arg(m, 2, 10, QLatin1Char('0')));
    t.rows.push_back(heading);
    for (const char* legend : {"101001OC posiadaczy pojazdów", "201001Autocasco"}) {
        std::vector<QString> row{QString::fromUtf8(legend)};
        // Starts at 1 because the legend already fills column 0. The no-break spaces keep each
        // amount in one piece, so wrapping cannot narrow its column.
        for (size_t c = 1; c < heading.size(); ++c)
            row.push_back(QString::fromUtf8("1\u00a0234\u00a0567"));
        t.rows.push_back(row);
    }
    t.columnAlignments.assign(heading.size(), office::Alignment::Right);
    t.columnAlignments[0] = office::Alignment::Left;
    ASSERT_FALSE(office::fitTable(t, font).fits) << "the fixture must be too wide for one table";

    const office::SplitTables split = office::splitToFit(t, 1, font);
    // Fatal, because one less than this count is a divisor below, and a single table would make it
    // zero.
    ASSERT_GE(split.tables.size(), 2u);
    EXPECT_TRUE(split.fit.landscape);
    EXPECT_TRUE(split.fit.fits);
    const int width = DocxDocument::textWidth(true);
    std::vector<QString> months;
    for (const Table& part : split.tables) {
        EXPECT_EQ(part.fontPoints,
                  split.fit.points == office::kDocumentPoints ? 0 : split.fit.points);
        ASSERT_EQ(part.rows.size(), t.rows.size());
        for (size_t r = 0; r < t.rows.size(); ++r)
            EXPECT_EQ(part.rows[r][0], t.rows[r][0]) << "the legends begin every table";
        EXPECT_EQ(part.columnAlignments.front(), office::Alignment::Left);
        EXPECT_EQ(part.columnAlignments.back(), office::Alignment::Right);
        // Column 0 is the repeated legend, so the months alone are gathered here.
        months.insert(months.end(), part.rows[0].begin() + 1, part.rows[0].end());
        const ColumnNeeds needs = office::columnNeeds(part, font, split.fit.points);
        EXPECT_LE(sum(needs.least), width);
        for (size_t c = 0; c < part.columnWidths.size(); ++c)
            EXPECT_GE(part.columnWidths[c], needs.least[c]);
    }
    EXPECT_EQ(months, std::vector<QString>(heading.begin() + 1, heading.end()))
        << "every month once, in order";
    // One table fewer would not fit even at the smallest size.
    const size_t fewer = split.tables.size() - 1;
    // Rounded up: 24 months over 2 tables give 12, over 5 give 5, and some table must hold at
    // least that many. If such a table overflows at the smallest size, the lower count of tables
    // is impossible.
    const size_t each = (heading.size() - 1 + fewer - 1) / fewer;
    Table widest = tableOf(static_cast<int>(each) + 1, heading[1], t.rows[1][1], 2);
    for (auto& row : widest.rows)
        row[0] = t.rows[1][0];
    // The loop put a legend in the heading row too; it is blanked again to match the fixture.
    widest.rows[0][0].clear();
    EXPECT_GT(sum(office::columnNeeds(widest, font, office::kReadablePoints).least), width);

    // A table that fits comes back whole.
    const Table small = tableOf(4, QStringLiteral("Przypis"), QStringLiteral("12"));
    EXPECT_EQ(office::splitToFit(small, 1, font).tables.size(), 1u);
}

} // namespace
