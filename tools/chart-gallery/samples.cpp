/*
 * Builds settings and rows for sample charts from fixed literals and formulas, with no randomness
 * and no input files, so the same arguments give the same chart each time. Settings and rows come
 * from separate functions and are matched by position: the first value of a row goes with the
 * first series, and so on. A caller therefore pairs functions of one family and passes
 * manySeriesSettings and manySeriesRows the same series count.
 */
#include "samples.h"

#include <QStringList>
#include <cmath>

namespace gallery {

namespace {

const QColor blue(100, 175, 213);
const QColor grey(162, 169, 167);

} // namespace

chart::Settings onePeriodSettings(chart::Kind kind) {
    chart::Settings s;
    s.series = {{QStringLiteral("Chart1"), QStringLiteral("PRZYPIS"), blue, chart::MarkerStar},
                {QStringLiteral("Chart2"), QStringLiteral("INKASO"), grey, chart::MarkerDiamond}};
    s.categoryLabelLength = 2;
    s.title = QStringLiteral("Za okres: 01-01-2008-31-12-2008/Przypis i Inkaso");
    s.subtitle = QStringLiteral("Wszystkie firmy/Wszystkie rodzaje/Wszyscy agenci");
    s.xAxisCaption = QStringLiteral("Agenci");
    s.yAxisCaption = QStringLiteral("Przypis i inkaso [zł]");
    s.kind = kind;
    s.valuesOnShapes = chart::isPie(kind);
    return s;
}

std::vector<chart::Row> onePeriodRows() {
    const QStringList agents = {
        QStringLiteral("01 Kowalski Jan"),     QStringLiteral("02 Nowak Anna"),
        QStringLiteral("03 Wiśniewski Piotr"), QStringLiteral("04 Wójcik Maria"),
        QStringLiteral("05 Kamińska Ewa"),     QStringLiteral("06 Lewandowski Adam"),
        QStringLiteral("07 Zielińska Zofia"),  QStringLiteral("08 Szymański Tomasz")};
    const double premium[] = {48250.50, 31020.00, 27340.75, 19880.10,
                              15400.00, 12075.30, 8650.00,  5210.45};
    const double collected[] = {45100.00, 29800.20, 21010.00, 19880.10,
                                11200.00, 12000.00, 6400.75,  5210.45};
    std::vector<chart::Row> rows;
    // The loop is bounded by agents alone, so premium and collected each need an entry for every
    // agent; here all three hold eight.
    for (int i = 0; i < agents.size(); ++i) {
        chart::Row r;
        r.legend = agents[i];
        r.values = {{premium[i], 2}, {collected[i], 2}};
        rows.push_back(r);
    }
    return rows;
}

chart::Settings manySeriesSettings(int series) {
    chart::Settings s;
    for (int i = 0; i < series; ++i) {
        // Twelve series make a year: i = 0 gives 01-2008, i = 12 gives 01-2009 and i = 96 gives
        // 01-2016. The fixed title below therefore fits 97 series.
        const int month = i % 12 + 1;
        const int year = 2008 + i / 12;
        s.series.push_back(
            {QStringLiteral("Chart%1").arg(i + 1),
             QStringLiteral("PRZYPIS: %1-%2").arg(month, 2, 10, QLatin1Char('0')).arg(year),
             QColor(100, 175, 213), chart::MarkerStar});
    }
    s.categoryLabelLength = 3;
    s.title = QStringLiteral("Za okres: 01-01-2008-31-01-2016/Przypis/Szczególowo wg m-cy");
    s.subtitle = QStringLiteral("Wszystkie firmy/Wszystkie rodzaje/Wszyscy agenci");
    s.xAxisCaption = QStringLiteral("Firmy ubezp.");
    s.yAxisCaption = QStringLiteral("Przypis [zł]");
    return s;
}

std::vector<chart::Row> manySeriesRows(int rows, int series, bool negatives) {
    std::vector<chart::Row> out;
    for (int r = 0; r < rows; ++r) {
        chart::Row row;
        row.legend = QStringLiteral("F%1 Towarzystwo Ubezpieczeń nr %2")
                         .arg(r % 100, 2, 10, QLatin1Char('0'))
                         .arg(r + 1);
        for (int s = 0; s < series; ++s) {
            // Before any sign change the value lies between 100 and 2270: 1000, a wave of at most
            // 900 either way, and a step from 0 to 370.
            double v =
                1000.0 + 900.0 * std::sin(0.7 * r + 0.31 * s) + 37.0 * ((r * 7 + s * 3) % 11);
            // Row 0 of series 0 starts at 1000 and becomes -500 here; after it, every fifth cell
            // along the row is turned the same way.
            if (negatives && (r + s) % 5 == 0)
                v = -v / 2;
            row.values.push_back({std::round(v * 100) / 100, 2});
        }
        out.push_back(row);
    }
    return out;
}

} // namespace gallery
