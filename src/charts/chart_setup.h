#pragma once

#include "platform/chart/settings.h"
#include "platform/core/user_error.h"
#include "stats/stat_request.h"

#include <QColor>
#include <QString>

namespace charts {

// The six kinds of statistics that reach the chart window, by the request's period, breakdown
// and split.
enum class Mode {
    OnePeriod,       // one period, totals
    OnePeriodSplit,  // the same, split
    TwoPeriods,      // two periods compared
    TwoPeriodsSplit, // the same, split
    Months,          // one period month by month
    MonthsSplit,     // the same, split
};

// The chart-kind list the Style tab offers (see kind_lists.h).
enum class KindList { SingleSeries, Portfolio, MultiSeries };

// The kind panel of the Style tab shown when the window opens.
enum class KindPanel { Pie, Bars };

// The series colours of the set-ups.
inline const QColor kBlue{100, 175, 213};
inline const QColor kGrey{162, 169, 167};
inline const QColor kGreen{192, 251, 74};
inline const QColor kYellow{255, 255, 0};

// A request the chart window cannot set up: a combination that the criteria window never
// sends, or months that give no column or more than can be named.
class SetupError : public UserError {
public:
    using UserError::UserError;
};

// What the set-up decides for one request.
struct ChartSetup {
    Mode mode = Mode::OnePeriod;
    chart::Settings settings; // series, texts, colours, kind and shape, ready for the redraw
    KindList kindList = KindList::SingleSeries;
    KindPanel panel = KindPanel::Pie;
    bool valuesBox = false; // "Pokazuj wartosci na wykresie" ticked
    QString op2;            // `OP2` with the mode's suffix, as the title uses it
    QString cot;            // the group caption: the heading of the legend column of the outputs
};

Mode modeOf(const stats::StatRequest& request);

// dd-mm-yyyy of the first and last day of a period joined by a hyphen.
QString periodText(const QDate& from, const QDate& to);

// The label of month k (1 = the month of `from`): mm-yyyy.
QString monthLabel(const QDate& from, int k);

// The chart set up for a request, as the window's start makes it before the first redraw. Throws
// SetupError for a request outside the six kinds of statistics.
ChartSetup setUpChart(const stats::StatRequest& request);

} // namespace charts
