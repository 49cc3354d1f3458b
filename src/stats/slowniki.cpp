/*
 * Turns the ticked rows of the three selection lists into filter texts, captions and code lists on
 * the request, then into table conditions for the same choice. slowniczki fills the request;
 * slowniki calls it, then joins the texts of the restricting dimensions and adds the date clause.
 * The two condition functions work from the code lists and do not parse the texts, so they need a
 * request that slowniczki or slowniki has already filled.
 */
#include "stats/slowniki.h"

#include "data/codes.h"

namespace stats {

namespace {

struct Dimension {
    QString codeField; // in pol and rata
    QString dictField; // in the dictionary
    int codeLength;
};

struct Texts {
    QString filter, dict, caption;
    QStringList codes;
};

// Column 0 holds the name, whose first codeLength characters are the code. Ticked codes A1 and B2
// for field tu give the filter tu="A1" OR tu="B2" and a caption of both trimmed names in brackets.
Texts walk(const table::WorkTable& list, const Dimension& d) {
    Texts t;
    QString names;
    for (int r : list.visibleRows()) {
        if (!list.value(r, kWyb).toBool())
            continue;
        const QString name = list.value(r, 0).toText();
        const QString code = name.left(d.codeLength);
        t.codes << code;
        t.filter += d.codeField + QStringLiteral("=\"") + code + QStringLiteral("\" OR ");
        names += name.trimmed() + QStringLiteral(", ");
        t.dict += d.dictField + QStringLiteral("=\"") + code + QStringLiteral("\" OR ");
    }
    // The separator has four characters and three are cut, so one blank stays at the end. With
    // nothing ticked the texts are empty, chop leaves them so, and the caption becomes "()".
    t.filter.chop(3);
    t.dict.chop(3);
    names.chop(2);
    t.caption = QLatin1Char('(') + names + QLatin1Char(')');
    return t;
}

table::Condition codeCondition(const QString& field, const QStringList& codes) {
    std::vector<table::Condition> any;
    for (const auto& code : codes)
        any.push_back(table::Condition::startsWith(field, code));
    return table::Condition::any(std::move(any));
}

} // namespace

bool restricts(const QStringList& codes) {
    if (codes.isEmpty())
        return false;
    // One code with an asterisk lifts the restriction, even beside real codes.
    for (const auto& code : codes) {
        if (code.contains(QLatin1Char('*')))
            return false;
    }
    return true;
}

void slowniczki(StatRequest& r, const SelectionLists& lists) {
    r.xtul.clear(), r.xrodz.clear(), r.xid.clear();
    r.qtu.clear(), r.qrodz.clear(), r.qid.clear();
    r.ytul.clear(), r.yrodz.clear(), r.yid.clear();

    Texts tu = walk(lists.firmusie,
                    {QStringLiteral("tu"), QStringLiteral("nazwa1"), data::kCompanyCodeLength});
    Texts rodz = walk(lists.rusie,
                      {QStringLiteral("rodz"), QStringLiteral("rodzaje"), data::kKindCodeLength});
    Texts agent = walk(lists.agusie,
                       {QStringLiteral("agent"), QStringLiteral("nazwa"), data::kAgentCodeLength});
    r.xtul = tu.filter, r.qtu = tu.dict, r.ytul = tu.caption, r.kodyTu = tu.codes;
    r.xrodz = rodz.filter, r.qrodz = rodz.dict, r.yrodz = rodz.caption, r.kodyRodz = rodz.codes;
    r.xid = agent.filter, r.qid = agent.dict, r.yid = agent.caption, r.kodyAgent = agent.codes;
}

void slowniki(StatRequest& r, const SelectionLists& lists) {
    slowniczki(r, lists);
    QStringList parts;
    if (restricts(r.kodyTu))
        parts << QLatin1Char('(') + r.xtul + QLatin1Char(')');
    if (restricts(r.kodyRodz))
        parts << QLatin1Char('(') + r.xrodz + QLatin1Char(')');
    if (restricts(r.kodyAgent))
        parts << QLatin1Char('(') + r.xid + QLatin1Char(')');
    r.szlul = parts.join(QStringLiteral(" and "));
    // The clause names the date fields and does not hold their values. With company A1 alone
    // ticked and xokr 0, lul reads (tu="A1" ) and between(sdata,yod,ydo).
    const QString dates = r.xokr == 0 ? QStringLiteral("between(sdata,yod,ydo)")
                                      : QStringLiteral("between(sdata,xpo1,xpo2)");
    r.lul = r.szlul.isEmpty() ? dates : r.szlul + QStringLiteral(" and ") + dates;
}

table::Condition szlulCondition(const StatRequest& r) {
    std::vector<table::Condition> parts;
    if (restricts(r.kodyTu))
        parts.push_back(codeCondition(QStringLiteral("tu"), r.kodyTu));
    if (restricts(r.kodyRodz))
        parts.push_back(codeCondition(QStringLiteral("rodz"), r.kodyRodz));
    if (restricts(r.kodyAgent))
        parts.push_back(codeCondition(QStringLiteral("agent"), r.kodyAgent));
    return parts.empty() ? table::Condition::always() : table::Condition::all(std::move(parts));
}

table::Condition lulCondition(const StatRequest& r) {
    table::Condition dates =
        r.xokr == 0 ? table::Condition::dateBetween(QStringLiteral("sdata"), r.yod, r.ydo)
                    : table::Condition::dateBetween(QStringLiteral("sdata"), r.xpo1, r.xpo2);
    // Always means that no dimension restricts, so the date test stands alone, as it does in the
    // text of lul.
    if (szlulCondition(r).kind() == table::Condition::Kind::Always)
        return dates;
    return table::Condition::all({szlulCondition(r), dates});
}

} // namespace stats
