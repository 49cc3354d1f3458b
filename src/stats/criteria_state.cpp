/*
 * Keeps the criteria consistent as choices arrive: a chooser refuses a disabled option before
 * changing anything, then stores the choice, moves others that no longer fit and updates the flags
 * later calls test. Months and a comparison exclude each other, while ticking the split or
 * choosing policies disables the kinds. The box texts are derived from the lists, so each change
 * made to a list here is followed by a refresh.
 */
#include "stats/criteria_state.h"

namespace stats {

CriteriaState::CriteriaState(SelectionLists lists) : lists_(std::move(lists)) {
    resetToAllRow(lists_.firmusie, AllRows::BeginsWithBlankAsterisk);
    resetToAllRow(lists_.rusie, AllRows::BeginsWithBlankAsterisk);
    resetToAllRow(lists_.agusie, AllRows::BeginsWithBlankAsterisk);
    refreshBoxes();
}

bool CriteriaState::enabled(Criterion criterion) const {
    switch (criterion) {
    case Criterion::GroupingKinds:
        return groupingKinds_;
    case Criterion::KindsButton:
        return kindsButton_;
    case Criterion::MeasureBoth:
        return measureBoth_;
    case Criterion::BreakdownMonths:
        return breakdownMonths_;
    case Criterion::PeriodComparison:
        return periodComparison_;
    }
    return false;
}

bool CriteriaState::chooseGrouping(Grouping grouping) {
    if (grouping == Grouping::Kinds && !groupingKinds_)
        return false;
    grouping_ = grouping;
    return true;
}

bool CriteriaState::chooseMeasure(Measure measure) {
    if (measure == Measure::PremiumAndCollections && !measureBoth_)
        return false;
    measure_ = measure;
    if (measure == Measure::Policies) {
        // Policies are counted per policy, not per kind: the kinds are taken whole.
        kindsButton_ = false;
        groupingKinds_ = false;
        grouping_ = Grouping::Companies;
        resetKinds();
    } else if (!split_) {
        // Leaving Policies frees the kinds unless the split still holds them; the grouping stays
        // at Companies until another is chosen.
        groupingKinds_ = true;
        kindsButton_ = true;
    }
    return true;
}

void CriteriaState::setSplit(bool ticked) {
    split_ = ticked;
    if (ticked) {
        // The split is by kind itself, so kinds are neither chosen nor grouped by.
        kindsButton_ = false;
        groupingKinds_ = false;
        grouping_ = Grouping::Companies;
        if (breakdown_ == Breakdown::Months) {
            measureBoth_ = false;
            if (measure_ == Measure::PremiumAndCollections)
                measure_ = Measure::Premium;
        } else {
            measureBoth_ = true;
        }
        resetKinds();
    } else {
        groupingKinds_ = true;
        measureBoth_ = true;
        kindsButton_ = true;
    }
}

bool CriteriaState::chooseBreakdown(Breakdown breakdown) {
    if (breakdown == Breakdown::Months && !breakdownMonths_)
        return false;
    breakdown_ = breakdown;
    if (breakdown == Breakdown::Totals) {
        periodComparison_ = true;
        measureBoth_ = true;
    } else {
        periodComparison_ = false;
        period_ = Period::Single;
        measureBoth_ = !split_;
        // Choosing Collections and then Months with the split ticked ends at Premium; choosing
        // both first and ticking the split last keeps Collections, since setSplit replaces only
        // the combined measure.
        if (split_)
            measure_ = Measure::Premium;
    }
    // period_ must be settled by now: the rule puts the breakdown back to Totals whenever it finds
    // a comparison.
    applyPeriodRule();
    return true;
}

bool CriteriaState::choosePeriod(Period period) {
    if (period == Period::Comparison && !periodComparison_)
        return false;
    period_ = period;
    applyPeriodRule();
    return true;
}

void CriteriaState::applyPeriodRule() {
    if (period_ == Period::Comparison) {
        breakdownMonths_ = false;
        breakdown_ = Breakdown::Totals;
    } else {
        breakdownMonths_ = true;
    }
}

// Reports one fault at a time, the first period's before the second's. Dates left in po1 and po2
// do not matter for a single period.
std::optional<DateRangeFault> CriteriaState::dateRangeTest() const {
    if (auto fault = dateRangeFault(xod1, xdo1, WhichPeriod::First))
        return fault;
    if (period_ == Period::Comparison)
        return dateRangeFault(po1, po2, WhichPeriod::Second);
    return std::nullopt;
}

void CriteriaState::refreshBoxes() {
    // Qualified because the member of the same name hides the free function.
    boxes_ = stats::refreshBoxes(lists_);
}

bool CriteriaState::resetEmptyDimensions() {
    const bool reset = stats::resetEmptyDimensions(lists_);
    if (reset)
        refreshBoxes();
    return reset;
}

void CriteriaState::resetKinds() {
    resetToAllRow(lists_.rusie, AllRows::ContainsAsterisk);
    refreshBoxes();
}

// A snapshot: the dates go in unchecked, and later choices do not reach it.
PressInput CriteriaState::pressInput() const {
    PressInput in;
    in.grouping = grouping_;
    in.measure = measure_;
    in.split = split_;
    in.breakdown = breakdown_;
    in.period = period_;
    in.xod1 = xod1;
    in.xdo1 = xdo1;
    in.po1 = po1;
    in.po2 = po2;
    return in;
}

} // namespace stats
