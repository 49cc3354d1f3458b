/*
 * Turns the criteria window's choices into a request and runs it to a finished sales table.
 * newRequest fills in what the choices alone settle; runRequest then works in place on that
 * request and on the selection lists, adding dates, filters and the axis caption. Options and
 * dates are tested before any period rows are gathered, and refuse and missingDates end the run by
 * throwing StatError. The flags okres, ogolem and portfel then pick one of six computations.
 */
#include "stats/press.h"

#include "stats/comparison.h"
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

void checkInput(const PressInput& in) {
    if (in.grupowanie < 1 || in.grupowanie > 3)
        refuse(QStringLiteral("Nieznany sposób grupowania: %1.\t").arg(in.grupowanie));
    if (in.miara < 1 || in.miara > 4)
        refuse(QStringLiteral("Nieznana miara: %1.\t").arg(in.miara));
}

// The combinations the criteria window lets through; the others are refused.
void checkCombination(const StatRequest& r) {
    if (r.okres == 1 && r.ogolem == 1)
        refuse(QStringLiteral("Porównania okresów nie można rozbić na miesiące.\t"));
    // Reads jaki1, which newRequest leaves unset, so runRequest has to fill it before it calls
    // this check.
    if (r.portfel == 1 && r.jaki1 == 1)
        refuse(QStringLiteral("Struktury sprzedaży nie można pokazać w rozbiciu na rodzaje "
                              "ubezpieczeń.\t"));
    if (r.portfel == 1 && r.ogolem == 1 && r.jaki2 == 3)
        refuse(QStringLiteral("Struktury sprzedaży w rozbiciu na miesiące nie można pokazać dla "
                              "miary \"Przypis i Inkaso\".\t"));
    if (r.portfel == 1 && restricts(r.kodyRodz))
        refuse(QStringLiteral("Struktura sprzedaży obejmuje wszystkie rodzaje ubezpieczeń; "
                              "nie można wybrać rodzajów.\t"));
}

[[noreturn]] void missingDates() {
    throw StatError(StatError::Kind::MissingDates, kProszeWprowadzicDaty);
}

} // namespace

QString measureCaption(int miara) {
    switch (miara) {
    case 1:
        return QStringLiteral("Przypis");
    case 2:
        return QStringLiteral("Ilość polis");
    case 3:
        return QStringLiteral("Przypis i Inkaso");
    case 4:
        return QStringLiteral("Inkaso");
    default:
        return {};
    }
}

StatRequest newRequest(const PressInput& in) {
    checkInput(in);
    StatRequest r;
    r.portfel = in.portfel ? 1 : 0;
    // The second period's dates are taken over only for a comparison; runRequest tests xpo1 and
    // xpo2 only when okres is 1.
    if (in.porownanie) {
        r.xpo1 = in.po1;
        r.xpo2 = in.po2;
        r.okres = 1;
    }
    r.ogolem = in.miesiace ? 1 : 0;
    r.jaki2 = in.miara;
    r.OP2 = measureCaption(in.miara);
    r.yax = QStringLiteral("Wartość");
    return r;
}

RunResult runRequest(StatRequest& r, const PressInput& in, SelectionLists& lists,
                     const AgencySources& sources,
                     std::shared_ptr<const table::Collation> collation) {
    // Tested here as well as in newRequest, because a caller can bring its own request to this
    // function without having gone through newRequest.
    checkInput(in);
    RunResult out;
    out.boxesReset = resetEmptyDimensions(lists);
    // A reset lifts the list's filter. Rebuilding the boxes filters the lists to their ticked rows
    // again, which is why it is called although the texts it returns are not used here.
    if (out.boxesReset)
        refreshBoxes(lists);

    r.yod = r.xod = in.xod1;
    r.ydo = r.xdo = in.xdo1;
    r.xokr = 0;
    slowniki(r, lists);
    if (!r.xod.isValid() || !r.xdo.isValid())
        missingDates();

    r.jaki1 = in.grupowanie;
    r.xax = r.jaki1 == 1   ? QStringLiteral("Rodzaje ubezp.")
            : r.jaki1 == 3 ? QStringLiteral("Firmy ubezp.")
                           : QStringLiteral("Agenci");
    checkCombination(r);
    if (r.okres == 0 && r.ogolem == 1)
        checkMonthRange(r);
    // Built once, so that both periods of a comparison are computed over the same groups.
    out.xx = groupList(r, sources, collation);

    if (r.okres == 0) {
        const PeriodRows pol2 = periodRows(r, sources, collation, PolicyRows::ReadWhereSummed);
        if (r.ogolem == 0)
            out.sales = r.portfel == 0 ? totals(r, out.xx, pol2) : port(r, out.xx, pol2);
        else
            out.sales = r.portfel == 0 ? miesiace1(r, out.xx, pol2) : miesiace2(r, out.xx, pol2);
    } else {
        // The second period's dates are tested before either period is gathered. The periods
        // are gathered one after the other, each on every core: side by side, the two sets
        // of threads took turns on the cores and the collection measures came out slower.
        if (!r.xod.isValid() || !r.xdo.isValid() || !r.xpo1.isValid() || !r.xpo2.isValid())
            missingDates();
        // The copy keeps the choices and captions of the first request. xokr has to be 1 before
        // slowniki runs again, as that is the only thing here that tells it to work for the second
        // period.
        StatRequest second = r;
        second.xokr = 1;
        slowniki(second, lists);
        const PeriodRows pol2 = periodRows(r, sources, collation, PolicyRows::ReadWhereSummed);
        const PeriodRows pol3 = periodRows(second, sources, collation, PolicyRows::ReadWhereSummed);
        // The caller's request ends up as the second period's, and port2a or port2b receives that
        // one, while pol2 still holds the first period's rows.
        r = second;
        out.sales = r.portfel == 0 ? port2a(r, out.xx, pol2, pol3) : port2b(r, out.xx, pol2, pol3);
    }
    out.sales.goTop();
    return out;
}

PressResult press(const PressInput& in, SelectionLists& lists, const AgencySources& sources,
                  std::shared_ptr<const table::Collation> collation) {
    PressResult result;
    result.request = newRequest(in);
    // Fills result.request in place. If it throws, no result comes back, but ticks already reset
    // in the caller's lists stay reset.
    RunResult run = runRequest(result.request, in, lists, sources, std::move(collation));
    result.xx = std::move(run.xx);
    result.sales = std::move(run.sales);
    result.boxesReset = run.boxesReset;
    return result;
}

} // namespace stats
