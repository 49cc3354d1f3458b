// Runs the statistics of wykresy-cli on an agency whose policy and instalment records are the
// input's bytes (the tables' headers stay valid but for their code-page marks, which may lie):
// every measure, the totals, the months, the split and a comparison. Damaged records must give
// a result or one of the program's own messages, never a crash, a hang or a read outside the
// file; with the data folder's code page set, lying marks must give what honest ones give.

#include "cli.h"
#include "damaged_tables.h"
#include "platform/table/dbf_writer.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using fuzzing::fail;

using table::Column;
using table::Value;

// Creates the table, then appends one row per name. A row holds a single value, for the first
// column, even where the table has a second one, as tub.dbf does.
void dictionary(const QString& path, const std::vector<Column>& columns, const QStringList& names) {
    table::DbfWriter::create(path, columns);
    table::DbfWriter w(path);
    std::vector<std::vector<Value>> rows;
    for (const auto& n : names)
        rows.push_back({Value::text(n)});
    w.appendAll(rows);
}

// One policy row and the source of its instalment row. The texts are UTF-8, as "ŁAD" needs.
struct Sale {
    const char* tu;
    const char* rodz;
    const char* pol;
    const char* agent;
    QDate sdata;
    double przyp, ink0;
};

// The agency of the tests in short: three companies, three kinds, two agents, sales in
// 2010 and 2011 and instalments paid in both.
struct Agency {
    QString folder;
    // Optional because a slot can be made only once the constructor has written the file it stands
    // for.
    std::optional<fuzzing::RecordSlot> pol, rata;

    Agency() : folder(fuzzing::scratchFolder(QStringLiteral("stats_fuzz"))) {
        // Dictionary entries start with the codes that the sales carry: "ABC Towarzystwo" for tu
        // "ABC", "101001OC" for rodz "101001", "07Dąbrowska Ewa" for agent "07". A code changed in
        // one place must change in the other.
        dictionary(folder + QStringLiteral("/tub.dbf"),
                   {Column::character(QStringLiteral("nazwa1"), 40),
                    Column::character(QStringLiteral("adres"), 40)},
                   {QStringLiteral("ABC Towarzystwo"), QStringLiteral("DEF Firma"),
                    QStringLiteral("ŁAD Łódzkie TU"), QStringLiteral(" *  Wszystkie")});
        dictionary(folder + QStringLiteral("/rodz.dbf"),
                   {Column::character(QStringLiteral("rodzaje"), 40)},
                   {QStringLiteral("101001OC"), QStringLiteral("201001Autocasco"),
                    QStringLiteral("301001Mieszkanie"), QStringLiteral(" *    Wszystkie")});
        dictionary(folder + QStringLiteral("/agen.dbf"),
                   {Column::character(QStringLiteral("nazwa"), 40)},
                   {QStringLiteral("07Dąbrowska Ewa"), QStringLiteral("02Nowak Anna"),
                    QStringLiteral(" *Wszyscy agenci")});

        // The dates lie on both sides of the turn of the year, one of them on 1 January 2011, the
        // first day of the comparison period used below. The amounts include a zero and a negative
        // one.
        const std::vector<Sale> sales = {
            {"ABC", "101001", "1", "07", QDate(2010, 3, 15), 1000.00, 600.00},
            {"ABC", "301001", "2", "02", QDate(2010, 5, 20), 300.50, 300.50},
            {"DEF", "201001", "3", "07", QDate(2010, 12, 1), 250.25, 0},
            {"ŁAD", "101001", "4", "02", QDate(2011, 1, 1), 999.00, 999.00},
            {"DEF", "301001", "5", "02", QDate(2011, 10, 10), -40.00, 400.00},
        };
        const QString polPath = folder + QStringLiteral("/pol.dbf");
        auto C = [](const char* name, int w) {
            return Column::character(QString::fromLatin1(name), w);
        };
        auto D = [](const char* name) { return Column::date(QString::fromLatin1(name)); };
        auto N = [](const char* name, int w, int dec) {
            return Column::numeric(QString::fromLatin1(name), w, dec);
        };
        table::DbfWriter::create(polPath,
                                 {C("tu", 3), C("rodz", 6), C("ser", 4), C("pol", 12), C("rek", 2),
                                  C("agent", 2), C("nrkl", 8), D("sdata"), D("dataod"), D("datado"),
                                  N("przyp", 12, 2), N("ink0", 12, 2), C("zk_n", 10),
                                  C("h_nas2", 10), Column::memo(QStringLiteral("uwagi"))});
        {
            // The inner block ends the writer's life before a slot is made for the same path.
            table::DbfWriter w(polPath);
            std::vector<std::vector<Value>> rows;
            for (const Sale& s : sales)
                rows.push_back({Value::text(QString::fromUtf8(s.tu)), Value::text(s.rodz),
                                Value::text(QStringLiteral("AA")), Value::text(s.pol),
                                Value::text(QStringLiteral("1")), Value::text(s.agent),
                                Value::text(QStringLiteral("00000001")), Value::date(s.sdata),
                                Value::date(s.sdata), Value::date(s.sdata.addYears(1)),
                                Value::number(s.przyp), Value::number(s.ink0), Value::text({}),
                                Value::text({}), Value::text(QStringLiteral("uwagi"))});
            w.appendAll(rows);
        }
        const QString rataPath = folder + QStringLiteral("/rata.dbf");
        table::DbfWriter::create(rataPath,
                                 {C("tu", 3), C("rodz", 6), C("ser", 4), C("pol", 12), C("rek", 2),
                                  C("agent", 2), N("nrraty", 2, 0), D("termin"), D("sdata"),
                                  N("kwota", 12, 2), N("kwzap", 12, 2)});
        {
            table::DbfWriter w(rataPath);
            std::vector<std::vector<Value>> rows;
            for (std::size_t i = 0; i < sales.size(); ++i) {
                const Sale& s = sales[i];
                // The third sale gets a null date, so one instalment has blank dates. The others
                // move on by five months per index: the second sale, of 20 May 2010, gives 20
                // October 2010.
                const QDate paid = i == 2 ? QDate() : s.sdata.addMonths(int(i) * 5);
                // The first six values repeat those of the policy row, so the two records agree on
                // them. Both amounts are half of ink0: 600.00 gives 300.00 twice.
                rows.push_back({Value::text(QString::fromUtf8(s.tu)), Value::text(s.rodz),
                                Value::text(QStringLiteral("AA")), Value::text(s.pol),
                                Value::text(QStringLiteral("1")), Value::text(s.agent),
                                Value::number(1), Value::date(paid), Value::date(paid),
                                Value::number(s.ink0 / 2), Value::number(s.ink0 / 2)});
            }
            w.appendAll(rows);
        }
        // The slots are made after the rows are in place, because writeSeeds builds the seeds from
        // the valid records they give back.
        pol.emplace(polPath);
        rata.emplace(rataPath);
    }
};

// The folder and the tables are built on the first call and shared by later inputs, which must
// therefore fill both tables before running anything.
Agency& agency() {
    static Agency a;
    return a;
}

// Bits of the input's pages byte: pol's mark (two bits, see fuzzing::markOf), rata's mark
// (two bits), and the data folder's code page set to Windows-1250.
constexpr unsigned kRataMarkShift = 2;
// Bit 4, just above the two marks in bits 0-1 and 2-3.
constexpr std::uint8_t kPageSet = 0x10;

// Seeds: the valid records, whole and one of each table, and under lying marks.
void writeSeeds(const QString& dir) {
    const Agency& a = agency();
    // Lays out a seed in the order in which LLVMFuzzerTestOneInput reads it: options, pages,
    // policy count, policies, instalments. A change to either side must be made in both.
    auto seed = [&](const QString& name, char options, const QByteArray& pol,
                    const QByteArray& rata, char pages = 0) {
        QByteArray s;
        s.append(options);
        s.append(pages);
        // The count is a single byte, so a seed can announce at most 255 policy records.
        s.append(static_cast<char>(pol.size() / a.pol->recordLength()));
        s.append(pol);
        s.append(rata);
        fuzzing::writeSeed(dir, name, s);
    };
    const QByteArray& pol = a.pol->validRecords();
    const QByteArray& rata = a.rata->validRecords();
    seed(QStringLiteral("all"), 0, pol, rata);
    seed(QStringLiteral("all_agents"), 2, pol, rata);
    // 0x1C sets the three filter bits (0x04, 0x08, 0x10), and 3 picks the "firmy" grouping.
    seed(QStringLiteral("ticked"), 0x1C | 3, pol, rata);
    seed(QStringLiteral("one"), 1, pol.left(a.pol->recordLength()),
         rata.left(a.rata->recordLength()));
    // Without kPageSet the lying mark is really used for reading, so the run is held to the
    // message and output checks but not compared with honest marks.
    seed(QStringLiteral("pol_marked_1252"), 3, pol, rata, 1);
    seed(QStringLiteral("pol_marked_1252_page_set"), 3, pol, rata, 1 | kPageSet);
    // The pages byte is 2 << 2 | 0x10 = 0x18: rata's mark is 2, pol's is 0 and the page is set.
    seed(QStringLiteral("rata_marked_866_page_set"), 0x40 | 2, pol, rata,
         2 << kRataMarkShift | kPageSet);
}

// Each row's figures of a sales CSV, summed over its value columns, by the row's legend.
std::map<QString, double> rowSums(const QString& csv) {
    std::map<QString, double> sums;
    QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return sums;
    // The position of "Legend" is also the number of value columns before it. With the heading
    // "a;b;Legend", values is 2 and the row "3;4;X" adds 7 to X. If the heading lacks it, indexOf
    // gives -1 and the rows add 0 under an empty legend.
    const int values =
        static_cast<int>(lines.takeFirst().split(u';').indexOf(QStringLiteral("Legend")));
    for (const QString& line : lines) {
        const QStringList cells = line.split(u';');
        double sum = 0;
        for (int i = 0; i < values; ++i)
            sum += cells.value(i).toDouble();
        sums[cells.value(values)] += sum;
    }
    return sums;
}

// The policies counted month by month are those counted in the period's totals.
void checkMonthsAddUp(const QString& totals, const QString& months, const QStringList& args) {
    const std::map<QString, double> whole = rowSums(totals), parts = rowSums(months);
    // Used for its keys alone: the legends of both maps. One found on a single side is still
    // checked, with 0 for the other, so a row lost from the months or appearing just there is
    // caught.
    std::map<QString, double> all = whole;
    all.insert(parts.begin(), parts.end());
    for (const auto& [legend, _] : all) {
        const auto w = whole.find(legend), p = parts.find(legend);
        const double a = w == whole.end() ? 0 : w->second, b = p == parts.end() ? 0 : p->second;
        // Exact comparison is sound here because the figures are counts, and whole numbers of this
        // size add up in a double without rounding.
        if (a != b)
            fail(QStringLiteral("%1: %2 policies in the totals, %3 in the months: %4")
                     .arg(legend)
                     .arg(a)
                     .arg(b)
                     .arg(args.join(u' ')));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzzing::startUp(argc, argv, writeSeeds);
    return 0;
}

// The input: an options byte, a pages byte, the count of policy records, then the policy
// records and the instalment records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Agency& a = agency();
    fuzzing::ByteCursor in(data, size);
    const std::uint8_t options = in.byte();
    const std::uint8_t pages = in.byte();
    const std::size_t polCount = in.byte();
    const std::string_view polRecords =
        in.take(polCount * static_cast<std::size_t>(a.pol->recordLength()));
    // Whatever follows the policy records goes to the instalments; nothing here requires it to be
    // a whole number of records.
    const std::string_view rataRecords = in.rest();
    // Writes the same record bytes and option bits on both calls, so the code-page marks are the
    // one thing that differs between the first runs and the repeated ones.
    auto fill = [&](bool markedAsGiven) {
        a.pol->fill(polRecords, options & 0x20,
                    markedAsGiven ? fuzzing::markOf(pages) : std::nullopt);
        a.rata->fill(rataRecords, options & 0x40,
                     markedAsGiven ? fuzzing::markOf(pages >> kRataMarkShift) : std::nullopt);
    };
    fill(true);

    QStringList common{QStringLiteral("--dane"), a.folder};
    // The two low option bits index this array; 0 gives the null entry, which leaves --grupa out.
    static const char* const groups[] = {nullptr, "rodzaje", "agenci", "firmy"};
    if (const char* g = groups[options & 3])
        common << QStringLiteral("--grupa") << QString::fromLatin1(g);
    if (options & 0x04)
        common << QStringLiteral("--firmy") << QStringLiteral("ABC,ŁAD");
    if (options & 0x08)
        common << QStringLiteral("--agenci") << QStringLiteral("07");
    if (options & 0x10)
        common << QStringLiteral("--rodzaje") << QStringLiteral("101001,301001");
    // The longer period takes in the sale of 1 January 2011 but ends before that of 10 October
    // 2011; the other covers the year 2010 alone.
    if (options & 0x80)
        common << QStringLiteral("--od") << QStringLiteral("01-01-2009") << QStringLiteral("--do")
               << QStringLiteral("30-06-2011");
    else
        common << QStringLiteral("--od") << QStringLiteral("01-01-2010") << QStringLiteral("--do")
               << QStringLiteral("31-12-2010");

    // Kept apart from the common arguments so that the stored runs lack it and can be repeated
    // later without the page set.
    const QStringList pageSet =
        (pages & kPageSet) ? QStringList{QStringLiteral("--strona-kodowa"), QStringLiteral("1250")}
                           : QStringList();
    // The order matters: the plain mode must come before --miesiace, which is recognised as
    // modes[1] and needs the totals already taken.
    const QStringList modes[] = {
        {},
        {QStringLiteral("--miesiace")},
        {QStringLiteral("--portfel")},
        {QStringLiteral("--po-od"), QStringLiteral("01-01-2011"), QStringLiteral("--po-do"),
         QStringLiteral("31-12-2011")},
    };
    // Parallel lists: outcomes[i] belongs to runs[i]. Four measures in four modes make 16 entries.
    std::vector<QStringList> runs;
    std::vector<wykresycli::CliOutcome> outcomes;
    for (int miara = 1; miara <= 4; ++miara) {
        // Starts empty for each measure and is filled by a successful plain run of measure 2. If
        // that run fails, the months have nothing to be compared with and their check is skipped.
        std::optional<QString> totals;
        for (const QStringList& mode : modes) {
            const QStringList args =
                common + QStringList{QStringLiteral("--miara"), QString::number(miara)} + mode;
            // Anything but the program's own errors leaves runCli as an exception, which
            // the fuzzer reports.
            const wykresycli::CliOutcome out = wykresycli::runCli(args + pageSet, QString());
            runs.push_back(args);
            outcomes.push_back(out);
            // A refusal is an acceptable result for damaged records provided that it explains
            // itself; a success must in turn have printed something.
            if (out.status != 0 && out.err.isEmpty())
                fail(QStringLiteral("status %1 without a message: %2")
                         .arg(out.status)
                         .arg(args.join(u' ')));
            if (out.status == 0 && out.out.isEmpty())
                fail(QStringLiteral("no output: %1").arg(args.join(u' ')));
            // Measure 2 counts policies, which the months show whole.
            if (miara == 2 && out.status == 0 && mode.isEmpty())
                totals = out.out;
            if (miara == 2 && out.status == 0 && totals && mode == modes[1])
                checkMonthsAddUp(*totals, out.out, args);
        }
    }
    // The page set reads every table in it: the marks, lying or not, change nothing.
    if (pages & kPageSet) {
        // The files are rewritten before the repeat, since the runs above read them under the
        // marks from the input.
        fill(false);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            // The repeat goes without --strona-kodowa, so the tables' own marks decide the
            // reading. Status, output and errors must all equal those of the first run, which
            // means that a refusal has to be worded the same too.
            const wykresycli::CliOutcome honest = wykresycli::runCli(runs[i], QString());
            if (honest.status != outcomes[i].status || honest.out != outcomes[i].out ||
                honest.err != outcomes[i].err)
                fail(QStringLiteral(
                         "the page set under marks %1 gave\n%2%3\nand honest marks\n%4%5\n"
                         "for %6")
                         .arg(pages, 0, 16)
                         .arg(outcomes[i].out, outcomes[i].err, honest.out, honest.err,
                              runs[i].join(u' ')));
        }
    }
    return 0;
}
