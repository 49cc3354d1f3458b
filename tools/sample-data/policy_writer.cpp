/*
 * Makes the sample's policies and writes each one to the tables that belong to it. A policy is
 * first planned in memory as rows of kinds and annexes, then written row by row, with the
 * instalments ahead of the policy row because that row carries the sum collected. Vehicles, items,
 * co-owners and discounts follow, tied to the policy by its number alone. The random values come
 * from one generator passed down, so adding, dropping or moving a draw changes the rest of the
 * sample. Company counters and the alike state carry over between calls, so policies are meant to
 * be written in index order.
 */
#include "tools/sample-data/policy_writer.h"

#include <algorithm>

namespace sample {

using table::Value;

namespace {

Value text(const QString& s) {
    return Value::text(s);
}
// Amounts stay whole cents up to this point, so that splitting and summing are exact; 12345
// becomes 123.45.
Value money(std::int64_t cents) {
    return Value::number(static_cast<double>(cents) / 100.0);
}
// An invalid date stands for "none" here, as with an unpaid instalment, and becomes an empty date
// field.
Value day(const QDate& d) {
    return d.isValid() ? Value::date(d) : Value::emptyDate();
}

// The width is a minimum: 7 in three digits gives "007", while a number with more digits is kept
// whole.
QString padded(std::int64_t n, int digits) {
    return QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
}

QString vin(SplitMix64& rng) {
    static const char kChars[] = "ABCDEFGHJKLMNPRSTUVWXYZ0123456789"; // no I, O or Q
    QString s;
    for (int i = 0; i < 17; ++i)
        s += QLatin1Char(kChars[rng.below(sizeof kChars - 1)]);
    return s;
}

// The part after the space is longer for a two-letter prefix, so two- and three-letter prefixes
// both give eight characters: 2 + 1 + 5 or 3 + 1 + 4. That part starts with a digit from 1 to 9.
QString plate(const QString& prefix, SplitMix64& rng) {
    static const char kChars[] = "ACEFGHJKLMNPRSTUVWXY0123456789";
    QString s = prefix + QLatin1Char(' ');
    int length = prefix.size() == 2 ? 5 : 4;
    for (int i = 0; i < length; ++i)
        s += QLatin1Char(i == 0 ? static_cast<char>('1' + rng.below(9))
                                : kChars[rng.below(sizeof kChars - 1)]);
    return s;
}

QDate clampDay(const QDate& d, const QDate& first, const QDate& last) {
    return std::clamp(d, first, last);
}

bool isMotor(KindFamily f) {
    return f == KindFamily::Motor || f == KindFamily::GreenCard;
}

} // namespace

// One row of the pol table before it is written, either a kind of insurance or an annex. info
// points into the catalogue and owns nothing. rek is two spaces on a first issue and "01" or "02"
// on an annex.
struct PolicyWriter::Row {
    QString kind;
    const Kind* info = nullptr;
    QString rek;
    QString agent;
    QDate sold, from, to;
    bool annex = false;
    bool refund = false;
    bool greenCard = false;
    QString remark;
};

// The plan of one policy: write fills the shared part, planRows sets family and rows. Kinds come
// first in rows and annexes after them, an order that the alike test and the fleet test rely on.
struct PolicyWriter::Policy {
    std::int64_t index = 0;
    const Company* company = nullptr;
    QString ser, number;
    std::int64_t client = 0;
    Person holder;
    QString agent;
    QDate sold;
    KindFamily family = KindFamily::Motor;
    std::vector<Row> rows;
    bool alike = false; // the second row's instalments repeat the first row's
};

// Amounts are in cents and negative for a refund. An invalid paid date means unpaid, and then
// paidAmount is 0.
struct PolicyWriter::Instalment {
    std::int64_t amount = 0, paidAmount = 0;
    QDate due, paid;
    bool deleted = false;
};

struct PolicyWriter::Fields {
    struct Pol {
        int tu, rodz, ser, pol, rek, agent, nrkl, sdata, dataod, datado, przyp, ink0, zk_n, h_nas2,
            uwagi;
    } pol;
    struct Rata {
        int tu, rodz, ser, pol, rek, agent, nrraty, termin, sdata, kwota, kwzap;
    } rata;
    struct Poj {
        int pol, nrrej, marka, model, rokprod, vin, pojemnosc;
    } poj;
    struct Obiekty {
        int pol, opis, adres, sumaub;
    } obiekty;
    struct Wsp {
        int pol, nazwisko, imie, pesel, udzial;
    } wsp;
    struct Znizki {
        int pol, rodzaj, procent;
    } znizki;

    // The brace lists are matched to the struct members by position, not by name. A name moved
    // here but not in the struct still compiles and sends values to the wrong column.
    explicit Fields(const Sinks& s) {
        auto at = [](const TableSink* sink) {
            return [sink](const char* name) {
                return sink->layout().index(QString::fromLatin1(name));
            };
        };
        auto p = at(s.pol);
        pol = {p("tu"),    p("rodz"), p("ser"),   p("pol"),    p("rek"),
               p("agent"), p("nrkl"), p("sdata"), p("dataod"), p("datado"),
               p("przyp"), p("ink0"), p("zk_n"),  p("h_nas2"), p("uwagi")};
        auto r = at(s.rata);
        rata = {r("tu"),     r("rodz"),   r("ser"),   r("pol"),   r("rek"),  r("agent"),
                r("nrraty"), r("termin"), r("sdata"), r("kwota"), r("kwzap")};
        auto v = at(s.poj);
        poj = {v("pol"),     v("nrrej"), v("marka"),    v("model"),
               v("rokprod"), v("vin"),   v("pojemnosc")};
        auto o = at(s.obiekty);
        obiekty = {o("pol"), o("opis"), o("adres"), o("sumaub")};
        auto w = at(s.wsp);
        wsp = {w("pol"), w("nazwisko"), w("imie"), w("pesel"), w("udzial")};
        auto z = at(s.znizki);
        znizki = {z("pol"), z("rodzaj"), z("procent")};
    }
};

// Puts a value at a field position of a row.
template <class Row>
void put(Row& row, int field, Value v) {
    row[static_cast<size_t>(field)] = std::move(v);
}

// The catalogue, the words and the sinks are kept by reference or pointer, so they must outlive
// the writer.
PolicyWriter::PolicyWriter(const Catalog& catalog, const Words& words, Sinks sinks, Clients clients,
                           QDate firstDay, QDate lastDay, std::int64_t alike)
    : catalog_(catalog), words_(words), sinks_(sinks), f_(std::make_unique<Fields>(sinks)),
      clients_(std::move(clients)), firstDay_(firstDay), lastDay_(lastDay), alike_(alike) {
    // companyWeights_, counters_ and the catalogue's companies share one index. The counters start
    // 7919 apart: 1000, 8919, 16838 and so on.
    for (const auto& c : catalog_.companies) {
        companyWeights_.push_back(c.weight);
        counters_.push_back(1000 + 7919 * static_cast<std::int64_t>(counters_.size()));
    }
    for (const auto& a : catalog_.agents)
        agentWeights_.push_back(a.weight);
}

// Defined here because Fields is complete only in this file; from the header alone unique_ptr
// could not delete it.
PolicyWriter::~PolicyWriter() = default;

void PolicyWriter::write(std::int64_t index, std::int64_t total, SplitMix64& rng) {
    Policy p;
    p.index = index;
    int ci = rng.weighted(companyWeights_);
    p.company = &catalog_.companies[static_cast<size_t>(ci)];
    p.ser = p.company->series[static_cast<qsizetype>(rng.below(p.company->series.size()))];
    p.number = p.company->numberPrefix +
               padded(counters_[static_cast<size_t>(ci)]++, p.company->numberDigits);
    p.client = clients_.pick(rng);
    p.holder = clients_.person(p.client);
    p.agent = catalog_.agents[static_cast<size_t>(rng.weighted(agentWeights_))].code;
    const std::int64_t span = firstDay_.daysTo(lastDay_);
    // The index is spread evenly over the period, then shifted by up to twelve days: with a span
    // of 3650 days, policy 2500 of 5000 lands on day 1825, give or take 12. Clamping keeps the
    // earliest and latest policies inside the period.
    p.sold = clampDay(
        firstDay_.addDays(index * span / std::max<std::int64_t>(1, total) + rng.between(-12, 12)),
        firstDay_, lastDay_);
    planRows(p, rng);
    // Evenly spaced marks, each taken by the next package whose first two rows are kinds paid
    // in instalments; the first policies, which show every case, are left as they are.
    if (alike_ > 0 && (index + 1) * alike_ / total > index * alike_ / total)
        ++alikeDue_;
    // Matches the test in writeInstalments that allows more than one instalment, so the two should
    // change together. Annexes are ruled out, so a single kind with an annex is no package.
    auto split = [](const Row& r) {
        return !r.annex && r.info->family != KindFamily::Travel &&
               r.info->family != KindFamily::GreenCard;
    };
    // Marks pile up until a fitting package comes. With alike_ 3 and total 10 they fall at indexes
    // 3, 6 and 9, and the first two wait until index 8 at least. Marks still open after the last
    // policy stay unused, so alike_ is an upper limit.
    if (alikeDue_ > 0 && p.index >= 8 && p.rows.size() >= 2 && split(p.rows[0]) &&
        split(p.rows[1])) {
        p.alike = true;
        --alikeDue_;
    }
    // The loop must hand on references to the elements themselves, because writeRow and
    // writeInstalments recognise the first two rows by address. A copy here would switch the alike
    // pairing off.
    for (const auto& r : p.rows)
        writeRow(p, r, rng);
    if (isMotor(p.family))
        writeVehicles(p, rng);
    if (p.family == KindFamily::Property || p.family == KindFamily::Farm)
        writeItems(p, rng);
    if ((isMotor(p.family) || p.family == KindFamily::Property) && rng.percent(12))
        writeCoOwners(p, rng);
    writeDiscounts(p, rng);
}

void PolicyWriter::planRows(Policy& p, SplitMix64& rng) const {
    using F = KindFamily;
    // The first policies show every case, so even a tiny sample has them.
    const bool showCase = p.index < 8;
    std::vector<QString> kinds;
    // The drawn position selects the case below, so weights and cases must keep the same order.
    // The weights add up to 100 and read as percentages: 55 motor, 22 property and so on. Show
    // cases alternate motor and property without a draw.
    int family = showCase ? (p.index % 2 == 0 ? 0 : 1) : rng.weighted({55, 22, 5, 6, 4, 5, 3});
    switch (family) {
    case 0: {
        p.family = F::Motor;
        bool fleet = rng.percent(2);
        // The main kind has to stay first: writeVehicles looks at the first row to tell a fleet,
        // and annexes copy that row.
        kinds.push_back(fleet ? QStringLiteral("101002") : QStringLiteral("101001"));
        if (showCase || rng.percent(40))
            kinds.push_back(QStringLiteral("201001"));
        if (showCase || rng.percent(30))
            kinds.push_back(QStringLiteral("202001"));
        if (rng.percent(25))
            kinds.push_back(QStringLiteral("203001"));
        if (rng.percent(10))
            kinds.push_back(QStringLiteral("204001"));
        if (rng.percent(4))
            kinds.push_back(QStringLiteral("102001"));
        break;
    }
    case 1:
        p.family = F::Property;
        kinds.push_back(QStringLiteral("301001"));
        if (showCase || rng.percent(30))
            kinds.push_back(QStringLiteral("302001"));
        if (rng.percent(20))
            kinds.push_back(QStringLiteral("303001"));
        break;
    case 2:
        p.family = F::Liability;
        // The policy stays in the Liability family even with kind 303001, which property packages
        // also use. The policy's family, not the kind's, decides whether items and discounts are
        // written.
        kinds.push_back(rng.percent(60) ? QStringLiteral("501001") : QStringLiteral("303001"));
        break;
    case 3:
        p.family = F::Accident;
        kinds.push_back(QStringLiteral("401001"));
        break;
    case 4:
        p.family = F::Life;
        kinds.push_back(QStringLiteral("601001"));
        break;
    case 5:
        p.family = F::Travel;
        kinds.push_back(QStringLiteral("701001"));
        break;
    default:
        p.family = F::Farm;
        kinds.push_back(QStringLiteral("801001"));
        if (rng.percent(60))
            kinds.push_back(QStringLiteral("802001"));
        break;
    }

    QDate from = p.sold.addDays(rng.between(0, 14));
    // Cover lasts a year less a day, for example from 1 July 2024 to 30 June 2025. Travel cover
    // ends 4 to 30 days after it starts.
    QDate to =
        p.family == F::Travel ? from.addDays(rng.between(4, 30)) : from.addYears(1).addDays(-1);
    for (size_t k = 0; k < kinds.size(); ++k) {
        Row r;
        r.kind = kinds[k];
        r.info = &catalog_.kind(r.kind);
        r.rek = QStringLiteral("  ");
        // Now and then one row of a policy was sold by another agent.
        r.agent = k > 0 && rng.percent(3)
                      ? catalog_.agents[static_cast<size_t>(rng.below(catalog_.agents.size()))].code
                      : p.agent;
        r.sold = p.sold;
        r.from = from;
        r.to = to;
        r.greenCard =
            r.kind == QLatin1String("102001") ||
            (r.kind.startsWith(QLatin1String("101")) && (p.index == 0 || rng.percent(25)));
        p.rows.push_back(std::move(r));
    }
    if ((p.index == 0 || rng.percent(4)) && !words_.remarks.isEmpty())
        p.rows.front().remark =
            words_.remarks[static_cast<qsizetype>(rng.below(words_.remarks.size()))];

    // Annexes: the first row's kind again under a further rek, sold later; some return
    // premium (a cancelled policy).
    int annexes = p.index == 2 ? 2 : (rng.percent(4) ? (rng.percent(25) ? 2 : 1) : 0);
    // Each annex is dated from the one before, so dates rise with rek. The smallest gap, 20 days,
    // is longer than the longest wait for cover, 14 days, so an annex falls after cover began. A
    // date past the end of cover or past the last day stops the loop.
    QDate annexDay = p.sold;
    for (int a = 1; a <= annexes; ++a) {
        annexDay = annexDay.addDays(rng.between(20, 160));
        if (annexDay > lastDay_ || annexDay > to)
            break;
        Row r = p.rows.front();
        r.rek = padded(a, 2);
        r.sold = annexDay;
        r.from = annexDay;
        r.annex = true;
        r.refund = (p.index == 2 && a == 2) || rng.percent(35);
        r.greenCard = false;
        r.remark.clear();
        p.rows.push_back(std::move(r));
    }
}

void PolicyWriter::writeRow(const Policy& p, const Row& r, SplitMix64& rng) {
    const auto& f = f_->pol;
    const Kind& kind = *r.info;
    // The bounds are widened to 64 bits before they become cents. On an annex, a drawn 90000 turns
    // into -30000 for a refund and 11250 otherwise.
    std::int64_t premium =
        rng.between64(std::int64_t(kind.minPremium) * 100, std::int64_t(kind.maxPremium) * 100);
    if (r.annex)
        premium = r.refund ? -premium / 3 : premium / 8;
    // The second row still draws a premium and then drops it, which keeps the random sequence the
    // same as for a policy that is not alike. This works because the first row is written before
    // the second.
    if (p.alike && &r == &p.rows[0])
        firstPremium_ = premium;
    else if (p.alike && &r == &p.rows[1])
        premium = firstPremium_;
    std::int64_t collected = writeInstalments(p, r, premium, rng);

    auto row = sinks_.pol->blankRow();
    put(row, f.tu, text(p.company->code));
    put(row, f.rodz, text(r.kind));
    put(row, f.ser, text(p.ser));
    put(row, f.pol, text(p.number));
    put(row, f.rek, text(r.rek));
    put(row, f.agent, text(r.agent));
    put(row, f.nrkl, text(clients_.number(p.client)));
    put(row, f.sdata, day(r.sold));
    put(row, f.dataod, day(r.from));
    put(row, f.datado, day(r.to));
    put(row, f.przyp, money(premium));
    put(row, f.ink0, money(collected));
    if (r.greenCard) {
        // The two parts are joined in listings and cut to the first part's width, so some
        // numbers come out whole and some cut.
        put(row, f.zk_n, text(QStringLiteral("PL") + padded(rng.between(1, 99), 3)));
        put(row, f.h_nas2, text(padded(rng.between(0, 9999999), rng.percent(70) ? 5 : 7)));
    } else {
        put(row, f.zk_n, text(QString()));
        put(row, f.h_nas2, text(QString()));
    }
    put(row, f.uwagi, text(r.remark));
    bool deleted = p.index == 1 ? &r == &p.rows.back() : rng.perMille(10);
    sinks_.pol->add(std::move(row), deleted);
}

std::int64_t PolicyWriter::writeInstalments(const Policy& p, const Row& r, std::int64_t premium,
                                            SplitMix64& rng) {
    const auto& f = f_->rata;
    const Kind& kind = *r.info;
    int count = 1;
    if (!r.annex && kind.family != KindFamily::Travel && kind.family != KindFamily::GreenCard) {
        static const std::vector<int> kCounts = {1, 2, 4};
        count = kCounts[static_cast<size_t>(p.index == 4 ? 2 : rng.weighted({55, 25, 20}))];
    }
    const std::int64_t days = r.from.daysTo(r.to) + 1;
    // Drawn in the same order whether or not the policy is made alike, so that the policies
    // after it come out the same.
    std::vector<Instalment> plan;
    for (int k = 0; k < count; ++k) {
        Instalment i;
        // The last instalment takes what the division leaves: 10001 cents in four parts give 2500,
        // 2500, 2500 and 2501, so the parts add up to the premium.
        i.amount = k + 1 < count ? premium / count : premium - premium / count * k;
        // Each offset is worked out from the whole length, so rounding does not pile up: 365 days
        // in four parts give offsets 0, 91, 182 and 273.
        i.due = r.from.addDays(days * k / count);
        i.paidAmount = i.amount;
        // Policy 4 has set fates 0, 5, 9 and 9: once due, two instalments are unpaid and two half
        // paid. For other instalments already due, the 100 fates split into 8 unpaid, 3 half paid,
        // 3 paid long after the period, 4 paid before cover and 82 paid around the due date.
        int fate = p.index == 4 ? (k == 0 ? 0 : (k == 1 ? 5 : 9)) : rng.between(0, 99);
        if (i.due > lastDay_) {
            // Not due yet: mostly unpaid, a few paid early.
            if (fate < 10)
                i.paid = lastDay_.addDays(-rng.between(0, 30));
        } else if (fate < 8) {
            // unpaid: no payment date
        } else if (fate < 11) {
            i.paid = i.due.addDays(rng.between(-5, 20));
            i.paidAmount = i.amount / 2;
        } else if (fate < 14) {
            i.paid = r.to.addDays(rng.between(15, 180)); // collected long after the period
        } else if (fate < 18) {
            i.paid = r.from.addDays(-rng.between(1, 25)); // paid before cover began
        } else {
            i.paid = i.due.addDays(rng.between(-10, 20));
        }
        // A payment after the last day has not happened yet, so its date is cleared. The next test
        // then zeroes the amount of each unpaid instalment, half payments included, and must stay
        // after this one.
        if (i.paid.isValid() && i.paid > lastDay_)
            i.paid = QDate();
        if (!i.paid.isValid())
            i.paidAmount = 0;
        i.deleted = p.index == 5 ? k == 0 : rng.perMille(15);
        plan.push_back(i);
    }
    if (p.alike && &r == &p.rows[0]) {
        for (Instalment& i : plan)
            i.deleted = false; // both of an alike pair are seen
        firstInstalments_ = plan;
    } else if (p.alike && &r == &p.rows[1]) {
        plan = firstInstalments_;
    }

    std::int64_t collected = 0;
    for (size_t k = 0; k < plan.size(); ++k) {
        const Instalment& i = plan[k];
        collected += i.paidAmount;
        auto row = sinks_.rata->blankRow();
        put(row, f.tu, text(p.company->code));
        put(row, f.rodz, text(r.kind));
        put(row, f.ser, text(p.ser));
        put(row, f.pol, text(p.number));
        put(row, f.rek, text(r.rek));
        put(row, f.agent, text(r.agent));
        put(row, f.nrraty, Value::number(static_cast<double>(k + 1)));
        put(row, f.termin, day(i.due));
        put(row, f.sdata, day(i.paid));
        put(row, f.kwota, money(i.amount));
        put(row, f.kwzap, money(i.paidAmount));
        sinks_.rata->add(std::move(row), i.deleted);
    }
    return collected;
}

void PolicyWriter::writeVehicles(const Policy& p, SplitMix64& rng) {
    const auto& f = f_->poj;
    bool fleet = p.rows.front().kind == QLatin1String("101002");
    int count = fleet ? rng.between(2, 4) : 1;
    const City& city = words_.cities[static_cast<size_t>(p.holder.city)];
    for (int v = 0; v < count; ++v) {
        const CarModel& car = words_.cars[static_cast<size_t>(rng.below(words_.cars.size()))];
        auto row = sinks_.poj->blankRow();
        put(row, f.pol, text(p.number));
        put(row, f.nrrej, text(plate(city.plate, rng)));
        put(row, f.marka, text(car.make));
        put(row, f.model, text(car.model));
        int year = p.sold.year();
        // Cars are at most 22 years old and not built before 1996: a sale in 2024 gives 2002 to
        // 2024, a sale in 2015 gives 1996 to 2015.
        put(row, f.rokprod, Value::number(rng.between(std::max(1996, year - 22), year)));
        put(row, f.vin, text(vin(rng)));
        // Electric cars have no capacity: the field stays blank, not 0.
        put(row, f.pojemnosc, car.capacity > 0 ? Value::number(car.capacity) : Value());
        sinks_.poj->add(std::move(row), rng.perMille(5));
    }
}

void PolicyWriter::writeItems(const Policy& p, SplitMix64& rng) {
    const auto& f = f_->obiekty;
    int count = rng.weighted({60, 30, 10}) + 1;
    QString address =
        p.holder.ulica + QStringLiteral(", ") + p.holder.kod + QLatin1Char(' ') + p.holder.miasto;
    for (int i = 0; i < count; ++i) {
        auto row = sinks_.obiekty->blankRow();
        put(row, f.pol, text(p.number));
        put(row, f.opis,
            text(words_.propertyItems[static_cast<qsizetype>(
                rng.below(words_.propertyItems.size()))]));
        put(row, f.adres, text(address.left(40)));
        // In cents, so the sum insured runs from 50000.00 to 900000.00 in steps of 10000.00.
        put(row, f.sumaub, money(std::int64_t(rng.between(5, 90)) * 1000000));
        sinks_.obiekty->add(std::move(row));
    }
}

void PolicyWriter::writeCoOwners(const Policy& p, SplitMix64& rng) {
    const auto& f = f_->wsp;
    int count = rng.percent(75) ? 1 : 2;
    // An empty first name marks the holder as a firm, which has no family name to pass on.
    QString family = p.holder.imie.isEmpty() ? QString() : p.holder.nazwisko;
    for (int i = 0; i < count; ++i) {
        Person owner = makeCoOwner(words_, family, rng);
        auto row = sinks_.wsp->blankRow();
        put(row, f.pol, text(p.number));
        put(row, f.nazwisko, text(owner.nazwisko));
        put(row, f.imie, text(owner.imie));
        put(row, f.pesel, text(owner.pesel));
        put(row, f.udzial, Value::number(count == 1 ? 50.0 : 33.33));
        sinks_.wsp->add(std::move(row));
    }
}

void PolicyWriter::writeDiscounts(const Policy& p, SplitMix64& rng) {
    struct Offer {
        const char* name;
        int low, high; // percent; a surcharge is negative
    };
    static const Offer kMotor[] = {{"Zniżka za bezszkodową jazdę", 10, 60},
                                   {"Zniżka za wiek kierowcy", 5, 10},
                                   {"Pakiet rodzinny", 5, 5},
                                   {"Zniżka za kontynuację", 10, 10},
                                   {"Zwyżka za szkody", -50, -20},
                                   {"Zniżka dla seniora", 10, 15}};
    static const Offer kProperty[] = {{"Zniżka za zabezpieczenia", 5, 15},
                                      {"Zniżka za kontynuację", 10, 10}};
    const Offer* offers = nullptr;
    size_t offerCount = 0;
    int count = 0;
    if (isMotor(p.family) && (p.index == 0 || rng.percent(55))) {
        offers = kMotor;
        offerCount = std::size(kMotor);
        count = rng.percent(70) ? 1 : 2;
    } else if (p.family == KindFamily::Property && rng.percent(15)) {
        offers = kProperty;
        offerCount = std::size(kProperty);
        count = 1;
    }
    const auto& f = f_->znizki;
    size_t first = offerCount > 0 ? static_cast<size_t>(rng.below(offerCount)) : 0;
    for (int i = 0; i < count; ++i) {
        // Offers are taken in turn from a random start and wrap round, so two discounts on one
        // policy differ: start 5 of the motor list gives entries 5 and 0. With no offers count is
        // 0, so the division by offerCount is not reached.
        const Offer& o = offers[(first + static_cast<size_t>(i)) % offerCount];
        auto row = sinks_.znizki->blankRow();
        put(row, f.pol, text(p.number));
        put(row, f.rodzaj, text(QString::fromUtf8(o.name)));
        // Percentages move in steps of five: 10 to 60 gives 10, 15 and so on up to 60, and a
        // surcharge runs from -50 to -20. Equal bounds need no draw.
        int step = o.low == o.high ? o.low : o.low + 5 * rng.between(0, (o.high - o.low) / 5);
        put(row, f.procent, Value::number(step));
        sinks_.znizki->add(std::move(row));
    }
}

} // namespace sample
