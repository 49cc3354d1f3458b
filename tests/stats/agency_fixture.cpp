/*
 * Builds a small agency's data in memory, writes it to a temporary folder as DBF tables and runs
 * statistics requests on those tables. An Agency holds dictionary names, policies and instalments;
 * its write turns them into tub, rodz, agen, pol and rata. Folder calls that, lets the test alter
 * the files, then opens them and builds the selection lists. The ticks in those lists are state
 * shared by tick and press, so ticking comes before the press it should affect. The resulting
 * sales table is compared as text, csv against expectedCsv.
 */
#include "agency_fixture.h"

#include "platform/table/dbf_writer.h"
#include "platform/table/environment.h"
#include "stats/sales_csv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace fixture {

using table::Column;
using table::Value;

QDate d(const char* text) {
    auto parsed = table::Environment::parseDate(QString::fromLatin1(text));
    // A mistyped date throws here and doesn't pass on as an empty QDate, which the fixtures use on
    // purpose for "no date".
    if (!parsed)
        throw std::invalid_argument(text);
    return *parsed;
}

Agency Agency::standard() {
    Agency a;
    // An ordinary entry is one text with its code in front: three characters for a company, six
    // for a kind, two for an agent, the widths of pol's tu, rodz and agent columns.
    a.tub = {QStringLiteral("ABC Towarzystwo Ubezpieczeń"), QStringLiteral("DEF Firma"),
             QStringLiteral("ŁAD Łódzkie TU"), QStringLiteral("ZZZ Zlikwidowane *"),
             QStringLiteral(" *  Wszystkie towarzystwa")};
    a.rodz = {QStringLiteral("101001OC posiadaczy pojazdów silnikowych"),
              QStringLiteral("201001Autocasco"), QStringLiteral("301001Mieszkanie"),
              QStringLiteral("999999Archiwalne *"), QStringLiteral(" *    Wszystkie rodzaje")};
    a.agen = {QStringLiteral("07Dąbrowska Ewa          "), QStringLiteral("02Nowak Anna"),
              QStringLiteral("**Wycofany"), QStringLiteral("*ZZewnętrzni"),
              QStringLiteral(" *Wszyscy agenci")};
    return a;
}

Agency Agency::withSales() {
    Agency a = standard();
    // Replaces entry 0, so standard() must keep agent 07 first. The code stays 07 because p1, p3
    // and p4 refer to it.
    a.agen[0] = QStringLiteral("07Dąbrowska-Kowalska Ewa Maria");
    const Policy p1 = policy("ABC", "101001", "1", "07", d("15-03-2010"), 1000.00, 600.00);
    const Policy p2 = policy("ABC", "301001", "2", "02", d("20-05-2010"), 300.50, 300.50);
    const Policy p3 = policy("DEF", "201001", "3", "07", d("01-12-2010"), 250.25, 0);
    const Policy p4 = policy("DEF", "301001", "4", "07", d("31-12-2010"), 100.00, 100.00);
    const Policy p5 = policy("ABC", "101001", "5", "02", d("01-01-2011"), 999.00, 999.00);
    const Policy p6 = policy("ŁAD", "101001", "6", "02", d("31-12-2009"), 777.00, 777.00);
    const Policy p7 = policy("DEF", "301001", "7", "02", d("10-10-2011"), 400.00, 400.00);
    a.pol = {p1, p2, p3, p4, p5, p6, p7};
    // Payment years and policy years differ on purpose of the sums: instalments of the 2010
    // policies add up to 200 + 150 + 125 + 50 = 525, while those paid in 2010 add up to 200 + 125
    // + 99 = 424.
    a.rata = {instalment(p1, d("15-03-2010"), 200), instalment(p1, d("15-02-2011"), 150),
              instalment(p3, d("10-12-2010"), 125), instalment(p3, QDate(), 50),
              instalment(p5, d("05-06-2010"), 99),  instalment(p7, d("10-11-2011"), 400)};
    return a;
}

Policy policy(const QString& tu, const QString& rodz, const QString& nr, const QString& agent,
              const QDate& sdata, double przyp, double ink0) {
    Policy p;
    // Series and rek are the same for every policy made here. A test that needs a second record of
    // one policy copies it and changes rek afterwards.
    p.tu = tu, p.rodz = rodz, p.ser = QStringLiteral("AA"), p.pol = nr, p.rek = QStringLiteral("1");
    p.agent = agent, p.sdata = sdata, p.przyp = przyp, p.ink0 = ink0;
    return p;
}

Instalment instalment(const Policy& of, const QDate& sdata, double kwzap) {
    Instalment i;
    // The key is copied now, so later changes to the policy don't reach this instalment; set ser,
    // pol or rek first. The deleted flag is not taken over.
    i.tu = of.tu, i.rodz = of.rodz, i.ser = of.ser, i.pol = of.pol, i.rek = of.rek;
    i.agent = of.agent, i.sdata = sdata, i.kwzap = kwzap;
    return i;
}

namespace {

Value text(const QString& s) {
    return Value::text(s);
}

// Each row is given one value, the name, though the tables have two or three columns, so the name
// must stay the first column. No code page is passed: polPage and rataPage affect only pol and
// rata.
void dictionary(const QString& path, std::vector<Column> columns, const QStringList& names) {
    table::DbfWriter::create(path, columns);
    table::DbfWriter w(path);
    std::vector<std::vector<Value>> rows;
    for (const auto& n : names)
        rows.push_back({text(n)});
    w.appendAll(rows);
}

} // namespace

void Agency::write(const QString& folder) const {
    dictionary(folder + QStringLiteral("/tub.dbf"),
               {Column::character(QStringLiteral("nazwa1"), 40),
                Column::character(QStringLiteral("adres"), 40),
                Column::character(QStringLiteral("nip"), 13)},
               tub);
    dictionary(folder + QStringLiteral("/rodz.dbf"),
               {Column::character(QStringLiteral("rodzaje"), 40),
                Column::character(QStringLiteral("grupa"), 2)},
               rodz);
    dictionary(folder + QStringLiteral("/agen.dbf"),
               {Column::character(QStringLiteral("nazwa"), 40),
                Column::character(QStringLiteral("telefon"), 15),
                Column::numeric(QStringLiteral("prowizja"), 5, 2)},
               agen);

    const QString polPath = folder + QStringLiteral("/pol.dbf");
    // Values are paired with columns by position. A column added or moved here needs the same
    // change in the row lists below.
    table::DbfWriter::create(
        polPath,
        {Column::character(QStringLiteral("tu"), 3), Column::character(QStringLiteral("rodz"), 6),
         Column::character(QStringLiteral("ser"), 4), Column::character(QStringLiteral("pol"), 12),
         Column::character(QStringLiteral("rek"), 2), Column::character(QStringLiteral("agent"), 2),
         Column::character(QStringLiteral("nrkl"), 8), Column::date(QStringLiteral("sdata")),
         Column::date(QStringLiteral("dataod")), Column::date(QStringLiteral("datado")),
         Column::numeric(QStringLiteral("przyp"), 12, 2),
         Column::numeric(QStringLiteral("ink0"), 12, 2),
         Column::character(QStringLiteral("zk_n"), 10),
         Column::character(QStringLiteral("h_nas2"), 10), Column::memo(QStringLiteral("uwagi"))},
        polPage);
    {
        // The block ends this writer's life before rata is created. The rata writer lives until
        // write returns, so neither exists when Folder edits or opens the files.
        table::DbfWriter w(polPath);
        std::vector<std::vector<Value>> rows;
        // The cover runs a year from sdata: 15-03-2010 gives a datado of 15-03-2011. An empty
        // sdata leaves all three dates empty, since addYears on an invalid QDate stays invalid.
        for (const auto& p : pol)
            rows.push_back({text(p.tu), text(p.rodz), text(p.ser), text(p.pol), text(p.rek),
                            text(p.agent), text(QStringLiteral("00000001")), Value::date(p.sdata),
                            Value::date(p.sdata), Value::date(p.sdata.addYears(1)),
                            Value::number(p.przyp), Value::number(p.ink0), text({}), text({}),
                            text(QStringLiteral("uwagi"))});
        w.appendAll(rows);
        // Marking comes after appending, when the records exist. The table started empty and was
        // filled in order, so index i in pol is also the record number, counted from 0.
        for (size_t i = 0; i < pol.size(); ++i) {
            if (pol[i].deleted)
                w.markDeleted(static_cast<std::int64_t>(i));
        }
    }

    const QString rataPath = folder + QStringLiteral("/rata.dbf");
    table::DbfWriter::create(
        rataPath,
        {Column::character(QStringLiteral("tu"), 3), Column::character(QStringLiteral("rodz"), 6),
         Column::character(QStringLiteral("ser"), 4), Column::character(QStringLiteral("pol"), 12),
         Column::character(QStringLiteral("rek"), 2), Column::character(QStringLiteral("agent"), 2),
         Column::numeric(QStringLiteral("nrraty"), 2, 0), Column::date(QStringLiteral("termin")),
         Column::date(QStringLiteral("sdata")), Column::numeric(QStringLiteral("kwota"), 12, 2),
         Column::numeric(QStringLiteral("kwzap"), 12, 2)},
        rataPage);
    table::DbfWriter w(rataPath);
    std::vector<std::vector<Value>> rows;
    // The payment date fills both termin and sdata, and kwzap also fills kwota. Every instalment
    // has number 1, even two of the same policy, so nrraty can't tell them apart.
    for (const auto& r : rata)
        rows.push_back({text(r.tu), text(r.rodz), text(r.ser), text(r.pol), text(r.rek),
                        text(r.agent), Value::number(1), Value::date(r.sdata), Value::date(r.sdata),
                        Value::number(r.kwzap), Value::number(r.kwzap)});
    w.appendAll(rows);
    for (size_t i = 0; i < rata.size(); ++i) {
        if (rata[i].deleted)
            w.markDeleted(static_cast<std::int64_t>(i));
    }
}

Folder::Folder(const Agency& agency) : Folder(agency, [](const QString&) {}) {}

// dir_ is the first member and so destroyed last: the tables in sources_ are released before the
// temporary folder is removed.
Folder::Folder(const Agency& agency, const std::function<void(const QString&)>& edit)
    : collation_(table::Environment().sharedCollation()) {
    if (!dir_.isValid())
        throw std::runtime_error("no temporary folder");
    path_ = dir_.path();
    agency.write(path_);
    edit(path_);
    sources_ = std::make_unique<stats::AgencySources>(stats::AgencySources::open(path_));
    lists_ = stats::makeSelectionLists(sources_->tub, sources_->rodz, sources_->agen, collation_);
    stats::resetToAllRow(lists_.firmusie, stats::AllRows::BeginsWithBlankAsterisk);
    stats::resetToAllRow(lists_.rusie, stats::AllRows::BeginsWithBlankAsterisk);
    stats::resetToAllRow(lists_.agusie, stats::AllRows::BeginsWithBlankAsterisk);
    // Must follow the resets, as it must follow any change of ticks; tick ends with the same call.
    stats::refreshBoxes(lists_);
}

void Folder::tick(table::WorkTable& list, int codeLength, const QStringList& codes) {
    const QStringList unknown = stats::tickByCodes(list, codeLength, codes);
    // An unknown code fails the test without stopping it. The list passed in should be one of
    // lists_, as only those are refreshed below.
    if (!unknown.isEmpty())
        ADD_FAILURE() << "unknown codes " << unknown.join(u',').toStdString();
    stats::refreshBoxes(lists_);
}

stats::PressResult Folder::press(const stats::PressInput& input) {
    return stats::press(input, lists_, *sources_, collation_);
}

QString csv(const table::WorkTable& sales) {
    return stats::salesCsv(sales);
}

// With 2 columns and the row "1.00;2.00;ABC" the result is the line
// "Chart1;Chart2;Legend;Detach;Color;Hide_Slice" and then "1.00;2.00;ABC;F;16728128;F". Nothing
// checks that a row has as many values as columns; no rows give the header alone.
QString expectedCsv(int columns, const QStringList& rows) {
    QStringList head;
    for (int i = 1; i <= columns; ++i)
        head << QStringLiteral("Chart%1").arg(i);
    head << QStringLiteral("Legend") << QStringLiteral("Detach") << QStringLiteral("Color")
         << QStringLiteral("Hide_Slice");
    QString out = head.join(u';') + u'\n';
    for (const auto& r : rows)
        out += r + QStringLiteral(";F;16728128;F\n");
    return out;
}

stats::PressInput input(stats::Grouping grouping, stats::Measure measure, bool split) {
    // Fields not set here keep PressInput's defaults; tests set breakdown, period or the second
    // period's dates on the returned value.
    stats::PressInput in;
    in.grouping = grouping;
    in.measure = measure;
    in.split = split;
    // In withSales, p6 is dated the day before this start, p4 on the end day and p5 the day after,
    // so moving either date changes which policies count.
    in.xod1 = d("01-01-2010");
    in.xdo1 = d("31-12-2010");
    return in;
}

} // namespace fixture
