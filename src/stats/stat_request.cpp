/*
 * Lists a StatRequest as name and text pairs for printing, in a fixed order that the vector
 * preserves. The code lists kodyTu, kodyRodz and kodyAgent are left out; the filter texts made
 * from the same ticks stand for them.
 */
#include "stats/stat_request.h"

#include "platform/table/environment.h"

namespace stats {

std::vector<std::pair<QString, QString>> requestFields(const StatRequest& r) {
    auto n = [](int v) { return QString::number(v); };
    auto d = [](const QDate& v) { return table::Environment::formatDate(v); };
    // For a comparison, computeRequest returns the second period's request, so xokr reads 1 and
    // lul holds that period's dates. For a single period xpo1 and xpo2 were never set and print as
    // empty dates.
    return {
        {QStringLiteral("portfel"), n(r.split ? 1 : 0)},
        {QStringLiteral("okres"), n(code(r.period))},
        {QStringLiteral("xpo1"), d(r.xpo1)},
        {QStringLiteral("xpo2"), d(r.xpo2)},
        {QStringLiteral("ogolem"), n(code(r.breakdown))},
        {QStringLiteral("jaki2"), n(code(r.measure))},
        {QStringLiteral("OP2"), r.OP2},
        {QStringLiteral("yax"), r.yax},
        {QStringLiteral("yod"), d(r.yod)},
        {QStringLiteral("ydo"), d(r.ydo)},
        {QStringLiteral("xod"), d(r.xod)},
        {QStringLiteral("xdo"), d(r.xdo)},
        {QStringLiteral("xokr"), n(r.xokr)},
        {QStringLiteral("xtul"), r.xtul},
        {QStringLiteral("xrodz"), r.xrodz},
        {QStringLiteral("xid"), r.xid},
        {QStringLiteral("qtu"), r.qtu},
        {QStringLiteral("qrodz"), r.qrodz},
        {QStringLiteral("qid"), r.qid},
        {QStringLiteral("ytul"), r.ytul},
        {QStringLiteral("yrodz"), r.yrodz},
        {QStringLiteral("yid"), r.yid},
        {QStringLiteral("szlul"), r.szlul},
        {QStringLiteral("lul"), r.lul},
        {QStringLiteral("jaki1"), n(code(r.grouping))},
        {QStringLiteral("xax"), r.xax},
        {QStringLiteral("xnazbazw"), r.xnazbazw},
    };
}

} // namespace stats
