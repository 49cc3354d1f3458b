/*
 * Carries one statistics request from the window's choices to a finished sales table, in two
 * phases. checkRequest fills a StatRequest, has the filter texts built from the selection lists
 * and throws StatError before an agency table is read; it also changes the lists when it resets
 * empty ones. computeRequest then makes the group list xx, gathers the rows of one or two periods
 * and hands them to one of six sales builders. The optional second request tells the second phase
 * whether this is a comparison.
 */
#include "stats/press.h"

#include "stats/comparison.h"
#include "stats/date_range.h"
#include "stats/extraction.h"
#include "stats/months.h"
#include "stats/slowniki.h"
#include "stats/stat_error.h"
#include "stats/totals.h"

namespace stats {

namespace {

[[noreturn]] void refuse(const QString& message) {
    throw StatError(StatError::Kind::Combination, message);
}

// The combinations the criteria window lets through; the others are refused.
void checkCombination(const StatRequest& r) {
    // The first rule that matches throws, so a request breaking several gets one message: a split
    // by kinds over months for premium and collections reports the kinds.
    if (r.period == Period::Comparison && r.breakdown == Breakdown::Months)
        refuse(QStringLiteral("Porównania okresów nie można rozbić na miesiące.\t"));
    if (r.split && r.grouping == Grouping::Kinds)
        refuse(QStringLiteral("Struktury sprzedaży nie można pokazać w rozbiciu na rodzaje "
                              "ubezpieczeń.\t"));
    if (r.split && r.breakdown == Breakdown::Months && r.measure == Measure::PremiumAndCollections)
        refuse(QStringLiteral("Struktury sprzedaży w rozbiciu na miesiące nie można pokazać dla "
                              "miary \"Przypis i Inkaso\".\t"));
    // Needs kodyRodz already filled by slowniki: with the list still empty, restricts is false and
    // the rule would let a choice of kinds through.
    if (r.split && restricts(r.kodyRodz))
        refuse(QStringLiteral("Struktura sprzedaży obejmuje wszystkie rodzaje ubezpieczeń; "
                              "nie można wybrać rodzajów.\t"));
}

// Both days of a period given, the last not before the first.
void checkPeriod(const QDate& from, const QDate& to, WhichPeriod period) {
    if (!from.isValid() || !to.isValid())
        throw StatError(StatError::Kind::MissingDates, kProszeWprowadzicDaty, period);
    // A reversed range selects no row: charted, it would be zeros without a word.
    if (const auto fault = dateRangeFault(from, to, period))
        throw StatError(StatError::Kind::DateRange, fault->message(), period);
}

} // namespace

CheckedRequest checkRequest(const PressInput& in, SelectionLists& lists) {
    CheckedRequest out;
    StatRequest& r = out.request;
    r.split = in.split;
    if (in.period == Period::Comparison) {
        r.xpo1 = in.po1;
        r.xpo2 = in.po2;
        r.period = Period::Comparison;
    }
    r.breakdown = in.breakdown;
    r.measure = in.measure;
    r.OP2 = measureCaption(in.measure);
    r.yax = QStringLiteral("Wartość");

    // Has to precede slowniki, which takes its codes and captions from the ticks as they stand.
    out.boxesReset = resetEmptyDimensions(lists);
    if (out.boxesReset)
        refreshBoxes(lists);

    // The dates and xokr are set before slowniki because the date clause in lul is written from
    // them; 0 selects yod..ydo.
    r.yod = r.xod = in.xod1;
    r.ydo = r.xdo = in.xdo1;
    r.xokr = 0;
    slowniki(r, lists);
    checkPeriod(r.xod, r.xdo, WhichPeriod::First);

    r.grouping = in.grouping;
    r.xax = groupCaption(r.grouping);
    checkCombination(r);
    if (r.period == Period::Single && r.breakdown == Breakdown::Months)
        checkMonthRange(r);
    if (r.period == Period::Comparison) {
        checkPeriod(r.xpo1, r.xpo2, WhichPeriod::Second);
        // The copy keeps the grouping, measure and captions. With xokr 1, slowniki rewrites its
        // lul over xpo1..xpo2 while r keeps the first period's clause; the lists are unchanged in
        // between, so both periods select the same codes.
        StatRequest second = r;
        second.xokr = 1;
        slowniki(second, lists);
        out.second = std::move(second);
    }
    return out;
}

PressResult computeRequest(CheckedRequest checked, const AgencySources& sources,
                           std::shared_ptr<const table::Collation> collation,
                           const core::Progress& progress) {
    PressResult out;
    out.boxesReset = checked.boxesReset;
    StatRequest& r = checked.request;
    progress.stage(kGroupsStage);
    out.xx = groupList(r, sources, collation);
    progress.stage(kFirstPeriodStage);
    if (!checked.second) {
        const PeriodRows pol2 = periodRows(r, sources, collation, PolicyRows::ReadWhereSummed);
        progress.stage(kSalesStage);
        if (r.breakdown == Breakdown::Totals)
            out.sales = r.split ? port(r, out.xx, pol2) : totals(r, out.xx, pol2);
        else
            out.sales = r.split ? miesiace2(r, out.xx, pol2) : miesiace1(r, out.xx, pol2);
    } else {
        // The periods are gathered one after the other, each on every core: side by side, the
        // two sets of threads took turns on the cores and the collection measures came out
        // slower.
        StatRequest& second = *checked.second;
        const PeriodRows pol2 = periodRows(r, sources, collation, PolicyRows::ReadWhereSummed);
        progress.stage(kSecondPeriodStage);
        const PeriodRows pol3 = periodRows(second, sources, collation, PolicyRows::ReadWhereSummed);
        progress.stage(kSalesStage);
        // From here r is the second period's request, so the sales builder receives it and the
        // result returns it with xokr 1. This must follow the first periodRows call, which needs
        // the first period's filter in r. Breakdown is not tested, since checkCombination refuses
        // months in a comparison.
        r = second;
        out.sales = r.split ? port2b(r, out.xx, pol2, pol3) : port2a(r, out.xx, pol2, pol3);
    }
    progress.check();
    out.sales.goTop();
    out.request = std::move(r);
    return out;
}

PressResult press(const PressInput& in, SelectionLists& lists, const AgencySources& sources,
                  std::shared_ptr<const table::Collation> collation) {
    // The argument is evaluated before the call is entered, so a StatError leaves with the agency
    // tables unread.
    return computeRequest(checkRequest(in, lists), sources, std::move(collation));
}

} // namespace stats
