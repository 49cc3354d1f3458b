/*
 * Turns a statistics request into what the chart window starts with: the settings, the mode, the
 * list of chart kinds, the captions and the panel. setUpChart refuses requests it cannot chart,
 * picks one of six modes and lets that mode choose the series, the kind list and the suffix of the
 * title; the texts and the first chart kind follow from these. Series are tied to value columns by
 * the order in which they are added, so that order matters throughout. Only column names are set
 * here; no sales figures are read.
 */
#include "charts/chart_setup.h"

#include "platform/table/environment.h"
#include "stats/months.h"
#include "stats/sales.h"

#include <array>

namespace charts {

namespace {

using chart::Kind;
using chart::MarkerDiamond;
using chart::MarkerStar;
using stats::Breakdown;
using stats::Grouping;
using stats::Measure;
using stats::Period;

const QString kStruktura = QStringLiteral("/Struktura sprzedaży");
const QString kWgMiesiecy = QStringLiteral("/Szczególowo wg m-cy");
const QString kPortfelWgMiesiecy = QStringLiteral("/Portfel ub.-Szczególowo wg m-cy");

[[noreturn]] void refuse() {
    throw SetupError(QStringLiteral("Nie można przygotować wykresu dla tej statystyki.\t"));
}

struct Look {
    QColor color;
    int marker;
};
// The colours and markers of the series in their usual order.
constexpr int kBlueStar = 0, kGreyDiamond = 1, kGreenStar = 2, kYellowDiamond = 3;
// `which` must be one of the four constants above, as the array is indexed without a check.
Look look(int which) {
    static const std::array<Look, 4> looks{{{kBlue, MarkerStar},
                                            {kGrey, MarkerDiamond},
                                            {kGreen, MarkerStar},
                                            {kYellow, MarkerDiamond}}};
    return looks[static_cast<size_t>(which)];
}

// The column number is taken before the push: the first series reads Chart1, the fifth Chart5.
// Reordering the calls therefore ties legends and colours to other figures.
void addSeries(chart::Settings& s, const QString& legend, Look l) {
    chart::SeriesSettings series;
    series.valueColumn = QStringLiteral("Chart%1").arg(s.series.size() + 1);
    series.legend = legend;
    series.color = l.color;
    series.marker = l.marker;
    s.series.push_back(series);
}

// The measure's name in the one-period and two-period legends (Przypis i Inkaso names its two
// figures apart).
QString measureName(Measure measure) {
    // Przypis and Inkaso together have no single name and give an empty string; the callers deal
    // with that measure before they come here.
    switch (measure) {
    case Measure::Premium:
        return QStringLiteral("PRZYPIS");
    case Measure::Policies:
        return QStringLiteral("ILOSĆ POLIS");
    case Measure::Collections:
        return QStringLiteral("INKASO");
    case Measure::PremiumAndCollections:
        break;
    }
    return {};
}

// The length of the code at the front of `Legend`.
int categoryLabelLength(Grouping grouping) {
    switch (grouping) {
    case Grouping::Kinds:
        return 6;
    case Grouping::Agents:
        return 2;
    case Grouping::Companies:
        break;
    }
    return 3;
}

// One series for each measure, doubled by the split: a split request for both measures gives four,
// first the two KOMUNIKAC. series, then the two POZOSTALE ones.
void onePeriodSeries(chart::Settings& s, Measure measure, bool split) {
    const QString przypis = QStringLiteral("PRZYPIS");
    const QString inkaso = QStringLiteral("INKASO");
    if (!split) {
        if (measure == Measure::PremiumAndCollections) {
            addSeries(s, przypis, look(kBlueStar));
            addSeries(s, inkaso, look(kGreyDiamond));
        } else {
            addSeries(s, measureName(measure), look(kBlueStar));
        }
        return;
    }
    const QString kom = QStringLiteral(" KOMUNIKAC.");
    const QString poz = QStringLiteral(" POZOSTALE");
    if (measure == Measure::PremiumAndCollections) {
        addSeries(s, przypis + kom, look(kBlueStar));
        addSeries(s, inkaso + kom, look(kGreyDiamond));
        addSeries(s, przypis + poz, look(kGreenStar));
        addSeries(s, inkaso + poz, look(kYellowDiamond));
    } else {
        addSeries(s, measureName(measure) + kom, look(kBlueStar));
        addSeries(s, measureName(measure) + poz, look(kGreyDiamond));
    }
}

// The period is the outer order: with both measures Chart1 and Chart2 belong to `p1`, Chart3 and
// Chart4 to `p2`. A single measure uses just Chart1 and Chart2, one for each period.
void twoPeriodSeries(chart::Settings& s, Measure measure, const QString& p1, const QString& p2) {
    if (measure == Measure::PremiumAndCollections) {
        addSeries(s, QStringLiteral("PRZYPIS: ") + p1, look(kBlueStar));
        addSeries(s, QStringLiteral("INKASO: ") + p1, look(kGreyDiamond));
        addSeries(s, QStringLiteral("PRZYPIS: ") + p2, look(kGreenStar));
        addSeries(s, QStringLiteral("INKASO: ") + p2, look(kYellowDiamond));
        return;
    }
    const QString a = measureName(measure) + QStringLiteral(": ");
    addSeries(s, a + p1, look(kBlueStar));
    addSeries(s, a + p2, look(kGreyDiamond));
}

void twoPeriodSplitSeries(chart::Settings& s, Measure measure, const QString& p1,
                          const QString& p2) {
    if (measure == Measure::PremiumAndCollections) {
        // Eight series: Chart1 to Chart4 for `p1`, Chart5 to Chart8 for `p2`. The four looks
        // repeat for the second period, so only the legend tells the periods apart.
        for (const QString& p : {p1, p2}) {
            addSeries(s, QStringLiteral("PRZYPIS KOM: ") + p, look(kBlueStar));
            addSeries(s, QStringLiteral("INKASO KOM: ") + p, look(kGreyDiamond));
            addSeries(s, QStringLiteral("PRZYPIS INNE: ") + p, look(kGreenStar));
            addSeries(s, QStringLiteral("INKASO INNE: ") + p, look(kYellowDiamond));
        }
        return;
    }
    const QString a = measure == Measure::Premium       ? QStringLiteral("PRZYPIS")
                      : measure == Measure::Collections ? QStringLiteral("INKASO")
                                                        : QStringLiteral("IL.POLIS");
    // The second period's pair takes yellow and blue, not the first pair's colours again.
    addSeries(s, a + QStringLiteral(" KOM: ") + p1, look(kBlueStar));
    addSeries(s, a + QStringLiteral(" INNE: ") + p1, look(kGreyDiamond));
    addSeries(s, a + QStringLiteral(" KOM: ") + p2, look(kYellowDiamond));
    addSeries(s, a + QStringLiteral(" INNE: ") + p2, look(kBlueStar));
}

// Every month series is blue with a star: first the months of one prefix, then of the other.
void monthSeries(chart::Settings& s, const QDate& yod, int months, const QStringList& prefixes) {
    // Three months with two prefixes give six series: Chart1 to Chart3 for the first prefix,
    // Chart4 to Chart6 for the second.
    for (const QString& prefix : prefixes) {
        for (int k = 1; k <= months; ++k)
            addSeries(s, prefix + monthLabel(yod, k), look(kBlueStar));
    }
}

// Each prefix makes one run of months in monthSeries, so two prefixes double the number of series.
// Their order decides which value columns each run reads.
QStringList monthPrefixes(Measure measure, bool split) {
    if (!split) {
        switch (measure) {
        case Measure::Premium:
            return {QStringLiteral("PRZYPIS: ")};
        case Measure::Policies:
            return {QStringLiteral("LICZBA POLIS: ")};
        case Measure::PremiumAndCollections:
            return {QStringLiteral("PRZYPIS: "), QStringLiteral("INKASO: ")};
        case Measure::Collections:
            break;
        }
        return {QStringLiteral("INKASO: ")};
    }
    switch (measure) {
    case Measure::Premium:
        return {QStringLiteral("PRZYPIS KOM: "), QStringLiteral("PRZYPIS POZOSTALE: ")};
    case Measure::Policies:
        return {QStringLiteral("Liczba POLIS KOM.: "), QStringLiteral("Liczba POLIS POZOSTALE: ")};
    case Measure::PremiumAndCollections: // never sent split by months
    case Measure::Collections:
        break;
    }
    return {QStringLiteral("INKASO KOM: "), QStringLiteral("INKASO POZOSTALE: ")};
}

// setUpChart calls this before it builds anything, so its later steps can count on the result:
// modeOf gets no comparison by months there, and monthPrefixes gets no split of both measures.
void checkRequest(const stats::StatRequest& r) {
    const bool months = r.breakdown == Breakdown::Months;
    if (r.period == Period::Comparison && months)
        refuse();
    if (months && r.split && r.measure == Measure::PremiumAndCollections)
        refuse();
    if (months) {
        // monthColumns is asked only when the period has at least one month. A count below 1 would
        // otherwise pass through monthSeries without adding a series and leave an empty chart.
        if (stats::liczbaMiesiecy(r.yod, r.ydo) < 1 ||
            stats::monthColumns(r) > stats::kMaxValueColumns)
            refuse();
    }
}

} // namespace

Mode modeOf(const stats::StatRequest& r) {
    // Months are tested before the comparison, so a request with both would count as a month mode;
    // setUpChart has refused such a request by then.
    if (r.breakdown == Breakdown::Months)
        return r.split ? Mode::MonthsSplit : Mode::Months;
    if (r.period == Period::Comparison)
        return r.split ? Mode::TwoPeriodsSplit : Mode::TwoPeriods;
    return r.split ? Mode::OnePeriodSplit : Mode::OnePeriod;
}

QString periodText(const QDate& from, const QDate& to) {
    return table::Environment::formatDate(from) + QLatin1Char('-') +
           table::Environment::formatDate(to);
}

QString monthLabel(const QDate& from, int k) {
    // Starting from the first day keeps addMonths from clipping a day such as the 31st. `k` counts
    // from 1: from 15 November 2027, k = 3 gives 1 January 2028.
    const QDate month = QDate(from.year(), from.month(), 1).addMonths(k - 1);
    // Relies on the formatted date ending in the month and year, seven characters together.
    return table::Environment::formatDate(month).right(7);
}

ChartSetup setUpChart(const stats::StatRequest& r) {
    checkRequest(r);
    ChartSetup out;
    out.mode = modeOf(r);
    out.cot = stats::groupCaption(r.grouping);
    const QString p1 = periodText(r.yod, r.ydo);
    const QString p2 = periodText(r.xpo1, r.xpo2);
    chart::Settings& s = out.settings;
    // addSeries numbers the value columns by the size of this list, so it must be empty before the
    // first call.
    s.series.clear();

    // Step 1: the kind list, the series and the suffix; step 3: the series.
    out.op2 = r.OP2;
    // `op2` gets its suffix in this switch, and the title below takes it in; building the title
    // earlier would lose the suffix.
    switch (out.mode) {
    case Mode::OnePeriod:
        out.kindList = KindList::SingleSeries;
        onePeriodSeries(s, r.measure, false);
        break;
    case Mode::OnePeriodSplit:
        out.kindList = KindList::Portfolio;
        out.op2 += kStruktura;
        onePeriodSeries(s, r.measure, true);
        break;
    case Mode::TwoPeriods:
        out.kindList = KindList::MultiSeries;
        twoPeriodSeries(s, r.measure, p1, p2);
        break;
    case Mode::TwoPeriodsSplit:
        out.kindList = KindList::MultiSeries;
        out.op2 += kStruktura;
        twoPeriodSplitSeries(s, r.measure, p1, p2);
        break;
    case Mode::Months:
    case Mode::MonthsSplit: {
        const bool split = out.mode == Mode::MonthsSplit;
        out.kindList = KindList::MultiSeries;
        out.op2 += split ? kPortfelWgMiesiecy : kWgMiesiecy;
        monthSeries(s, r.yod, stats::liczbaMiesiecy(r.yod, r.ydo), monthPrefixes(r.measure, split));
        break;
    }
    }

    // Step 2: the data binding.
    s.dataSource = QStringLiteral("sales");
    s.rowLegendField = QStringLiteral("Legend");
    s.rowColorField = QStringLiteral("Color");
    s.rowDetachField = QStringLiteral("Detach");
    s.rowHideField = QStringLiteral("Hide_Slice");
    s.categoryLabelLength = categoryLabelLength(r.grouping);

    // Step 4: the texts.
    s.title = out.mode == Mode::TwoPeriods || out.mode == Mode::TwoPeriodsSplit
                  ? QStringLiteral("Za okresy: ") + p1 + QLatin1Char('/') + p2 + QLatin1Char('/') +
                        out.op2
                  : QStringLiteral("Za okres: ") + p1 + QLatin1Char('/') + out.op2;
    // The slashes stay when all three parts are empty, so the subtitle set here always has some
    // text, and chartsDocument gives such a subtitle its own line.
    s.subtitle = r.ytul + QLatin1Char('/') + r.yrodz + QLatin1Char('/') + r.yid;
    s.fontFamily = QStringLiteral("Verdana");
    s.xAxisCaption = r.xax;
    s.yAxisCaption = r.yax;

    // Step 5: the colours.
    s.backColor1 = Qt::white;
    s.backColor2 = Qt::white;
    s.backGradientLevel = 5;
    s.colorMode = chart::ColorMode::Random;
    s.brush = chart::BrushType::Gradient;
    s.opacity = 255;

    // Step 6: the first kind; a doughnut only for one measure of one period without the split.
    const bool doughnut =
        out.mode == Mode::OnePeriod && r.measure != Measure::PremiumAndCollections;
    // One period with both measures already has two series, which is why the measure is tested as
    // well as the mode.
    s.kind = doughnut ? Kind::Doughnut : Kind::MultipleBars;

    // Step 7: the shape.
    s.depth = 20;
    s.wideEllipse = true;
    s.piePercentages = true;
    s.barGap = 10;
    s.margins = chart::Margins{10, 5, 10, 10};

    // Step 9: the Style tab's panel and its values box; the chart follows the box.
    out.panel = doughnut ? KindPanel::Pie : KindPanel::Bars;
    // The box and valuesOnShapes start from the same flag, so the panel shows what the chart
    // draws.
    out.valuesBox = doughnut;
    s.valuesOnShapes = doughnut;
    return out;
}

} // namespace charts
