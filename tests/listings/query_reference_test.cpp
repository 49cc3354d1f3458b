// The listing query against a plain reference: every join done by nested loops, the condition
// evaluated on each joined row, a stable sort and a first-wins distinct. Random small agencies
// and random definitions, so the copying, narrowing and joining of the query are checked on
// cases nobody thought of.

#include "agency_fixture.h"
#include "listings/condition_tree.h"
#include "listings/run.h"
#include "listings/run_steps.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "random_listings.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

namespace {

using fixture::Row;
using random_listings::Random;
using random_listings::randomAgency;
using table::Value;

// ---- the reference --------------------------------------------------------------------

using RefRow = std::map<QString, Value>; // "table.field" -> value; absent table: Null values

// Reads a whole table into maps keyed "table.field", in the order the scan hands over the records.
// The joins walk these vectors front to back, so that order also settles ties in the final sort.
std::vector<RefRow> readTable(const fixture::Agency& a, const QString& name) {
    table::DbfReader r(a.dataFile(name));
    std::vector<RefRow> rows;
    r.scan([&](const table::RecordRef& rec) {
        RefRow row;
        for (int f = 0; f < r.fieldCount(); ++f) {
            Value v = r.value(rec.data, f);
            if (v.isNull() && r.field(f).letter == 'N')
                v = Value::number(0); // a blank number reads as 0
            // The field name is lowered so the keys match the lower-case literals used below, such
            // as "pol.nrkl". The table prefix keeps fields of the same name apart once several
            // tables are merged into one map.
            row[name + QLatin1Char('.') + r.field(f).name.toLower()] = v;
        }
        rows.push_back(std::move(row));
    });
    return rows;
}

// Join keys are compared without their trailing padding, so "K1  " meets "K1". Leading blanks stay
// significant, which QString::trimmed would lose.
QString trimEnd(QString s) {
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

// Turns a table value into the cell that listings::satisfies takes, so a criterion can be tested
// on one joined row. Any kind other than text, number or date becomes a null cell.
listings::Cell cellOf(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Text:
        return listings::Cell::ofText(v.toText().toStdString());
    case Value::Kind::Number:
        return listings::Cell::ofNumber(v.toNumber());
    case Value::Kind::Date:
        // Dates go in as year, month, day digits, so comparing them as text compares them in time:
        // 2024-03-01 becomes "20240301". An invalid date becomes empty text, not a null cell.
        return listings::Cell::ofText(
            v.toDate().isValid() ? v.toDate().toString(QStringLiteral("yyyyMMdd")).toStdString()
                                 : std::string());
    default:
        return listings::Cell::null();
    }
}

// Works in fixed stages: join everything, filter by the condition, sort, cut to the listed
// columns, drop repeats. Filtering and sorting come before the cut because they may read fields
// that are not listed.
std::vector<std::vector<Value>> reference(const fixture::Agency& a, const listings::ListingQuery& q,
                                          const table::Collation& coll) {
    // These vectors stay unchanged through the joins, as `policies` and `matches` hold pointers
    // into them.
    auto kl = readTable(a, QStringLiteral("kl"));
    auto pol = readTable(a, QStringLiteral("pol"));
    std::map<QString, std::vector<RefRow>> children;
    for (const char* t : {"poj", "obiekty", "agen", "rata", "wsp", "znizki"})
        children[QString::fromLatin1(t)] = readTable(a, QString::fromLatin1(t));

    // Records whether a policy was joined, because the sort puts clients without one last and
    // their Null policy fields alone would not say so.
    struct Joined {
        RefRow values;
        bool hasPolicy;
    };
    std::vector<Joined> joined; // in kl, pol, poj, obiekty, agen, rata, wsp, znizki order
    const QStringList childOrder = {QStringLiteral("poj"),  QStringLiteral("obiekty"),
                                    QStringLiteral("agen"), QStringLiteral("rata"),
                                    QStringLiteral("wsp"),  QStringLiteral("znizki")};
    // Clients form the outer loop and policies the inner one, both in table order. The stable sort
    // later keeps this order among rows with equal keys, so swapping the loops would change the
    // expected listing.
    for (const auto& k : kl) {
        std::vector<const RefRow*> policies;
        for (const auto& p : pol) {
            if (trimEnd(p.at(QStringLiteral("pol.nrkl")).toText()) ==
                trimEnd(k.at(QStringLiteral("kl.nrkl")).toText()))
                policies.push_back(&p);
        }
        // A client with no policy still gives one row. The child tables are not searched for it,
        // since each of them is matched through a policy field.
        if (policies.empty()) {
            joined.push_back({k, false});
            continue;
        }
        for (const RefRow* p : policies) {
            // Starts as the single client and policy row and is multiplied by each child table in
            // turn: two vehicles and three instalments make 1 x 2 x 3 = 6 rows.
            std::vector<RefRow> partial = {k};
            for (auto& row : partial)
                row.insert(p->begin(), p->end());
            for (const QString& child : childOrder) {
                std::vector<const RefRow*> matches;
                for (const auto& c : children[child]) {
                    // Agents match on the first two characters of their name field, so "A1Adam
                    // Agent" belongs to policies whose agent is "A1". The other tables match on
                    // the policy number alone, so policies sharing a number share their child
                    // rows.
                    bool match =
                        child == QLatin1String("agen")
                            ? trimEnd(c.at(QStringLiteral("agen.nazwa")).toText().left(2)) ==
                                  trimEnd(p->at(QStringLiteral("pol.agent")).toText())
                            : trimEnd(c.at(child + QStringLiteral(".pol")).toText()) ==
                                  trimEnd(p->at(QStringLiteral("pol.pol")).toText());
                    if (match)
                        matches.push_back(&c);
                }
                // Skipping here also keeps the policy itself: with no matches `next` would be
                // empty and would replace every row built so far.
                if (matches.empty())
                    continue; // its columns stay absent: Null
                std::vector<RefRow> next;
                // Existing rows are the outer loop, so the table joined last varies fastest. This
                // too is part of the order that ties keep.
                for (const auto& row : partial) {
                    for (const RefRow* m : matches) {
                        RefRow r = row;
                        r.insert(m->begin(), m->end());
                        next.push_back(std::move(r));
                    }
                }
                partial = std::move(next);
            }
            for (auto& row : partial)
                joined.push_back({std::move(row), true});
        }
    }
    // A field of a table that was not joined has no key in the map and reads as Null, which stays
    // different from a blank stored in a record.
    auto valueAt = [](const RefRow& row, const QString& key) {
        auto it = row.find(key);
        return it == row.end() ? Value() : it->second;
    };
    // Evaluates the condition tree recursively, which is why it is a named std::function and not a
    // plain lambda. A leaf's `row` is an index into q.criteria.
    std::function<bool(const listings::CondNode&, const RefRow&)> holds =
        [&](const listings::CondNode& n, const RefRow& row) -> bool {
        if (n.kind == listings::CondNode::Kind::Leaf) {
            const auto& c = q.criteria[static_cast<size_t>(n.row)];
            return listings::satisfies(c, cellOf(valueAt(row, c.baza + QLatin1Char('.') + c.pole)),
                                       coll);
        }
        for (const auto& p : n.parts) {
            bool h = holds(p, row);
            if (n.kind == listings::CondNode::Kind::And && !h)
                return false;
            if (n.kind == listings::CondNode::Kind::Or && h)
                return true;
        }
        // Reached when no part settled the answer early: for And every part held, so true; for Or
        // none did, so false.
        return n.kind == listings::CondNode::Kind::And;
    };
    // Pointers into `joined`, which must not grow from here on. Sorting then moves pointers and
    // not whole maps.
    std::vector<const Joined*> kept;
    for (const auto& j : joined) {
        if (!q.condition || holds(*q.condition, j.values))
            kept.push_back(&j);
    }
    const QStringList order = {QStringLiteral("pol.tu"), QStringLiteral("pol.ser"),
                               QStringLiteral("pol.pol"), QStringLiteral("pol.rodz"),
                               QStringLiteral("pol.rek")};
    // Rows with a policy come first, then the order fields decide one after another under the
    // collation. Full ties return false, as a strict ordering requires, and the stable sort leaves
    // them in join order.
    std::stable_sort(kept.begin(), kept.end(), [&](const Joined* x, const Joined* y) {
        if (x->hasPolicy != y->hasPolicy)
            return x->hasPolicy;
        for (const QString& f : order) {
            int c = coll.compare(valueAt(x->values, f).toText(), valueAt(y->values, f).toText());
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    std::vector<std::vector<Value>> out;
    for (const Joined* j : kept) {
        std::vector<Value> row;
        for (const auto& c : q.columns)
            row.push_back(valueAt(j->values, c.baza + QLatin1Char('.') + c.pole.toLower()));
        // Searched after sorting, so the copy that survives is the first in listing order. The
        // comparison covers the listed columns only.
        if (std::find(out.begin(), out.end(), row) == out.end())
            out.push_back(std::move(row));
    }
    return out;
}

std::vector<std::vector<Value>> ours(const table::WorkTable& t) {
    std::vector<std::vector<Value>> out;
    for (int r : t.visibleRows())
        out.push_back(t.row(r));
    return out;
}

// The rows of the result `t` against the reference's, blanks and padding as the result holds
// them.
void expectReferenceRows(const table::WorkTable& t, std::vector<std::vector<Value>> expected) {
    // Missing values are blanks in the result.
    for (auto& row : expected) {
        for (int c = 0; c < t.columnCount(); ++c) {
            if (row[static_cast<size_t>(c)].isNull())
                row[static_cast<size_t>(c)] = table::WorkTable::blankFor(t.column(c));
        }
    }
    // Padding as the result's columns hold it.
    for (auto& row : expected) {
        // Runs after the blanks are filled in, so a blank text is padded too. The last argument
        // also cuts long text: at width 5 "Lis" gains two spaces and "Kowalski" becomes "Kowal".
        for (int c = 0; c < t.columnCount(); ++c) {
            Value& v = row[static_cast<size_t>(c)];
            if (v.isText())
                v = Value::text(
                    v.toText().leftJustified(t.column(c).width, QLatin1Char(' '), true));
        }
    }
    // Distinct rows are taken before the blanks (a row without a vehicle and one with a
    // blank make stay two), so nothing is merged here.
    const auto& deduplicated = expected;
    auto got = ours(t);
    // Must stay an ASSERT, since the loop below indexes both lists by the same `i`.
    ASSERT_EQ(got.size(), deduplicated.size());
    for (size_t i = 0; i < got.size(); ++i) {
        for (size_t c = 0; c < got[i].size(); ++c)
            EXPECT_EQ(got[i][c], deduplicated[i][c])
                << "row " << i << " column " << c << ": " << got[i][c].toText().toStdString()
                << " vs " << deduplicated[i][c].toText().toStdString();
    }
}

TEST(ListingQueryReference, RandomAgenciesAndDefinitionsGiveTheReferenceRows) {
    // One generator with a fixed seed serves all iterations, so each case depends on the draws
    // before it. A failing iteration cannot be reproduced by running it alone with this seed.
    Random r(20240601);
    int nonEmpty = 0, narrowed = 0;
    for (int iteration = 0; iteration < 300; ++iteration) {
        SCOPED_TRACE(iteration);
        fixture::Agency a;
        a.daneEx(random_listings::fieldList());
        randomAgency(a, r);
        listings::ListingState s(listings::DaneEx::load(a.program.mypath, nullptr));
        random_listings::randomDefinition(s, r);
        ui::ScriptedDialogs d;
        auto status = listings::run(s, a.program, d);
        ASSERT_NE(status, listings::RunStatus::Failed)
            << (d.messages().empty() ? std::string() : d.messages()[0].text.toStdString());

        // The same definition, as the run gave it to the query.
        listings::ListingQuery q;
        std::vector<int> greenCards;
        q.columns = listings::columnList(s.sprawdz(), greenCards);
        q.criteria = listings::criteriaOf(s.wybor());
        q.condition = listings::buildCondition(s.wybor());
        auto expected = reference(a, q, s.daneEx().table().collation());
        // A refused run is compared by emptiness alone and skipped before lastRun().result is
        // dereferenced.
        if (status == listings::RunStatus::Refused) {
            EXPECT_TRUE(expected.empty()) << "refused, but the reference lists rows";
            continue;
        }
        ++nonEmpty;

        narrowed += q.condition ? 1 : 0;
        expectReferenceRows(*s.lastRun().result, std::move(expected));
    }
    // The random definitions reached both kinds of listing.
    EXPECT_GT(nonEmpty, 30);
    EXPECT_GT(narrowed, 10);
}

// Enough policies for the order to rank the numbers without ICU where it can: punctuation whose
// collation order is not its byte order, repeated numbers, and, placed where a sample of the
// table would not look, numbers it cannot rank (small and Polish letters), which make the copy
// go again with ICU's keys.
TEST(ListingQueryReference, ManyPolicyNumbersOrderAsTheCollationDoes) {
    auto entries = fixture::standardFields();
    const std::string alphabet = "0129-/.#+&_ AB";
    // The empty entry leaves the random numbers as they are. One literal is written in two pieces
    // because a hex escape swallows every hex digit after it, so "A1" would be read as part of
    // \x81.
    for (const char* late : {"", "12a",
                             "\xc5\x81"
                             "A1",
                             "0b-1"}) {
        SCOPED_TRACE(late);
        // Seeded again on each pass, so the passes draw the same policies and differ only in
        // policy 1490 and any later repeat of its number.
        Random r(20261222);
        fixture::Agency a;
        a.daneEx(entries);
        std::vector<Row> kl = {fixture::kl("K1", "Kowal", "Jan", "Kraków", QDate(1980, 1, 2)),
                               fixture::kl("K2", "Lis", "Ewa", "Łódź", QDate(1990, 3, 4))};
        std::vector<Row> pol;
        std::vector<std::string> numbers;
        for (int i = 0; i < 1500; ++i) {
            std::string nr;
            for (int k = 0, n = 1 + r.below(6); k < n; ++k)
                nr += alphabet[static_cast<size_t>(r.below(static_cast<int>(alphabet.size())))];
            // Every seventh policy takes an earlier number, giving ties for the sort. Policy 0 has
            // none to take.
            if (i % 7 == 0 && !numbers.empty())
                nr = numbers[static_cast<size_t>(r.below(static_cast<int>(numbers.size())))];
            if (i == 1490 && *late)
                nr = late;
            // Stored after the replacement, so the late number can also be drawn as a repeat.
            numbers.push_back(nr);
            pol.push_back(fixture::pol(r.below(2) ? "PZU" : "WAR", "101001", "AA", nr.c_str(), "A1",
                                       r.below(2) ? "K1" : "K2", QDate(2024, 1, 1), 10));
        }
        a.agency(QStringLiteral("kl"), kl);
        a.agency(QStringLiteral("pol"), pol);
        listings::ListingState s(listings::DaneEx::load(a.program.mypath, nullptr));
        s.choose({QStringLiteral("Numer polisy"), QStringLiteral("Towarzystwo"),
                  QStringLiteral("Nazwisko klienta")});
        ui::ScriptedDialogs d;
        ASSERT_EQ(listings::run(s, a.program, d), listings::RunStatus::Done);
        // The condition stays unset because no criterion was added, so the reference keeps every
        // joined row.
        listings::ListingQuery q;
        std::vector<int> greenCards;
        q.columns = listings::columnList(s.sprawdz(), greenCards);
        expectReferenceRows(*s.lastRun().result, reference(a, q, s.daneEx().table().collation()));
    }
}

} // namespace
