// The listing query's two engines side by side. A listing whose condition has no part spanning
// two tables is joined in memory, and one with such a part in SQLite; the same listing forced
// into SQLite gives the rows the memory gave, in the same order, kept whole, in batches and
// as CSV.

#include "agency_fixture.h"
#include "listings/condition_tree.h"
#include "listings/run.h"
#include "listings/run_steps.h"
#include "listings/szablon.h"
#include "platform/ui/scripted_dialogs.h"
#include "random_listings.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace {

using listings::QueryEngine;
using table::Value;

const char* nameOf(QueryEngine e) {
    return e == QueryEngine::Memory ? "in memory" : "in SQLite";
}

// The engine a condition asks for: SQLite when one of its parts joined by AND (the whole
// condition when it is no AND) compares fields of two tables or more.
QueryEngine engineFor(const listings::ListingQuery& q) {
    if (!q.condition)
        return QueryEngine::Memory;
    std::function<void(const listings::CondNode&, std::set<QString>&)> tables =
        [&](const listings::CondNode& n, std::set<QString>& out) {
            if (n.kind == listings::CondNode::Kind::Leaf)
                out.insert(q.criteria[static_cast<size_t>(n.row)].baza.trimmed().toLower());
            for (const auto& p : n.parts)
                tables(p, out);
        };
    std::vector<const listings::CondNode*> parts;
    if (q.condition->kind == listings::CondNode::Kind::And) {
        for (const auto& p : q.condition->parts)
            parts.push_back(&p);
    } else {
        parts.push_back(&*q.condition);
    }
    for (const listings::CondNode* p : parts) {
        std::set<QString> read;
        tables(*p, read);
        if (read.size() > 1)
            return QueryEngine::Sqlite;
    }
    return QueryEngine::Memory;
}

// The query a run gave of the listing window's definition (the run has checked the operators).
listings::ListingQuery queryOf(listings::ListingState& s) {
    s.markParentheses();
    listings::ListingQuery q;
    std::vector<int> greenCards;
    q.columns = listings::columnList(s.sprawdz(), greenCards);
    q.criteria = listings::criteriaOf(s.wybor());
    q.condition = listings::buildCondition(s.wybor());
    return q;
}

using Rows = std::vector<std::vector<Value>>;

Rows rowsOf(const table::WorkTable& t) {
    Rows out;
    for (int r : t.visibleRows())
        out.push_back(t.row(r));
    return out;
}

// One listing through one engine: kept whole, in batches and as CSV.
struct EngineRun {
    std::vector<QueryEngine> engines; // of each of the three queries
    table::WorkTable result;
    Rows batches;
    QByteArray csv;
};

EngineRun runIn(const data::Program& program, listings::ListingQuery q, bool sqliteAlways) {
    q.sqliteAlways = sqliteAlways;
    EngineRun r;
    listings::QueryStats kept, batched, csv;
    r.result = listings::runListingQuery(program.xdane, q, nullptr, QStringLiteral("wynik"), &kept);
    listings::streamListingQuery(
        program.xdane, q, nullptr, QStringLiteral("wynik"),
        [&](const table::WorkTable& batch) {
            Rows rows = rowsOf(batch);
            r.batches.insert(r.batches.end(), rows.begin(), rows.end());
        },
        &batched);
    listings::streamListingCsv(
        program.xdane, q, nullptr, QStringLiteral("wynik"),
        [&](const QByteArray& lines) { r.csv += lines; }, {}, &csv);
    r.engines = {kept.engine, batched.engine, csv.engine};
    return r;
}

void expectSameRows(const Rows& memory, const Rows& sqlite, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(memory.size(), sqlite.size());
    for (size_t i = 0; i < memory.size(); ++i) {
        ASSERT_EQ(memory[i].size(), sqlite[i].size());
        for (size_t c = 0; c < memory[i].size(); ++c)
            ASSERT_EQ(memory[i][c], sqlite[i][c])
                << "row " << i << " column " << c << ": " << memory[i][c].toText().toStdString()
                << " in memory, " << sqlite[i][c].toText().toStdString() << " in SQLite";
    }
}

// The listing joins in `expected` on every path, and forced into SQLite gives the same rows.
// Returns the rows listed.
size_t expectEnginesAgree(const data::Program& program, const listings::ListingQuery& q,
                          QueryEngine expected) {
    const EngineRun chosen = runIn(program, q, false);
    const EngineRun sqlite = runIn(program, q, true);
    for (QueryEngine e : chosen.engines)
        EXPECT_EQ(e, expected) << "joined " << nameOf(e) << ", not " << nameOf(expected);
    for (QueryEngine e : sqlite.engines)
        EXPECT_EQ(e, QueryEngine::Sqlite) << "forced into SQLite, joined " << nameOf(e);
    EXPECT_EQ(chosen.result.columnCount(), sqlite.result.columnCount());
    for (int c = 0; c < std::min(chosen.result.columnCount(), sqlite.result.columnCount()); ++c) {
        EXPECT_EQ(chosen.result.column(c).name, sqlite.result.column(c).name);
        EXPECT_EQ(chosen.result.column(c).type, sqlite.result.column(c).type);
    }
    const Rows rows = rowsOf(chosen.result);
    expectSameRows(rows, rowsOf(sqlite.result), "kept whole");
    expectSameRows(chosen.batches, sqlite.batches, "in batches");
    expectSameRows(rows, chosen.batches, "kept whole and in batches");
    EXPECT_EQ(chosen.csv, sqlite.csv) << "as CSV";
    return rows.size();
}

struct CriterionRow {
    const char* field;
    const char* sign;
    Value value;
    const char* logicz;
};

struct Listing {
    const char* what;
    std::vector<const char*> fields;
    std::vector<CriterionRow> criteria;
    QueryEngine engine;
    size_t rows = 0; // the rows listed, when the case says (0: any but none)
};

// Rows added after those a table holds.
void appendRows(const fixture::Agency& a, const QString& name,
                const std::vector<fixture::Row>& rows) {
    const std::vector<table::Column> columns = fixture::layout(name);
    std::vector<std::vector<Value>> records;
    for (const fixture::Row& row : rows) {
        std::vector<Value> values(columns.size());
        for (size_t i = 0; i < columns.size(); ++i) {
            auto it = row.find(columns[i].name);
            if (it != row.end())
                values[i] = it->second;
        }
        records.push_back(std::move(values));
    }
    table::DbfWriter(a.dataFile(name)).appendAll(records);
}

// Each listing joins in the engine it asks for, and forced into SQLite gives the same rows.
void expectListingsJoinAsTheyAsk(const fixture::Agency& a, const std::vector<Listing>& listings) {
    for (const Listing& l : listings) {
        SCOPED_TRACE(l.what);
        listings::ListingState s(listings::DaneEx::load(a.program.mypath, nullptr));
        QStringList chosen;
        for (const char* f : l.fields)
            chosen.append(QString::fromUtf8(f));
        s.choose(chosen);
        for (const CriterionRow& c : l.criteria) {
            ASSERT_TRUE(
                s.addCriterion(QString::fromUtf8(c.field), QString::fromUtf8(c.sign), c.value));
            s.setLogicz(s.wybor().rowCount() - 1, QString::fromUtf8(c.logicz));
        }
        // The run the window and the tool make.
        ui::ScriptedDialogs d;
        listings::QueryStats stats;
        ASSERT_EQ(listings::run(s, a.program, d, listings::Output(), &stats),
                  listings::RunStatus::Done);
        EXPECT_EQ(stats.engine, l.engine)
            << "joined " << nameOf(stats.engine) << ", not " << nameOf(l.engine);
        const listings::ListingQuery q = queryOf(s);
        ASSERT_EQ(engineFor(q), l.engine) << "the case does not ask for its engine";
        const size_t rows = expectEnginesAgree(a.program, q, l.engine);
        EXPECT_GT(rows, 0u);
        if (l.rows > 0) {
            EXPECT_EQ(rows, l.rows);
        }
    }
}

TEST(ListingQueryEngines, TheTablesEachPartOfTheConditionReadsChooseTheEngine) {
    const std::vector<Listing> listings = {
        {"no criteria",
         {"Nazwisko klienta", "Numer polisy", "Marka pojazdu"},
         {},
         QueryEngine::Memory},
        {"clients only, the policies ordering them",
         {"Nazwisko klienta", "Imię klienta"},
         {{"Miasto", "=", Value::text(QStringLiteral("Kraków")), ""}},
         QueryEngine::Memory},
        {"one criterion per table joined by AND",
         {"Nazwisko klienta", "Numer polisy", "Przypis"},
         {{"Miasto", "=", Value::text(QStringLiteral("Kraków")), "AND"},
          {"Przypis", ">", Value::number(100), ""}},
         QueryEngine::Memory},
        {"criteria on the tables hanging off the policies",
         {"Numer polisy", "Marka pojazdu", "Numer raty", "Nazwisko współwłaściciela"},
         {{"Marka pojazdu", "=", Value::text(QStringLiteral("T")), "AND"},
          {"Numer raty", ">=", Value::number(1), ""}},
         QueryEngine::Memory},
        {"OR within one column",
         {"Nazwisko klienta", "Numer polisy", "Uwagi do polisy"},
         {{"Miasto", "=", Value::text(QStringLiteral("Kraków")), "OR"},
          {"Miasto", "=", Value::text(QStringLiteral("Gdańsk")), ""}},
         QueryEngine::Memory},
        {"OR within one column, AND another table",
         {"Nazwisko klienta", "Numer polisy", "Agent"},
         {{"Towarzystwo", "=", Value::text(QStringLiteral("WAR")), "OR"},
          {"Towarzystwo", "=", Value::text(QStringLiteral("PZU")), "AND"},
          {"Miasto", "#", Value::text(QStringLiteral("Gda")), ""}},
         QueryEngine::Memory},
        {"the agent's criterion",
         {"Agent", "Numer polisy", "Zielona Karta"},
         {{"Agent", "=", Value::text(QStringLiteral("A1")), ""}},
         QueryEngine::Memory},
        {"OR across clients and policies",
         {"Nazwisko klienta", "Numer polisy"},
         {{"Nazwisko klienta", "=", Value::text(QStringLiteral("Kow")), "OR"},
          {"Towarzystwo", "=", Value::text(QStringLiteral("WAR")), ""}},
         QueryEngine::Sqlite},
        {"OR across two child tables, AND the clients",
         {"Nazwisko klienta", "Numer polisy", "Marka pojazdu", "Uwagi do polisy"},
         {{"Marka pojazdu", "=", Value::text(QStringLiteral("F")), "OR"},
          {"Numer raty", "=", Value::number(2), "AND"},
          {"Miasto", "=", Value::text(QStringLiteral("Kraków")), ""}},
         QueryEngine::Sqlite},
        {"a AND b OR c across tables",
         {"Nazwisko klienta", "Data sprzedaży", "Nazwisko współwłaściciela"},
         {{"Miasto", "=", Value::text(QStringLiteral("Kraków")), "AND"},
          {"Data sprzedaży", ">=", Value::date(QDate(2024, 1, 1)), "OR"},
          {"Nazwisko współwłaściciela", "=", Value::text(QStringLiteral("Now")), ""}},
         QueryEngine::Sqlite},
    };
    for (const bool ties : {false, true}) {
        SCOPED_TRACE(ties ? "clients sharing a number, policies sharing their order"
                          : "the standard agency");
        fixture::Agency a;
        fixture::standardAgency(a);
        if (ties) {
            // Rows the order leaves to the records: a second client K1 and a second policy
            // 0001 of the same company, kind, series and `rek`.
            appendRows(a, QStringLiteral("kl"),
                       {fixture::kl("K1", "Kowalczyk", "Jan", "Kraków", QDate(1971, 6, 2))});
            appendRows(a, QStringLiteral("pol"),
                       {fixture::pol("PZU", "101001", "AA", "0001", "A2", "K1", QDate(2024, 3, 2),
                                     700, "PL124", "457")});
        }
        expectListingsJoinAsTheyAsk(a, listings);
    }
}

// Policies whose instalments, vehicles, agents and co-owners repeat one another in the listed
// columns (or in all but a memo, or in a column not listed), the rows they give listed once, the
// first kept, whether the clients and policies shown tell every client-policy pair apart (rows
// then compared within their pair) or not. Every row a listing keeps or drops wrongly, or a
// repeat kept in the place of the first, differs from the rows of SQLite, which compares every
// row with every other.
TEST(ListingQueryEngines, RowsRepeatingWithinAPolicyAreListedOnceOnEveryEngine) {
    fixture::Agency a;
    std::vector<fixture::DaneExRow> fields = fixture::standardFields();
    fields.push_back({"Kwota raty", "rata", "kwota", "N", "12", " 2"});
    fields.push_back({"Termin raty", "rata", "termin", "D", " 8", " 0"});
    fields.push_back({"Uwagi do raty", "rata", "uwagi", "M", "10", " 0"});
    a.daneEx(fields);
    using fixture::d;
    using fixture::kl;
    using fixture::n;
    using fixture::pol;
    using fixture::t;
    a.agency(QStringLiteral("kl"), {kl("K1", "Kowalski", "Jan", "Kraków", QDate(1970, 5, 1)),
                                    kl("K2", "Nowak", "Anna", "Kraków", QDate(1985, 2, 3))});
    a.agency(QStringLiteral("pol"),
             {pol("PZU", "101001", "AA", "0001", "A1", "K1", QDate(2024, 3, 1), 1200),
              pol("WAR", "102001", "BB", "0002", "A1", "K2", QDate(2024, 4, 1), 800),
              pol("PZU", "201001", "AA", "0003", "A2", "K1", QDate(2024, 5, 1), 300)});
    // Two rows of agent A1 alike.
    a.agency(QStringLiteral("agen"), {{{QStringLiteral("nazwa"), t("A1Adam Agent")}},
                                      {{QStringLiteral("nazwa"), t("A2Beata Agentka")}},
                                      {{QStringLiteral("nazwa"), t("A1Adam Agent")}}});
    // Policy 0001: instalment 1 four times (alike; then paid, which is not listed; then twice
    // with another remark) and instalment 2 twice; 0002: instalment 1 twice; 0003: once.
    std::vector<table::Column> rataColumns = fixture::layout(QStringLiteral("rata"));
    rataColumns.push_back(table::Column::memo(QStringLiteral("uwagi")));
    auto rata = [](const char* policy, int number, QDate due, const char* remark, double paid) {
        return fixture::Row{
            {QStringLiteral("pol"), t(policy)},           {QStringLiteral("nrraty"), n(number)},
            {QStringLiteral("termin"), Value::date(due)}, {QStringLiteral("kwota"), n(100)},
            {QStringLiteral("kwzap"), n(paid)},           {QStringLiteral("uwagi"), t(remark)}};
    };
    fixture::writeTable(
        a.dataFile(QStringLiteral("rata")), rataColumns,
        {rata("0001", 1, QDate(2024, 3, 1), "raz", 0), rata("0001", 2, QDate(2024, 6, 1), "raz", 0),
         rata("0002", 1, QDate(2024, 3, 1), "raz", 0),
         rata("0001", 1, QDate(2024, 3, 1), "raz", 100),
         rata("0001", 1, QDate(2024, 3, 1), "dwa", 0), rata("0002", 1, QDate(2024, 3, 1), "raz", 0),
         rata("0001", 2, QDate(2024, 6, 1), "raz", 0), rata("0003", 1, QDate(2024, 3, 1), "raz", 0),
         rata("0001", 1, QDate(2024, 3, 1), "dwa", 0)});
    // Policy 0001: two Toyotas apart, a Fiat between them.
    auto vehicle = [](const char* policy, const char* make) {
        return fixture::Row{{QStringLiteral("pol"), t(policy)},
                            {QStringLiteral("marka"), t(make)},
                            {QStringLiteral("rokprod"), n(2018)}};
    };
    a.agency(QStringLiteral("poj"),
             {vehicle("0001", "Toyota"), vehicle("0001", "Fiat"), vehicle("0001", "Toyota")});
    // Two co-owners of 0001 and one of 0003 a criterion finds, none shown.
    auto coOwner = [](const char* policy, const char* name) {
        return fixture::Row{{QStringLiteral("pol"), t(policy)},
                            {QStringLiteral("nazwisko"), t(name)}};
    };
    a.agency(QStringLiteral("wsp"),
             {coOwner("0001", "Nowicka"), coOwner("0003", "Nowy"), coOwner("0001", "Nowak")});

    const std::vector<Listing> listings = {
        {"instalments alike in the listed columns, one not listed or a memo apart",
         {"Nazwisko klienta", "Numer polisy", "Numer raty", "Kwota raty", "Termin raty"},
         {},
         QueryEngine::Memory,
         4},
        {"instalments told apart by their memo",
         {"Nazwisko klienta", "Numer polisy", "Numer raty", "Kwota raty", "Uwagi do raty"},
         {},
         QueryEngine::Memory,
         5},
        {"alike vehicles and alike instalments of one policy combined",
         {"Nazwisko klienta", "Numer polisy", "Marka pojazdu", "Numer raty", "Uwagi do raty"},
         {},
         QueryEngine::Memory,
         8},
        {"alike agents of one code",
         {"Nazwisko klienta", "Agent", "Numer polisy", "Numer raty"},
         {},
         QueryEngine::Memory,
         4},
        {"co-owners found by a criterion, none shown",
         {"Nazwisko klienta", "Numer polisy", "Numer raty"},
         {{"Nazwisko współwłaściciela", "=", Value::text(QStringLiteral("Now")), ""}},
         QueryEngine::Memory,
         3},
        {"no client shown: rows of two pairs may be alike",
         {"Numer polisy", "Marka pojazdu", "Numer raty", "Uwagi do raty"},
         {},
         QueryEngine::Memory,
         8},
        {"no policy shown either", {"Numer raty", "Uwagi do raty"}, {}, QueryEngine::Memory, 3},
    };
    expectListingsJoinAsTheyAsk(a, listings);
}

// The random agencies and definitions of the reference check: a third clients' fields only, a
// third criteria on the tables hanging off the policies joined by AND, a third anything.
TEST(ListingQueryEngines, RandomListingsGiveTheSameRowsInMemoryAsInSqlite) {
    random_listings::Random r(20250325);
    int inMemoryWithCriteria = 0, inSqlite = 0;
    for (int iteration = 0; iteration < 300; ++iteration) {
        SCOPED_TRACE(iteration);
        fixture::Agency a;
        a.daneEx(random_listings::fieldList());
        random_listings::randomAgency(a, r);
        listings::ListingState s(listings::DaneEx::load(a.program.mypath, nullptr));
        random_listings::randomDefinition(s, r);
        ui::ScriptedDialogs d;
        listings::QueryStats stats;
        const auto status = listings::run(s, a.program, d, listings::Output(), &stats);
        ASSERT_NE(status, listings::RunStatus::Failed)
            << (d.messages().empty() ? std::string() : d.messages()[0].text.toStdString());
        const listings::ListingQuery q = queryOf(s);
        const QueryEngine expected = engineFor(q);
        if (status == listings::RunStatus::Done) {
            EXPECT_EQ(stats.engine, expected)
                << "joined " << nameOf(stats.engine) << ", not " << nameOf(expected);
        }
        if (expectEnginesAgree(a.program, q, expected) == 0)
            continue;
        if (expected == QueryEngine::Sqlite)
            ++inSqlite;
        else if (q.condition)
            ++inMemoryWithCriteria;
    }
    // The definitions reached listings with rows of both kinds.
    EXPECT_GT(inMemoryWithCriteria, 30);
    EXPECT_GT(inSqlite, 10);
}

QProcess::ExitStatus runSampleData(const QStringList& args, int& code, QByteArray& err) {
    QProcess p;
    p.start(qEnvironmentVariable("TALVEN_BIN") + QStringLiteral("/sample-data"), args);
    p.waitForFinished(300000);
    code = p.exitCode();
    err = p.readAllStandardError();
    return p.exitStatus();
}

// A sample agency large enough that every table the listings read is copied, checked and
// ordered in stretches on several threads: the sample's templates and listings over every
// table, each joined in memory and, forced, in SQLite. Some of its package policies pay their
// two kinds in the same instalments, which a listing of every client, policy and instalment
// field cannot tell apart.
TEST(ListingQueryEngines, SampleAgencyListingsGiveTheSameRowsInMemoryAsInSqlite) {
    ASSERT_FALSE(qEnvironmentVariable("TALVEN_BIN").isEmpty());
    QTemporaryDir dir;
    data::Program program;
    program.xdane = dir.filePath(QStringLiteral("agencja"));
    program.mypath = dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
    int code = -1;
    QByteArray err;
    ASSERT_EQ(runSampleData({QStringLiteral("--out"), program.xdane, QStringLiteral("--policies"),
                             QStringLiteral("30000"), QStringLiteral("--seed"), QStringLiteral("7"),
                             QStringLiteral("--alike-instalments"), QStringLiteral("40"),
                             QStringLiteral("--program"), program.mypath},
                            code, err),
              QProcess::NormalExit);
    ASSERT_EQ(code, 0) << err.toStdString();

    const listings::DaneEx daneEx = listings::DaneEx::load(program.mypath, nullptr);
    std::vector<std::pair<QString, listings::ListingState>> definitions;
    for (const auto& row : listings::Szablon(program.mypath).rows()) {
        if (row.isNowe())
            continue;
        listings::ListingState s(daneEx);
        s.load(row);
        definitions.emplace_back(row.tytul, std::move(s));
    }
    ASSERT_GE(definitions.size(), 2u);
    auto add = [&](const char* what, const QStringList& fields,
                   const std::vector<CriterionRow>& criteria) {
        listings::ListingState s(daneEx);
        s.choose(fields);
        for (const CriterionRow& c : criteria) {
            s.addCriterion(QString::fromUtf8(c.field), QString::fromUtf8(c.sign), c.value);
            s.setLogicz(s.wybor().rowCount() - 1, QString::fromUtf8(c.logicz));
        }
        definitions.emplace_back(QString::fromUtf8(what), std::move(s));
    };
    add("every client, ordered by the first policy",
        {QStringLiteral("Nazwisko klienta"), QStringLiteral("Imię klienta"),
         QStringLiteral("Miejscowość")},
        {});
    add("every policy with its agent",
        {QStringLiteral("Numer polisy"), QStringLiteral("Agent"), QStringLiteral("Przypis")}, {});
    add("every table hanging off the policies",
        {QStringLiteral("Numer polisy"), QStringLiteral("Marka pojazdu"),
         QStringLiteral("Składnik majątku"), QStringLiteral("Numer raty"),
         QStringLiteral("Nazwisko współwłaściciela"), QStringLiteral("Rodzaj zniżki")},
        {{"Miejscowość", "=", Value::text(QStringLiteral("Wieliczka")), ""}});
    add("criteria narrowing the policies by their children",
        {QStringLiteral("Nazwisko klienta"), QStringLiteral("Numer polisy"),
         QStringLiteral("Marka pojazdu"), QStringLiteral("Kwota raty")},
        {{"Marka pojazdu", "=", Value::text(QStringLiteral("T")), "AND"},
         {"Numer raty", "=", Value::number(1), ""}});
    const char* everyField = "every field of the clients, policies and instalments";
    QStringList every;
    for (int i = 0; i < daneEx.size(); ++i) {
        const listings::FieldEntry e = daneEx.entry(i);
        if (e.baza == QLatin1String("kl") || e.baza == QLatin1String("pol") ||
            e.baza == QLatin1String("rata"))
            every.append(e.opis);
    }
    add(everyField, every, {});

    for (auto& [what, s] : definitions) {
        SCOPED_TRACE(what.toStdString());
        ui::ScriptedDialogs d;
        listings::QueryStats stats;
        ASSERT_EQ(listings::run(s, program, d, listings::Output(), &stats),
                  listings::RunStatus::Done)
            << (d.messages().empty() ? std::string() : d.messages()[0].text.toStdString());
        const listings::ListingQuery q = queryOf(s);
        ASSERT_EQ(engineFor(q), QueryEngine::Memory);
        EXPECT_EQ(stats.engine, QueryEngine::Memory) << "joined " << nameOf(stats.engine);
        EXPECT_GT(expectEnginesAgree(program, q, QueryEngine::Memory), 0u);
        if (what == QLatin1String(everyField)) {
            EXPECT_LT(stats.resultRows, stats.joinedRows) << "no alike instalments dropped";
        }
    }
}

} // namespace
