#pragma once

#include "stats/criteria.h"
#include "stats/date_range.h"
#include "stats/press.h"
#include "stats/selection_lists.h"

#include <QDate>
#include <QString>
#include <optional>

namespace stats {

// The options of the criteria window that its rules enable and disable.
enum class Criterion {
    GroupingKinds,    // "w robiciu na Rodzaje ubezp." (first grouping option)
    KindsButton,      // Command5 "\<Rodzaj/e"
    MeasureBoth,      // "Przypis i Inkaso" (third measure option)
    BreakdownMonths,  // "Szczegółowo w rozbiciu na miesiące"
    PeriodComparison, // "Okresy do porównania"
};

// The model of the criteria window `wyjscie2`: its option groups, the portfolio box (the
// split), the enabling rules and the moves they make, the four date boxes, the selection lists
// with the texts of their boxes. The window shows it; wykresy-cli drives it the same way.
class CriteriaState {
public:
    // The lists as made from the dictionaries; each is reset to its all-row (the rows whose
    // name begins with " *") and the boxes are refreshed, as when the window opens.
    explicit CriteriaState(SelectionLists lists);

    Grouping grouping() const { return grouping_; }
    Measure measure() const { return measure_; }
    bool split() const { return split_; }
    Breakdown breakdown() const { return breakdown_; }
    Period period() const { return period_; }
    bool enabled(Criterion criterion) const;
    // po1, po2 and their labels Label5, Label6 are shown only for a comparison.
    bool secondPeriodShown() const { return period_ == Period::Comparison; }

    // The user's choices. A disabled option cannot be chosen: the call is refused (false) and
    // nothing changes.
    bool chooseGrouping(Grouping grouping);
    bool chooseMeasure(Measure measure);
    void setSplit(bool ticked);
    bool chooseBreakdown(Breakdown breakdown);
    bool choosePeriod(Period period);

    QDate xod1, xdo1; // the first period (empty: no date)
    QDate po1, po2;   // the second period

    // The range test run when "\<Firma/y" receives the focus: the first period, then the
    // second one when a comparison is chosen.
    std::optional<DateRangeFault> dateRangeTest() const;

    SelectionLists& lists() { return lists_; }
    const SelectionLists& lists() const { return lists_; }
    const BoxTexts& boxes() const { return boxes_; }
    // Re-reads the three boxes from the lists (after a picker, after ticking by code).
    void refreshBoxes();
    // The press's reset of every dimension whose box is empty; true when one was reset.
    bool resetEmptyDimensions();

    // The choices as the press reads them.
    PressInput pressInput() const;

private:
    void resetKinds();
    void applyPeriodRule();

    SelectionLists lists_;
    BoxTexts boxes_;
    Grouping grouping_ = Grouping::Kinds;
    Measure measure_ = Measure::Premium;
    bool split_ = false;
    Breakdown breakdown_ = Breakdown::Totals;
    Period period_ = Period::Single;
    bool groupingKinds_ = true;
    bool kindsButton_ = true;
    bool measureBoth_ = true;
    bool breakdownMonths_ = true;
    bool periodComparison_ = true;
};

} // namespace stats
