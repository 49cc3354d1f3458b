/*
 * Checks what a listing run leaves behind: the rows and their order, the messages, the flags and
 * focus of the state, and the CSV a stream receives. A test builds a Listing, which owns an agency
 * on disk, a state loaded from it and scripted dialogs; it chooses fields, adds criteria or sort
 * entries, runs, and reads lastRun and the recorded dialogs. Fields are chosen before sort
 * entries, because the sort picker works on positions among them. The run also writes to the
 * criteria table, blanking the last operator and setting bracket marks, so some tests read wybor
 * after it. A kept result exists only after a run that ended in Done.
 */
#include "agency_fixture.h"
#include "listings/csv_export.h"
#include "listings/run.h"
#include "listings/run_steps.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/qt_printers.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using listings::ListingState;
using listings::RunStatus;
using table::Value;

// One listing on the standard agency: the state of the window, its dialogs and the run.
struct Listing {
    // Declared first, so it is built before the state that is loaded from its directory and
    // destroyed after it.
    fixture::Agency agency;
    // A pointer, so that it can be filled once the agency's files exist, and replaced by a test
    // that writes another field list.
    std::unique_ptr<ListingState> state;
    ui::ScriptedDialogs dialogs;

    Listing() {
        // Has to come before the load, which reads the field list from the agency's directory.
        fixture::standardAgency(agency);
        state = std::make_unique<ListingState>(listings::DaneEx::load(
            agency.program.mypath, agency.program.environment->sharedCollation()));
    }

    Listing& fields(const QStringList& items) {
        state->choose(items);
        return *this;
    }
    // Adds a criterion and sets the operator that links it to the next one. The new criterion is
    // the last row of wybor, hence rowCount() - 1. An empty `op` is right for the last criterion;
    // on an earlier one the run refuses.
    Listing& criterion(const char* opis, const char* sign, Value v, const char* op = "") {
        EXPECT_TRUE(state->addCriterion(QString::fromUtf8(opis), QString::fromLatin1(sign), v));
        state->setLogicz(state->wybor().rowCount() - 1, QString::fromLatin1(op));
        return *this;
    }

    // Repeated calls work on the same state and dialogs, so a second run starts from the operators
    // and marks the first one wrote.
    RunStatus run() { return listings::run(*state, agency.program, dialogs); }

    // The result's rows in the listing's order, each cell as text (trimmed; numbers with a
    // point; dates dd-mm-yyyy).
    std::vector<QStringList> rows() const {
        std::vector<QStringList> out;
        // Call this only after a run that ended in Done; otherwise the optional is empty and must
        // not be dereferenced.
        const auto& r = *state->lastRun().result;
        // visibleRows gives the row numbers in the listing's order, so cells are read by those
        // numbers and not by a running count.
        for (int row : r.visibleRows()) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const Value& v = r.value(row, c);
                switch (v.kind()) {
                case Value::Kind::Number:
                    // Uses the column's own decimals, so 1200.5 in a column with two becomes
                    // "1200.50".
                    cells.append(QString::number(v.toNumber(), 'f', r.column(c).decimals));
                    break;
                case Value::Kind::Date:
                    // An empty date becomes an empty string, the same text as a blank cell.
                    cells.append(v.toDate().isValid() ? table::Environment::formatDate(v.toDate())
                                                      : QString());
                    break;
                case Value::Kind::Null:
                    // Kept apart from a blank. A client without a policy should show "", 0.00 and
                    // an empty date, so a null that reached the result would fail the comparison.
                    cells.append(QStringLiteral("<null>"));
                    break;
                default:
                    cells.append(v.toText().trimmed());
                }
            }
            out.push_back(cells);
        }
        return out;
    }
    QStringList column(int c) const {
        QStringList out;
        for (const auto& r : rows())
            out.append(r[c]);
        return out;
    }
};

TEST(ListingRun, WithoutCriteriaListsEveryClientInPolicyOrderAndClientsWithoutPolicyLast) {
    Listing l;
    l.fields(L({"Nazwisko klienta", "Numer polisy", "Przypis", "Data sprzedaży"}));
    ASSERT_EQ(l.run(), RunStatus::Done);
    auto rows = l.rows();
    // The order is neither by number nor by date: 0004 comes first because its company is ALL,
    // then the policies at PZU, then those at WAR. Kowalski appears twice, once for each of his
    // policies.
    std::vector<QStringList> expected = {
        L({"Łukasik", "0004", "50.00", "01-07-2024"}),
        L({"Kowalski", "0001", "1200.50", "01-03-2024"}),
        L({"Kowalski", "0003", "300.00", "10-01-2022"}),
        L({"Zieliński", "0005", "12.50", "15-01-2024"}),
        L({"Kowal", "0002", "800.00", "15-06-2023"}),
        L({"O'Neil \"Bob\"; DROP TABLE kl;--", "0006", "99.00", "05-05-2021"}),
        // Without a policy: empty text, 0 and an empty date.
        L({"Nowak", "", "0.00", ""}),
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(l.dialogs.messages().empty());
    EXPECT_FALSE(l.dialogs.status().has_value());
    EXPECT_FALSE(l.state->onTop());
    // Equals the number of chosen fields, here four.
    EXPECT_EQ(l.state->lastRun().gg1, 4);
}

} // namespace

namespace {

// EXPECT rather than ASSERT, because the function returns a value. Without a message it returns a
// default one, so the caller's checks fail instead of front() being called on nothing.
ui::Message onlyMessage(const ui::ScriptedDialogs& d) {
    auto m = d.messages();
    EXPECT_EQ(m.size(), 1u);
    return m.empty() ? ui::Message{} : m.front();
}

TEST(ListingRun, RefusesWithoutChosenFields) {
    Listing l;
    EXPECT_EQ(l.run(), RunStatus::Refused);
    auto m = onlyMessage(l.dialogs);
    EXPECT_EQ(m.text, QStringLiteral("Nie wybrano żadnego pola z listy\t"));
    EXPECT_EQ(m.title, QStringLiteral("  UWAGA"));
    EXPECT_EQ(m.icon, ui::Icon::Information);
    EXPECT_EQ(m.buttons, ui::Buttons::CancelTryContinue);
    EXPECT_FALSE(l.state->lastRun().result.has_value());
    // The status window came first and is gone.
    ASSERT_FALSE(l.dialogs.events().empty());
    // events() keeps the order in which the dialogs were used, so its front shows that the status
    // window opened before the refusal was told.
    EXPECT_EQ(l.dialogs.events().front().status,
              QStringLiteral("Trwa przepisywanie wierszy... proszę czekać "));
    EXPECT_FALSE(l.dialogs.status().has_value());
}

TEST(ListingRun, RefusesACriterionWithoutOperatorAndLeavesTheLaterOnesAlone) {
    Listing l;
    // The second criterion has no operator although a third follows it. The first is complete, so
    // the run has to look beyond it to find the gap.
    l.fields(L({"Nazwisko klienta"}))
        .criterion("Miasto", "=", Value::text(QStringLiteral("Kraków")), "AND")
        .criterion("Nazwisko klienta", "=", Value::text(QStringLiteral("K")), "")
        .criterion("Przypis", ">", Value::number(0), "AND");
    EXPECT_EQ(l.run(), RunStatus::Refused);
    auto m = onlyMessage(l.dialogs);
    EXPECT_EQ(m.text, QStringLiteral("Brak operatora logicznego w polu: Nazwisko klienta"));
    EXPECT_EQ(m.title, QStringLiteral("UWAGA"));
    EXPECT_EQ(m.icon, ui::Icon::Information);
    EXPECT_EQ(m.buttons, ui::Buttons::CancelTryContinue);
    EXPECT_EQ(l.state->lastRun().czylog, 1);
    // Zero-based: the second criterion, the one named in the message, becomes the current one and
    // the grid gets the focus.
    EXPECT_EQ(l.state->currentCriterion(), 1);
    EXPECT_EQ(l.state->takeFocus(), listings::Focus::CriteriaGrid);
    // The last criterion still has its operator. The run blanks it only once the earlier ones have
    // passed, and here it stopped at row 1.
    EXPECT_EQ(l.state->wybor().value(2, QStringLiteral("logicz")).toText().trimmed(),
              QStringLiteral("AND"));

    // Mended, the run blanks the last operator and czylog goes back to 0.
    l.dialogs.clear();
    // Supplies the missing operator on the same state. The run now goes through and removes the
    // "AND" of row 2, which has no criterion after it to link to.
    l.state->setLogicz(1, QStringLiteral("OR"));
    EXPECT_EQ(l.run(), RunStatus::Done);
    EXPECT_EQ(l.state->lastRun().czylog, 0);
    EXPECT_TRUE(l.state->wybor().value(2, QStringLiteral("logicz")).toText().trimmed().isEmpty());
}

TEST(ListingRun, ASingleCriterionLosesItsOperator) {
    Listing l;
    // "Gd" matches Gdańsk as a prefix. The operator has no second criterion to join, and the run
    // drops it without refusing.
    l.fields(L({"Nazwisko klienta"}))
        .criterion("Miasto", "=", Value::text(QStringLiteral("Gd")), "OR");
    EXPECT_EQ(l.run(), RunStatus::Done);
    EXPECT_EQ(l.column(0), L({"Łukasik"}));
    EXPECT_TRUE(l.state->wybor().value(0, QStringLiteral("logicz")).toText().trimmed().isEmpty());
}

TEST(ListingRun, NoMatchingRowIsToldAndTheWindowStaysOnTop) {
    Listing l;
    l.fields(L({"Nazwisko klienta"})).criterion("Miasto", "=", Value::text(QStringLiteral("Łódź")));
    // An empty listing counts as Refused, not Done, and no result is kept. Unlike the successful
    // run above, it leaves onTop set.
    EXPECT_EQ(l.run(), RunStatus::Refused);
    auto m = onlyMessage(l.dialogs);
    EXPECT_EQ(m.text, QStringLiteral("Brak pozycji spełniających podane kryteria\t"));
    EXPECT_EQ(m.title, QStringLiteral("UWAGA"));
    EXPECT_EQ(m.buttons, ui::Buttons::CancelTryContinue);
    EXPECT_TRUE(l.state->onTop());
    EXPECT_FALSE(l.state->lastRun().result.has_value());
}

// Criteria that cannot be run are refused by name instead.
TEST(ListingRun, RefusesCriteriaThatCannotBeCompared) {
    struct Case {
        const char* name;
        const char* opis;
        const char* sign;
        QString value;   // typed into the grid's value cell
        QString message; // part of the message
    };
    // `message` need only be contained in the text shown. The values are strings as typed, so
    // turning them into a number or a date is up to the run, and 31-02-2024 has to fail as a date
    // that does not exist.
    const std::vector<Case> cases = {
        {"no sign", "Miasto", "", QStringLiteral("Kraków"),
         QStringLiteral("Brak znaku porównania w kryterium: Miasto")},
        {"unknown sign", "Miasto", "=>", QStringLiteral("Kraków"),
         QStringLiteral("Niepoprawny znak porównania \"=>\" w kryterium: Miasto")},
        {"number that is no number", "Przypis", ">", QStringLiteral("12,5zł"),
         QStringLiteral("Wartość kryterium: Przypis nie jest liczbą: \"12,5zł\"")},
        {"empty number", "Przypis", "=", QString(),
         QStringLiteral("Wartość kryterium: Przypis nie jest liczbą")},
        {"date that is no date", "Data sprzedaży", ">", QStringLiteral("31-02-2024"),
         QStringLiteral("Wartość kryterium: Data sprzedaży nie jest datą")},
        {"memo field", "Uwagi do polisy", "=", QStringLiteral("pilne"),
         QStringLiteral("Pole kryterium: Uwagi do polisy jest typu \"M\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Such criteria come from a template: the grid itself takes only the six signs.
        Listing l;
        listings::TemplateRow row;
        row.tytul = QStringLiteral("Zły");
        row.definition.dd = L({"Nazwisko klienta"});
        // pole, znak, wart and logicz run in parallel, one entry for each criterion. The first, a
        // name not equal to X, is in order, so the refusal has to come from the second.
        row.definition.pole =
            QStringList{QStringLiteral("Nazwisko klienta"), QString::fromUtf8(c.opis)};
        row.definition.znak = QStringList{QStringLiteral("#"), QString::fromLatin1(c.sign)};
        row.definition.wart = QStringList{QStringLiteral("X"), c.value};
        row.definition.logicz = L({"AND", ""});
        l.state->load(row);
        EXPECT_EQ(l.run(), RunStatus::Refused);
        auto m = onlyMessage(l.dialogs);
        EXPECT_TRUE(m.text.contains(c.message)) << m.text.toStdString();
        EXPECT_EQ(m.title, QStringLiteral("UWAGA"));
        // Index 1 is the faulty second criterion; stopping at the first would give 0.
        EXPECT_EQ(l.state->currentCriterion(), 1);
        EXPECT_EQ(l.state->takeFocus(), listings::Focus::CriteriaGrid);
        EXPECT_FALSE(l.state->lastRun().result.has_value());
    }
}

TEST(ListingRun, RefusesFieldsTheTablesDoNotHave) {
    struct Case {
        const char* name;
        fixture::DaneExRow entry;
        bool asCriterion;
        QString message;
    };
    // Each case adds one field entry that the tables cannot serve: a column that poj lacks, a
    // table listings do not use, or a type other than the stored one. The last two must be caught
    // when the field is only compared and not shown.
    const std::vector<Case> cases = {
        {"missing column",
         {"Kolor pojazdu", "poj", "kolor", "C", "10", " 0"},
         false,
         QStringLiteral("Pole zestawienia: Kolor pojazdu - tabela POJ nie ma kolumny KOLOR.")},
        {"table outside listings",
         {"Nazwa towarzystwa", "tub", "nazwa1", "C", "40", " 0"},
         false,
         QStringLiteral("Pole zestawienia: Nazwa towarzystwa należy do tabeli TUB")},
        {"criterion on a missing column",
         {"Kolor pojazdu", "poj", "kolor", "C", "10", " 0"},
         true,
         QStringLiteral("Pole kryterium: Kolor pojazdu - tabela POJ nie ma kolumny KOLOR.")},
        {"type that does not fit",
         {"Numer klienta", "kl", "nrkl", "N", " 8", " 0"},
         true,
         QStringLiteral("Pole kryterium: Numer klienta - kolumna NRKL tabeli KL jest typu C, a "
                        "lista pól podaje typ N.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Listing l;
        auto fields = fixture::standardFields();
        fields.push_back(c.entry);
        l.agency.daneEx(fields);
        // The constructor loaded the state from the standard list, so it has to be built again
        // after the changed list is written.
        l.state = std::make_unique<ListingState>(
            listings::DaneEx::load(l.agency.program.mypath, nullptr));
        const QString opis = QString::fromUtf8(c.entry.opis);
        if (c.asCriterion) {
            // The chosen field is a good one here, so the refusal can come only from the
            // criterion.
            l.fields(L({"Nazwisko klienta"}));
            ASSERT_TRUE(l.state->addCriterion(opis, QStringLiteral("="), Value::number(1)));
            // The text 1 is valid both for a character field and for a numeric one, so the value
            // gives no cause for refusal and the check of the column has to answer.
            l.state->setValueText(0, QStringLiteral("1"));
        } else {
            l.fields({QStringLiteral("Nazwisko klienta"), opis});
        }
        EXPECT_EQ(l.run(), RunStatus::Refused);
        auto m = onlyMessage(l.dialogs);
        EXPECT_TRUE(m.text.contains(c.message)) << m.text.toStdString();
    }
}

TEST(ListingRun, AndBindsMoreStronglyThanOr) {
    Listing l;
    // Kraków AND Kowalski OR Gdańsk is (Kraków AND Kowalski) OR Gdańsk.
    l.fields(L({"Nazwisko klienta"}))
        .criterion("Miasto", "=", Value::text(QStringLiteral("Kraków")), "AND")
        .criterion("Nazwisko klienta", "=", Value::text(QStringLiteral("Kowalski")), "OR")
        .criterion("Miasto", "=", Value::text(QStringLiteral("Gdańsk")));
    ASSERT_EQ(l.run(), RunStatus::Done);
    // Grouped the other way, Kraków AND (Kowalski OR Gdańsk), the listing would lose Łukasik, who
    // lives in Gdańsk.
    EXPECT_EQ(l.column(0), L({"Łukasik", "Kowalski"}));
    // Reads the criteria after the run, when the marks in wybor are set.
    auto cond = listings::buildCondition(l.state->wybor());
    ASSERT_TRUE(cond.has_value());
    // The numbers are the zero-based rows of the criteria.
    EXPECT_EQ(cond->describe(), QStringLiteral("((0 AND 1) OR 2)"));
}

TEST(ListingRun, CriteriaOnOneColumnAreGroupedBeforeTheNextOperator) {
    Listing l;
    // Kraków OR Gdańsk (one column) AND Zieliński reads (Kraków OR Gdańsk) AND Zieliński.
    l.fields(L({"Nazwisko klienta"}))
        .criterion("Miasto", "=", Value::text(QStringLiteral("Kraków")), "OR")
        .criterion("Miasto", "=", Value::text(QStringLiteral("Gdańsk")), "AND")
        .criterion("Nazwisko klienta", "=", Value::text(QStringLiteral("Zieliński")));
    ASSERT_EQ(l.run(), RunStatus::Done);
    // By plain precedence, Kraków OR (Gdańsk AND Zieliński), Kowalski would be listed as well,
    // since he lives in Kraków.
    EXPECT_EQ(l.column(0), L({"Zieliński"}));
    // naw1 holds the opening mark and naw2 the closing one. The first criterion of a run on one
    // column opens, the last closes, and a criterion alone on its column gets a blank.
    EXPECT_EQ(l.state->wybor().value(0, QStringLiteral("naw1")).toText(), QStringLiteral("("));
    EXPECT_EQ(l.state->wybor().value(1, QStringLiteral("naw2")).toText(), QStringLiteral(")"));
    EXPECT_EQ(l.state->wybor().value(2, QStringLiteral("naw1")).toText(), QStringLiteral(" "));
}

TEST(ListingRun, ThreeCriteriaOnOneColumnNestTheMiddleOne) {
    Listing l;
    l.fields(L({"Nazwisko klienta"}))
        .criterion("Miasto", "=", Value::text(QStringLiteral("Gdańsk")), "OR")
        .criterion("Miasto", "=", Value::text(QStringLiteral("Warszawa")), "OR")
        .criterion("Miasto", "=", Value::text(QStringLiteral("Poznań")), "AND")
        .criterion("Nazwisko klienta", "#", Value::text(QStringLiteral("Kowal")));
    ASSERT_EQ(l.run(), RunStatus::Done);
    QStringList marks;
    // Joins both marks of each row. The middle criterion gets an opening and a closing one, so the
    // brackets read (0 OR (1) OR 2) AND 3 and stay balanced however many criteria share the
    // column.
    for (int r = 0; r < 4; ++r)
        marks.append(l.state->wybor().value(r, QStringLiteral("naw1")).toText().trimmed() +
                     l.state->wybor().value(r, QStringLiteral("naw2")).toText().trimmed());
    EXPECT_EQ(marks, L({"(", "()", ")", ""}));
    EXPECT_EQ(listings::buildCondition(l.state->wybor())->describe(),
              QStringLiteral("((0 OR 1 OR 2) AND 3)"));
    // "#" keeps names that do not begin with the value, so Kowal would shut out Kowalski too.
    EXPECT_EQ(l.column(0), L({"Łukasik", "O'Neil \"Bob\"; DROP TABLE kl;--"}));
}

TEST(ListingRun, ComparesEachTypeAsTheAgencyProgramDoes) {
    struct Case {
        const char* name;
        const char* opis;
        const char* sign;
        Value value;
        QStringList names; // the clients listed, in the listing's order
    };
    // `names` holds Kowalski once because rows are distinct in the single chosen column, although
    // both his policies, 1200.50 and 300.00, meet Przypis >= 300. An empty list means that the run
    // must refuse for want of rows.
    const std::vector<Case> cases = {
        // "=" is a prefix comparison: Kow selects Kowalski and Kowal.
        {"text prefix", "Nazwisko klienta", "=", Value::text(QStringLiteral("Kow")),
         L({"Kowalski", "Kowal"})},
        {"text not equal", "Nazwisko klienta", "#", Value::text(QStringLiteral("Kow")),
         L({"Łukasik", "Zieliński", "O'Neil \"Bob\"; DROP TABLE kl;--", "Nowak"})},
        {"longer than the value", "Nazwisko klienta", "=",
         Value::text(QStringLiteral("Kowalski Jan")), L({})},
        // Polish order: Ł comes after L and before M.
        {"text order", "Nazwisko klienta", "<", Value::text(QStringLiteral("M")),
         L({"Łukasik", "Kowalski", "Kowal"})},
        {"text order, equal included", "Nazwisko klienta",
         "<=", Value::text(QStringLiteral("Kowalski")), L({"Kowalski", "Kowal"})},
        // An empty text matches the blank values: the policies without a green card.
        {"empty text", "Zielona Karta", "=", Value::text(QString()),
         L({"Łukasik", "Kowalski", "Zieliński", "Kowal", "O'Neil \"Bob\"; DROP TABLE kl;--"})},
        {"number", "Przypis", ">=", Value::number(300), L({"Kowalski", "Kowal"})},
        {"number with decimals", "Przypis", "=", Value::number(12.5), L({"Zieliński"})},
        {"date", "Data sprzedaży", "<", Value::date(QDate(2023, 1, 1)),
         L({"Kowalski", "O'Neil \"Bob\"; DROP TABLE kl;--"})},
        {"empty date", "Data urodzenia", "=", Value::date(QDate()),
         L({"O'Neil \"Bob\"; DROP TABLE kl;--"})},
        {"date order", "Data urodzenia", ">", Value::date(QDate(1980, 1, 1)),
         L({"Kowal", "Nowak"})},
        // A client without a policy satisfies no comparison on a policy column.
        {"policy column", "Przypis", "#", Value::number(-1),
         L({"Łukasik", "Kowalski", "Zieliński", "Kowal", "O'Neil \"Bob\"; DROP TABLE kl;--"})},
        // Quotes and SQL in a value are compared literally.
        {"quotes and SQL", "Nazwisko klienta", "=",
         Value::text(QStringLiteral("O'Neil \"Bob\"; DROP TABLE kl;--")),
         L({"O'Neil \"Bob\"; DROP TABLE kl;--"})},
        {"always-true text", "Nazwisko klienta", "=", Value::text(QStringLiteral("' OR '1'='1")),
         L({})},
        {"child table", "Marka pojazdu", "=", Value::text(QStringLiteral("Fiat")), L({"Kowalski"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Listing for each case, so criteria do not pile up from one case to the next.
        Listing l;
        l.fields(L({"Nazwisko klienta"})).criterion(c.opis, c.sign, c.value);
        RunStatus s = l.run();
        if (c.names.isEmpty()) {
            EXPECT_EQ(s, RunStatus::Refused);
            EXPECT_EQ(onlyMessage(l.dialogs).text, listings::kNoRows);
            // A refused run keeps no result, so column() must not be reached.
            continue;
        }
        ASSERT_EQ(s, RunStatus::Done);
        EXPECT_EQ(l.column(0), c.names);
    }
    // The agency's tables are as they were.
    Listing after;
    after.fields(L({"Nazwisko klienta"}));
    ASSERT_EQ(after.run(), RunStatus::Done);
    // Six clients: the listing by policy has seven rows, and the two of Kowalski fall together in
    // this one column.
    EXPECT_EQ(after.rows().size(), 6u);
}

TEST(ListingRun, JoinsEveryTableKeepingRowsWithoutMatch) {
    Listing l;
    l.fields(L({"Numer polisy", "Agent", "Marka pojazdu", "Rok produkcji", "Numer raty",
                "Nazwisko współwłaściciela"}));
    ASSERT_EQ(l.run(), RunStatus::Done);
    // Policy 0001 has two instalments and so gives two rows with the same vehicle. Where a policy
    // has no vehicle, instalment or co-owner, the row stays with empty text and 0. The last row is
    // the client without a policy, for whom even the agent is blank.
    std::vector<QStringList> expected = {
        L({"0004", "A2Beata Agentka", "", "0", "0", ""}),
        L({"0001", "A1Adam Agent", "Toyota", "2018", "1", ""}),
        L({"0001", "A1Adam Agent", "Toyota", "2018", "2", ""}),
        L({"0003", "A1Adam Agent", "Fiat", "2010", "0", ""}),
        L({"0005", "A1Adam Agent", "", "0", "0", ""}),
        L({"0002", "A2Beata Agentka", "", "0", "1", "Nowicka"}),
        L({"0006", "A1Adam Agent", "", "0", "0", ""}),
        L({"", "", "", "0", "0", ""}),
    };
    EXPECT_EQ(l.rows(), expected);
}

TEST(ListingRun, RowsAreDistinctInTheChosenColumns) {
    Listing l;
    // Kowalski holds two policies and 0001 has two instalments: one row each.
    l.fields(L({"Nazwisko klienta", "Miasto"}));
    ASSERT_EQ(l.run(), RunStatus::Done);
    EXPECT_EQ(l.column(0), L({"Łukasik", "Kowalski", "Zieliński", "Kowal",
                              "O'Neil \"Bob\"; DROP TABLE kl;--", "Nowak"}));

    // Equal rows of one policy (two Toyotas on 0001), and of two policies of one client (both
    // of Kowalski's at PZU): the first of each stays.
    struct Case {
        QStringList fields;
        std::vector<QStringList> rows;
    };
    const std::vector<Case> cases = {
        {L({"Nazwisko klienta", "Numer polisy", "Marka pojazdu"}),
         {L({"Łukasik", "0004", ""}), L({"Kowalski", "0001", "Toyota"}),
          L({"Kowalski", "0003", "Fiat"}), L({"Zieliński", "0005", ""}), L({"Kowal", "0002", ""}),
          L({"O'Neil \"Bob\"; DROP TABLE kl;--", "0006", ""}), L({"Nowak", "", ""})}},
        {L({"Nazwisko klienta", "Towarzystwo"}),
         {L({"Łukasik", "ALL"}), L({"Kowalski", "PZU"}), L({"Zieliński", "PZU"}),
          L({"Kowal", "WAR"}), L({"O'Neil \"Bob\"; DROP TABLE kl;--", "WAR"}), L({"Nowak", ""})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join(QLatin1Char(',')).toStdString());
        Listing m;
        // The third vehicle differs from the first only in rokprod, which neither case chooses, so
        // policy 0001 gives two equal rows. The Fiat stored between them means that the equal
        // records are not neighbours in the table.
        m.agency.agency(QStringLiteral("poj"), {{{QStringLiteral("pol"), fixture::t("0001")},
                                                 {QStringLiteral("marka"), fixture::t("Toyota")},
                                                 {QStringLiteral("rokprod"), fixture::n(2018)}},
                                                {{QStringLiteral("pol"), fixture::t("0003")},
                                                 {QStringLiteral("marka"), fixture::t("Fiat")},
                                                 {QStringLiteral("rokprod"), fixture::n(2010)}},
                                                {{QStringLiteral("pol"), fixture::t("0001")},
                                                 {QStringLiteral("marka"), fixture::t("Toyota")},
                                                 {QStringLiteral("rokprod"), fixture::n(2019)}}});
        m.fields(c.fields);
        ASSERT_EQ(m.run(), RunStatus::Done);
        // Compares whole rows in order, so it also shows that dropping a repeat does not move the
        // rows that stay.
        EXPECT_EQ(m.rows(), c.rows);
    }
}

TEST(ListingRun, GreenCardIsOneColumnOfBothParts) {
    Listing l;
    l.fields(L({"Numer polisy", "Zielona Karta"}));
    ASSERT_EQ(l.run(), RunStatus::Done);
    EXPECT_EQ(l.state->lastRun().xzk, 1);
    // The card is stored in two parts, yet it counts as one field: two chosen fields, and two
    // columns in the result.
    EXPECT_EQ(l.state->lastRun().gg1, 2);
    const auto& r = *l.state->lastRun().result;
    ASSERT_EQ(r.columnCount(), 2);
    EXPECT_EQ(r.column(1).name, QStringLiteral("zk_n"));
    // The joined column keeps the name zk_n and is 10 wide, so a longer pair of parts is cut.
    EXPECT_EQ(r.column(1).width, 10);
    // Index 1 because 0004 comes first in policy order; that policy has no card, and its cell is
    // empty.
    EXPECT_EQ(l.rows()[1], L({"0001", "PL123456"}));
    EXPECT_EQ(l.rows()[0], L({"0004", ""}));
}

TEST(ListingRun, SortsByTheSortListAndSkipsRemovedFields) {
    Listing l;
    l.fields(L({"Miasto", "Nazwisko klienta", "Przypis", "Data sprzedaży"}));
    // Sort by Miasto, then by Data sprzedaży; then Miasto leaves the chosen fields.
    l.state->setSortPickerRow(0);
    // The picker row is the position among the chosen fields, so 0 is Miasto and 3, further down,
    // is Data sprzedaży.
    l.state->addSortEntry();
    l.state->setSortPickerRow(3);
    l.state->addSortEntry();
    // Only the chosen fields change. The sort list still has two entries, as the next check shows,
    // and the run has to pass over the one whose field is gone.
    l.state->unchoose(L({"Miasto"}));
    ASSERT_EQ(l.state->sprawdz2().rowCount(), 2);
    ASSERT_EQ(l.run(), RunStatus::Done);
    // DTOS turns a date into yyyymmdd, so text order is date order: 05-05-2021 becomes 20210505
    // and precedes 20220110. Sorted as shown, 01-03-2024 would come before both. An empty date
    // comes first.
    EXPECT_EQ(l.state->lastRun().sorcik, QStringLiteral("DTOS(sdata)"));
    EXPECT_EQ(l.state->lastRun().result->order(), QStringLiteral("sortek"));
    EXPECT_EQ(l.column(2), L({"", "05-05-2021", "10-01-2022", "15-06-2023", "15-01-2024",
                              "01-03-2024", "01-07-2024"}));

    // Numbers, then text under Polish collation; equal keys keep the query's order.
    Listing m;
    m.fields(L({"Nazwisko klienta", "Przypis", "Miasto"}));
    m.state->setSortPickerRow(2);
    m.state->addSortEntry();
    m.state->setSortPickerRow(1);
    m.state->addSortEntry();
    ASSERT_EQ(m.run(), RunStatus::Done);
    // The entries are added with Miasto first, so it leads the key. STR pads the amount to 12
    // places on the left, which puts 300.00 before 1200.50 within a town; without the padding the
    // text "1200.50" would sort before "300.00".
    EXPECT_EQ(m.state->lastRun().sorcik, QStringLiteral("miasto+STR(przyp,12,2)"));
    EXPECT_EQ(m.column(0), L({"Łukasik", "Nowak", "Zieliński", "Kowalski", "Kowalski",
                              "O'Neil \"Bob\"; DROP TABLE kl;--", "Kowal"}));
    EXPECT_EQ(m.column(1), L({"50.00", "0.00", "12.50", "300.00", "1200.50", "99.00", "800.00"}));
}

// How a streamed listing is taken: as batches of rows, or as CSV lines when it can be.
enum class Taken { Rows, Lines };

// The CSV of a run whose rows go to a stream, and how many batches came.
QByteArray streamedCsv(Listing& l, RunStatus expected, int* batches = nullptr,
                       Taken taken = Taken::Rows) {
    QByteArray csv;
    // `begun` counts how often the stream was started, `calls` the batches in either form.
    int begun = 0, calls = 0;
    listings::RowStream stream{[&](ListingState& s) {
                                   ++begun;
                                   // The status window has to be closed before the stream takes
                                   // its first output.
                                   EXPECT_FALSE(l.dialogs.status().has_value());
                                   // The heading is assigned, not appended: it has to come before
                                   // any batch, and szkielet is already filled when the stream
                                   // begins.
                                   csv = listings::listingCsvHeading(s.lastRun().szkielet);
                               },
                               [&](const table::WorkTable& rows) {
                                   ++calls;
                                   listings::appendListingCsvRows(csv, rows);
                               },
                               {}};
    // The third handler is what permits lines; while it is empty, the listing comes as rows. The
    // row handler stays set in both modes, so a listing that could not come as lines would still
    // give its full CSV here.
    if (taken == Taken::Lines) {
        stream.csv = [&](const QByteArray& lines) {
            ++calls;
            csv += lines;
        };
    }
    EXPECT_EQ(listings::runStreamed(*l.state, l.agency.program, l.dialogs, stream), expected);
    // A run that ends in Done starts the stream exactly once, and a refused one not at all, so no
    // heading is written for an empty listing.
    EXPECT_EQ(begun, expected == RunStatus::Done ? 1 : 0);
    if (batches)
        *batches = calls;
    return csv;
}

TEST(ListingRun, AStreamedListingIsTheCsvOfTheKeptResult) {
    struct Case {
        const char* what;
        QStringList fields;
        int sortBy; // a chosen field's position, or -1
    };
    const std::vector<Case> cases = {
        {"clients and policies", L({"Nazwisko klienta", "Numer polisy", "Przypis"}), -1},
        {"green card joined in each batch", L({"Numer polisy", "Zielona Karta", "Marka pojazdu"}),
         -1},
        {"sorted by the sort list", L({"Miasto", "Nazwisko klienta", "Data sprzedaży"}), 0},
    };
    // Every case is taken in both forms, since rows and lines have to give the same bytes.
    for (const auto& [c, taken] : {std::pair{cases[0], Taken::Rows},
                                   {cases[0], Taken::Lines},
                                   {cases[1], Taken::Rows},
                                   {cases[1], Taken::Lines},
                                   {cases[2], Taken::Rows},
                                   {cases[2], Taken::Lines}}) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(taken == Taken::Lines ? "as lines" : "as rows");
        // Two agencies with the same content and the same choices, one run to a kept result and
        // one streamed, so neither run can affect the other.
        Listing kept, streamed;
        for (Listing* l : {&kept, &streamed}) {
            l->fields(c.fields);
            // -1 adds no sort entry, and the rows then come in the query's own order.
            if (c.sortBy >= 0) {
                l->state->setSortPickerRow(c.sortBy);
                l->state->addSortEntry();
            }
        }
        ASSERT_EQ(kept.run(), RunStatus::Done);
        const QByteArray expected =
            listings::listingCsv(*kept.state->lastRun().result, kept.state->lastRun().szkielet);
        EXPECT_EQ(streamedCsv(streamed, RunStatus::Done, nullptr, taken), expected);
    }

    // No row: the same message, and the stream never begins.
    for (Taken taken : {Taken::Rows, Taken::Lines}) {
        Listing none;
        none.fields(L({"Nazwisko klienta"}));
        none.criterion("Miasto", "=", Value::text(QStringLiteral("Nigdzie")));
        // The returned text is not needed: streamedCsv itself checks the status and that the
        // stream never began.
        streamedCsv(none, RunStatus::Refused, nullptr, taken);
        ASSERT_EQ(none.dialogs.messages().size(), 1u);
        EXPECT_EQ(none.dialogs.messages()[0].text, listings::kNoRows);
    }
}

TEST(ListingRun, AStreamedListingLongerThanABatchKeepsEveryRowInOrder) {
    // Enough clients for several batches; none has a policy, so they come in file order.
    Listing l;
    std::vector<fixture::Row> clients;
    for (int i = 0; i < 10000; ++i) {
        const QByteArray nr = QByteArray::number(i);
        // The surname is the running number, so no two rows are equal and none is dropped as a
        // repeat, and each line tells its own place. The joined temporary lives to the end of the
        // full statement, so its constData stays valid during the call.
        clients.push_back(
            fixture::kl(("X" + nr).constData(), nr.constData(), "Jan", "Kraków", QDate()));
    }
    // Replaces the standard clients before the first run; both passes of the loop below use these
    // rows.
    l.agency.agency(QStringLiteral("kl"), clients);
    l.fields(L({"Nazwisko klienta"}));
    for (Taken taken : {Taken::Rows, Taken::Lines}) {
        SCOPED_TRACE(taken == Taken::Lines ? "as lines" : "as rows");
        int batches = 0;
        const QList<QByteArray> lines =
            streamedCsv(l, RunStatus::Done, &batches, taken).split('\n');
        // Shows that the listing really crossed a batch boundary; with a single batch, the order
        // check below would prove nothing about joining them.
        EXPECT_GT(batches, 1);
        ASSERT_EQ(lines.size(), 10002); // heading, the rows, the empty text after the last line end
        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ(lines[i + 1], QByteArray::number(i)) << "row " << i;
    }
}

TEST(ListingRun, TitleIsInProperCaseAndTheOutputGetsTheFirstRow) {
    Listing l;
    l.fields(L({"Nazwisko klienta"}));
    // Blanks at both ends and mixed case: the title has to come out trimmed, with each word
    // capitalised and the rest in small letters, so OC becomes Oc.
    l.state->setTitle(QStringLiteral("  zestawienie POLIS OC "));
    int calls = 0;
    // The output is called inside run, after the result is ready and the status window is closed.
    // An ASSERT that fails in the lambda leaves the lambda only, and `calls` has already been
    // counted by then.
    auto status = listings::run(*l.state, l.agency.program, l.dialogs, [&](ListingState& s) {
        ++calls;
        EXPECT_EQ(s.lastRun().rtyt, QStringLiteral("Zestawienie Polis Oc"));
        ASSERT_TRUE(s.lastRun().result.has_value());
        EXPECT_EQ(s.lastRun().result->currentRow(), 0);
        EXPECT_FALSE(l.dialogs.status().has_value());
    });
    EXPECT_EQ(status, RunStatus::Done);
    EXPECT_EQ(calls, 1);
    // An empty title gives one blank, not an empty string.
    EXPECT_EQ(listings::properCase(QString()), QStringLiteral(" "));
    // Letters outside ASCII change case too, Ś and Ó as well as ł.
    EXPECT_EQ(listings::properCase(QStringLiteral("łódź ŚRÓDMIEŚCIE")),
              QStringLiteral("Łódź Śródmieście"));
}

// "Anuluj" while the rows are queried or sorted: no output, no result kept, no box; the run
// after it goes to its end.
TEST(ListingRun, AnulujStopsTheQueryOrTheSortAndTheNextRunIsWhole) {
    for (const QString& stage : {listings::kQueryStage, listings::kSortStage}) {
        SCOPED_TRACE(stage.toStdString());
        Listing l;
        l.fields(L({"Nazwisko klienta", "Przypis", "Miasto"}));
        // Position 2 is Miasto and 1 is Przypis. The sort entries give the run something to sort,
        // so that the second stage can be reached and cancelled.
        l.state->setSortPickerRow(2);
        l.state->addSortEntry();
        l.state->setSortPickerRow(1);
        l.state->addSortEntry();
        int outputs = 0;
        auto output = [&](ListingState&) { ++outputs; };
        // Cancel is pressed at a progress report of the wanted stage. The lambda holds its own
        // copy of the name.
        l.dialogs.pressCancelWhen([stage](const core::JobReport& r) { return r.stage == stage; });
        EXPECT_EQ(listings::run(*l.state, l.agency.program, l.dialogs, output),
                  RunStatus::Cancelled);
        EXPECT_EQ(l.dialogs.jobOutcomes(), std::vector{core::Job::Outcome::Cancelled});
        // The last report is from the stage that was cancelled, so the run did not go on to a
        // later one.
        EXPECT_EQ(l.dialogs.progress().back().stage, stage);
        EXPECT_EQ(l.dialogs.progress().back().step, listings::kStatusText);
        // Cancelling is the user's own choice, so it leaves neither output nor result and, unlike
        // a refusal, shows no message.
        EXPECT_EQ(outputs, 0);
        EXPECT_FALSE(l.state->lastRun().result.has_value());
        EXPECT_TRUE(l.dialogs.messages().empty());
        EXPECT_FALSE(l.dialogs.status().has_value());

        l.dialogs.clear();
        // The same state is run again without choosing anything anew, so the cancelled run must
        // have left the fields and the sort list intact.
        EXPECT_EQ(listings::run(*l.state, l.agency.program, l.dialogs, output), RunStatus::Done);
        EXPECT_EQ(outputs, 1);
        EXPECT_EQ(l.column(0), L({"Łukasik", "Nowak", "Zieliński", "Kowalski", "Kowalski",
                                  "O'Neil \"Bob\"; DROP TABLE kl;--", "Kowal"}));
    }
}

TEST(ListingRun, AMissingTableIsAClearError) {
    Listing l;
    // Removed after the state is loaded, so it is the run that meets the missing table.
    QFile::remove(l.agency.dataFile(QStringLiteral("poj")));
    l.fields(L({"Marka pojazdu"}));
    // Failed with the stop icon, unlike the refusals, which return Refused and show the
    // information icon.
    EXPECT_EQ(l.run(), RunStatus::Failed);
    auto m = onlyMessage(l.dialogs);
    EXPECT_EQ(m.icon, ui::Icon::Stop);
    EXPECT_TRUE(m.text.contains(QStringLiteral("POJ"))) << m.text.toStdString();
    // A listing that does not use the table runs.
    Listing k;
    QFile::remove(k.agency.dataFile(QStringLiteral("poj")));
    // None of the chosen fields comes from poj, so the run must not need that table.
    k.fields(L({"Nazwisko klienta"}));
    EXPECT_EQ(k.run(), RunStatus::Done);
}

} // namespace

// A listing beyond the chosen output's limits is refused before any work: too many columns
// before the tables are read, too many rows as soon as the query has counted them; the output
// is never called and the result is let go.
TEST(RunLimits, AListingTooBigForItsOutputIsRefusedBeforeTheOutputIsCalled) {
    struct Case {
        const char* what;
        listings::OutputLimits limits;
        QString refusal; // empty: the output is called
    };
    // The five rows include the heading, so four are left for the listing, and its seven are too
    // many. A limit of 0 means none: this case does not restrict columns, and the next does not
    // restrict rows.
    listings::OutputLimits fiveRows{
        5, 0, 1, 0, QStringLiteral("próbnik"), {}, QStringLiteral("razem z nagłówkiem"), {}};
    listings::OutputLimits oneColumn{0, 1, 0, 0, {}, QStringLiteral("próbnik"), {}, {}};
    // Exactly at the limit: seven rows and one heading make 8, and two fields make two columns. A
    // check that refused on equality would fail here.
    listings::OutputLimits enough{8,  2, 1, 0, QStringLiteral("próbnik"), QStringLiteral("próbnik"),
                                  {}, {}};
    // Given as the command line's csv output: the others are named.
    const Case cases[] = {
        {"rows", fiveRows,
         QStringLiteral("Zestawienie ma 7 wierszy; próbnik mieści najwyżej 5 wierszy razem z "
                        "nagłówkiem, czyli 4 wiersze zestawienia.\rZestawienie tej wielkości "
                        "przyjmą: --wyjscie xlsx, --wyjscie xlsx-prosty, --wyjscie docx, "
                        "--wyjscie korespondencja, --wyjscie pdf.\t")},
        {"columns", oneColumn,
         QStringLiteral("Zestawienie ma 2 kolumny; próbnik mieści najwyżej 1 kolumnę.\r"
                        "Zestawienie tej wielkości przyjmą: --wyjscie xlsx, --wyjscie "
                        "xlsx-prosty, --wyjscie docx, --wyjscie korespondencja, --wyjscie pdf.\t")},
        {"both just fit", enough, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Listing l;
        l.fields(L({"Nazwisko klienta", "Numer polisy"}));
        // Compared as std::string because == on two const char* compares addresses. With pol gone,
        // reading the tables would end in a different status and message, so the expected refusal
        // proves that the columns are checked first.
        if (std::string(c.what) == "columns") { // the tables cannot be read: never reached
            ASSERT_TRUE(QFile::remove(l.agency.dataFile(QStringLiteral("pol"))));
        }
        int called = 0;
        const RunStatus status = listings::run(
            *l.state, l.agency.program, l.dialogs,
            listings::ChosenOutput{listings::OutputKind::Csv, listings::ChoosingIn::CommandLine,
                                   [&](ListingState&) { ++called; }, c.limits});
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(status, RunStatus::Done);
            EXPECT_EQ(called, 1);
            // Six policies and the client without one; the heading is not a row of the result.
            EXPECT_EQ(l.state->lastRun().result->rowCount(), 7);
            continue;
        }
        EXPECT_EQ(status, RunStatus::Refused);
        EXPECT_EQ(called, 0);
        // For too many rows the query has already run, so an empty result here shows that its rows
        // were released.
        EXPECT_FALSE(l.state->lastRun().result.has_value());
        ASSERT_EQ(l.dialogs.messages().size(), 1u);
        // The whole text is compared, so the Polish number forms are checked too: 7 wierszy, 4
        // wiersze, 2 kolumny, 1 kolumnę.
        EXPECT_EQ(l.dialogs.messages()[0].text, c.refusal);
        EXPECT_EQ(l.dialogs.messages()[0].title, QStringLiteral("UWAGA"));
        EXPECT_FALSE(l.dialogs.status().has_value()) << "the status window is cleared";
    }
}
