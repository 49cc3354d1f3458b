#include "agency_fixture.h"
#include "listings/run.h"
#include "platform/table/environment.h"
#include "platform/ui/scripted_dialogs.h"

#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace {

using listings::ListingState;
using listings::RunStatus;
using table::Value;

// One listing on the standard agency: the state of the window, its dialogs and the run.
struct Listing {
    fixture::Agency agency;
    std::unique_ptr<ListingState> state;
    ui::ScriptedDialogs dialogs;

    Listing() {
        fixture::standardAgency(agency);
        state = std::make_unique<ListingState>(listings::DaneEx::load(
            agency.program.mypath, agency.program.environment->sharedCollation()));
    }

    Listing& fields(const QStringList& items) {
        state->choose(items);
        return *this;
    }
    Listing& criterion(const char* opis, const char* sign, Value v, const char* op = "") {
        EXPECT_TRUE(state->addCriterion(QString::fromUtf8(opis), QString::fromLatin1(sign), v));
        state->setLogicz(state->wybor.rowCount() - 1, QString::fromLatin1(op));
        return *this;
    }

    RunStatus run() { return listings::run(*state, agency.program, dialogs); }

    // The result's rows in the listing's order, each cell as text (trimmed; numbers with a
    // point; dates dd-mm-yyyy).
    std::vector<QStringList> rows() const {
        std::vector<QStringList> out;
        const auto& r = *state->result;
        for (int row : r.visibleRows()) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) {
                const Value& v = r.value(row, c);
                switch (v.kind()) {
                case Value::Kind::Number:
                    cells.append(QString::number(v.toNumber(), 'f', r.column(c).decimals));
                    break;
                case Value::Kind::Date:
                    cells.append(v.toDate().isValid() ? table::Environment::formatDate(v.toDate())
                                                      : QString());
                    break;
                case Value::Kind::Null:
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

QStringList L(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items)
        out.append(QString::fromUtf8(i));
    return out;
}

TEST(ListingRun, WithoutCriteriaListsEveryClientInPolicyOrderAndClientsWithoutPolicyLast) {
    Listing l;
    l.fields(L({"Nazwisko klienta", "Numer polisy", "Przypis", "Data sprzedaży"}));
    ASSERT_EQ(l.run(), RunStatus::Done);
    auto rows = l.rows();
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
    EXPECT_FALSE(l.state->onTop);
    EXPECT_EQ(l.state->gg1, 4);
}

} // namespace
