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

// Both days of a period given, the last not before the first.
void checkPeriod(const QDate& from, const QDate& to, WhichPeriod period) {
    if (!from.isValid() || !to.isValid())
        throw StatError(StatError::Kind::MissingDates, kProszeWprowadzicDaty, period);
    // A reversed range selects no row: charted, it would be zeros without a word.
    if (const auto fault = dateRangeFault(from, to, period))
        throw StatError(StatError::Kind::DateRange, fault->message(), period);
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

CheckedRequest checkRequest(const PressInput& in, SelectionLists& lists) {
    checkInput(in);
    CheckedRequest out;
    StatRequest& r = out.request;
    r.portfel = in.portfel ? 1 : 0;
    if (in.porownanie) {
        r.xpo1 = in.po1;
        r.xpo2 = in.po2;
        r.okres = 1;
    }
    r.ogolem = in.miesiace ? 1 : 0;
    r.jaki2 = in.miara;
    r.OP2 = measureCaption(in.miara);
    r.yax = QStringLiteral("Wartość");

    out.boxesReset = resetEmptyDimensions(lists);
    if (out.boxesReset)
        refreshBoxes(lists);

    r.yod = r.xod = in.xod1;
    r.ydo = r.xdo = in.xdo1;
    r.xokr = 0;
    slowniki(r, lists);
    checkPeriod(r.xod, r.xdo, WhichPeriod::First);

    r.jaki1 = in.grupowanie;
    r.xax = r.jaki1 == 1   ? QStringLiteral("Rodzaje ubezp.")
            : r.jaki1 == 3 ? QStringLiteral("Firmy ubezp.")
                           : QStringLiteral("Agenci");
    checkCombination(r);
    if (r.okres == 0 && r.ogolem == 1)
        checkMonthRange(r);
    if (r.okres == 1) {
        checkPeriod(r.xpo1, r.xpo2, WhichPeriod::Second);
        StatRequest second = r;
        second.xokr = 1;
        slowniki(second, lists);
        out.second = std::move(second);
    }
    return out;
}

PressResult computeRequest(CheckedRequest checked, const AgencySources& sources,
                           std::shared_ptr<const table::Collation> collation) {
    PressResult out;
    out.boxesReset = checked.boxesReset;
    StatRequest& r = checked.request;
    out.xx = groupList(r, sources, collation);
    if (!checked.second) {
        const PeriodRows pol2 = periodRows(r, sources, collation, PolicyRows::ReadWhereSummed);
        if (r.ogolem == 0)
            out.sales = r.portfel == 0 ? totals(r, out.xx, pol2) : port(r, out.xx, pol2);
        else
            out.sales = r.portfel == 0 ? miesiace1(r, out.xx, pol2) : miesiace2(r, out.xx, pol2);
    } else {
        // The periods are gathered one after the other, each on every core: side by side, the
        // two sets of threads took turns on the cores and the collection measures came out
        // slower.
        StatRequest& second = *checked.second;
        const PeriodRows pol2 = periodRows(r, sources, collation, PolicyRows::ReadWhereSummed);
        const PeriodRows pol3 = periodRows(second, sources, collation, PolicyRows::ReadWhereSummed);
        r = second;
        out.sales = r.portfel == 0 ? port2a(r, out.xx, pol2, pol3) : port2b(r, out.xx, pol2, pol3);
    }
    out.sales.goTop();
    out.request = std::move(r);
    return out;
}

PressResult press(const PressInput& in, SelectionLists& lists, const AgencySources& sources,
                  std::shared_ptr<const table::Collation> collation) {
    return computeRequest(checkRequest(in, lists), sources, std::move(collation));
}

} // namespace stats
