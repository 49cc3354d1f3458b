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

bool CriteriaState::chooseGrouping(int grouping) {
    if (grouping < 1 || grouping > 3 || (grouping == 1 && !groupingKinds_))
        return false;
    grouping_ = grouping;
    return true;
}

bool CriteriaState::chooseMeasure(int measure) {
    if (measure < 1 || measure > 4 || (measure == 3 && !measureBoth_))
        return false;
    measure_ = measure;
    if (measure == 2) {
        // Policies are counted per policy, not per kind: the kinds are taken whole.
        kindsButton_ = false;
        groupingKinds_ = false;
        grouping_ = 3;
        resetKinds();
    } else if (!portfolio_) {
        groupingKinds_ = true;
        kindsButton_ = true;
    }
    return true;
}

void CriteriaState::setPortfolio(bool ticked) {
    portfolio_ = ticked;
    if (ticked) {
        // The split is by kind itself, so kinds are neither chosen nor grouped by.
        kindsButton_ = false;
        groupingKinds_ = false;
        grouping_ = 3;
        if (months_) {
            measureBoth_ = false;
            if (measure_ == 3)
                measure_ = 1;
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

bool CriteriaState::chooseBreakdown(bool months) {
    if (months && !breakdownMonths_)
        return false;
    months_ = months;
    if (!months) {
        periodComparison_ = true;
        measureBoth_ = true;
    } else {
        periodComparison_ = false;
        comparison_ = false;
        measureBoth_ = !portfolio_;
        if (portfolio_)
            measure_ = 1;
    }
    applyPeriodRule();
    return true;
}

bool CriteriaState::choosePeriod(bool comparison) {
    if (comparison && !periodComparison_)
        return false;
    comparison_ = comparison;
    applyPeriodRule();
    return true;
}

void CriteriaState::applyPeriodRule() {
    if (comparison_) {
        breakdownMonths_ = false;
        months_ = false;
    } else {
        breakdownMonths_ = true;
    }
}

std::optional<DateRangeFault> CriteriaState::dateRangeTest() const {
    if (auto fault = dateRangeFault(xod1, xdo1, WhichPeriod::First))
        return fault;
    if (comparison_)
        return dateRangeFault(po1, po2, WhichPeriod::Second);
    return std::nullopt;
}

void CriteriaState::refreshBoxes() {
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

PressInput CriteriaState::pressInput() const {
    PressInput in;
    in.grupowanie = grouping_;
    in.miara = measure_;
    in.portfel = portfolio_;
    in.miesiace = months_;
    in.porownanie = comparison_;
    in.xod1 = xod1;
    in.xdo1 = xdo1;
    in.po1 = po1;
    in.po2 = po2;
    return in;
}

} // namespace stats
