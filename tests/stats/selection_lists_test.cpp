/*
 * Exercises the three lists a user picks from: companies, kinds and agents. A row is chosen by its
 * tick in the kWyb column, and clicks, resets and ticking by code change these ticks under the
 * rule that an all-row and a real entry do not stand together. Refreshing the boxes reads the
 * ticks back as text and leaves each list filtered to its ticked rows. The helpers that read names
 * see visible rows only, so tests that look at a full list or click in it lift the filter first.
 */
#include "agency_fixture.h"
#include "stats/stat_error.h"

#include <gtest/gtest.h>

using fixture::Agency;
using fixture::Folder;

namespace {

// The names of the list's rows in its order, trimmed, and whether each is ticked.
QStringList ticked(const table::WorkTable& list) {
    QStringList out;
    // Visible rows are read in the list's display order, so a ticked row hidden by a filter would
    // be missing from the answer.
    for (int r : list.visibleRows()) {
        if (list.value(r, stats::kWyb).toBool())
            out << list.value(r, 0).toText().trimmed();
    }
    return out;
}

// Searches the stored rows and not the visible ones, so it also finds a row that the filter hides.
// The first match wins; without one the test fails and -1 comes back.
int rowOf(const table::WorkTable& list, const QString& front) {
    for (int r = 0; r < list.rowCount(); ++r) {
        // The text is not trimmed here, so leading blanks count: " *" finds the companies'
        // all-row, whose stored name begins with a blank.
        if (list.value(r, 0).toText().startsWith(front))
            return r;
    }
    ADD_FAILURE() << "no row " << front.toStdString();
    return -1;
}

QStringList namesInOrder(const table::WorkTable& list) {
    QStringList out;
    for (int r : list.visibleRows())
        out << list.value(r, 0).toText().trimmed();
    return out;
}

} // namespace

TEST(SelectionLists, madeFromTheDictionariesInPolishOrderWithoutNeverOfferedAgents) {
    Folder f(Agency::standard());
    auto& lists = f.lists();
    // The order is read from the visible rows, so with a filter on, only part of each list would
    // be compared.
    lists.firmusie.clearFilter();
    lists.agusie.clearFilter();
    lists.rusie.clearFilter();
    // ŁAD has to stand between DEF and ZZZ. A comparison by character code would put Ł after Z and
    // so move it to the end.
    EXPECT_EQ(namesInOrder(lists.firmusie),
              (QStringList{"*  Wszystkie towarzystwa", "ABC Towarzystwo Ubezpieczeń", "DEF Firma",
                           "ŁAD Łódzkie TU", "ZZZ Zlikwidowane *"}));
    EXPECT_EQ(namesInOrder(lists.agusie),
              (QStringList{"*Wszyscy agenci", "*ZZewnętrzni", "02Nowak Anna", "07Dąbrowska Ewa"}));
    EXPECT_EQ(lists.rusie.rowCount(), 5);
    // The name keeps its stored width.
    EXPECT_EQ(lists.firmusie.value(0, 0).toText().size(), 40);
}

TEST(SelectionLists, toggleRules) {
    struct Case {
        const char* what;
        std::vector<QString> clicks; // fronts of the rows clicked in turn, from the all-row ticked
        QStringList expected;
    };
    // Clicking a row with an asterisk unticks the real entries but leaves other asterisk rows
    // alone, so ZZZ clicked first joins the all-row. After ABC the all-row is already gone, and
    // ZZZ then replaces ABC and stands by itself. A second click on the ticked ZZZ clears the
    // whole list, the all-row included.
    const std::vector<Case> cases = {
        {"a real entry unticks the all-row", {"ABC"}, {"ABC Towarzystwo Ubezpieczeń"}},
        {"the all-row unticks the real entries",
         {"ABC", "DEF", "ŁAD", " *"},
         {"*  Wszystkie towarzystwa"}},
        {"clicking the ticked all-row leaves nothing", {" *"}, {}},
        {"a real entry clicked twice is unticked again", {"ABC", "DEF", "ABC"}, {"DEF Firma"}},
        {"a row with an asterisk acts as an all-row", {"ABC", "ZZZ"}, {"ZZZ Zlikwidowane *"}},
        {"two all-rows may stand together",
         {"ZZZ"},
         {"*  Wszystkie towarzystwa", "ZZZ Zlikwidowane *"}},
        {"a ticked marker row unticks everything", {"ZZZ", "ZZZ"}, {}},
    };
    for (const auto& c : cases) {
        // Ticks stay in the lists, so each case needs its own folder to begin with only the
        // all-row ticked.
        Folder f(Agency::standard());
        table::WorkTable& list = f.lists().firmusie;
        list.clearFilter();
        for (const auto& front : c.clicks) {
            const int row = rowOf(list, front);
            // The clicked row is made current first, as a click in a grid would do, so that the
            // check below can show that toggleRow leaves the current row where it was.
            list.goTo(row);
            stats::toggleRow(list, row);
            EXPECT_EQ(list.currentRow(), row) << c.what;
        }
        EXPECT_EQ(ticked(list), c.expected) << c.what;
    }
}

TEST(SelectionLists, resetsTickTheAllRowsOfTheirVariant) {
    Folder f(Agency::standard());
    table::WorkTable& kinds = f.lists().rusie;
    stats::toggleRow(kinds, rowOf(kinds, "301001"));
    // With only ticked rows visible the all-row is hidden, since choosing 301001 has unticked it.
    // The reset must therefore lift the filter as well as move the tick.
    kinds.setFilter(table::Condition::isTrue(stats::kWyb));

    // This variant ticks each row with an asterisk anywhere in it, so "999999Archiwalne *" is
    // ticked along with the real all-row.
    stats::resetToAllRow(kinds, stats::AllRows::ContainsAsterisk);
    EXPECT_FALSE(kinds.hasFilter());
    EXPECT_EQ(ticked(kinds), (QStringList{"*    Wszystkie rodzaje", "999999Archiwalne *"}));
    EXPECT_EQ(kinds.currentRow(), kinds.visibleRows().front());

    // The narrower variant must also take away the tick that the previous reset gave to the
    // archive row.
    stats::resetToAllRow(kinds, stats::AllRows::BeginsWithBlankAsterisk);
    EXPECT_EQ(ticked(kinds), (QStringList{"*    Wszystkie rodzaje"}));
}

TEST(SelectionLists, boxesShowTickedNamesCompaniesAndAgentsAsStoredKindsTrimmed) {
    Folder f(Agency::standard());
    auto& lists = f.lists();
    // DEF is named before ABC on purpose: the box follows the order of the list, not the order of
    // ticking.
    f.tick(lists.firmusie, 3, {"DEF", "ABC"});
    f.tick(lists.rusie, 6, {"201001"});
    f.tick(lists.agusie, 2, {"07"});
    const stats::BoxTexts boxes = stats::refreshBoxes(lists);
    // Each name ends with a carriage return, the last one too. Company and agent names keep their
    // stored width of 40 characters, while the kinds are trimmed.
    EXPECT_EQ(boxes.edit1, QString("ABC Towarzystwo Ubezpieczeń").leftJustified(40) + "\r" +
                               QString("DEF Firma").leftJustified(40) + "\r");
    EXPECT_EQ(boxes.edit2, "201001Autocasco\r");
    EXPECT_EQ(boxes.edit3, QString("07Dąbrowska Ewa").leftJustified(40) + "\r");
    // The filter stays on: between pickers a list shows its ticked rows only.
    EXPECT_EQ(lists.firmusie.visibleRows().size(), 2u);

    // A list with nothing ticked gives an empty box.
    stats::toggleRow(lists.agusie, rowOf(lists.agusie, "07"));
    // Unticking the last agent does not bring the all-row back, and refreshing the boxes does not
    // tick it either; that is left to a reset.
    EXPECT_EQ(stats::refreshBoxes(lists).edit3, "");
}

TEST(SelectionLists, tickingByCodes) {
    Folder f(Agency::standard());
    table::WorkTable& agents = f.lists().agusie;
    // Codes found in column 2 are ticked and the others are returned in the order given. "**" is
    // looked up as a code like any other and does not stand for the all-row.
    EXPECT_EQ(stats::tickByCodes(agents, 2, {"07", "99", "**"}), (QStringList{"99", "**"}));
    EXPECT_EQ(ticked(agents), (QStringList{"07Dąbrowska Ewa"}));
    // The all-row's code is " *": blanks around a code do not count.
    EXPECT_TRUE(stats::tickByCodes(agents, 2, {"*"}).isEmpty());
    // Each call replaces the earlier choice, so agent 07 is no longer ticked.
    EXPECT_EQ(ticked(agents), (QStringList{"*Wszyscy agenci"}));
    // "*Z" belongs to a row with an asterisk and "02" to a real agent; as they may not be ticked
    // together, the call throws.
    EXPECT_THROW(stats::tickByCodes(agents, 2, {"*Z", "02"}), stats::StatError);
}
