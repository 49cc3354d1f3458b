/*
 * Checks how the rows ticked in the three choice boxes become the request's condition texts and
 * captions. slowniki() reads the ticks from the Folder's lists and writes the texts into a
 * StatRequest: one clause per dimension, the joined szlul, and lul, which adds the date clause.
 * The last test runs a whole press to show that the restriction also selects the right rows.
 */
#include "agency_fixture.h"
#include "stats/slowniki.h"

#include <gtest/gtest.h>

using fixture::Agency;
using fixture::d;
using fixture::Folder;
using fixture::policy;

TEST(Slowniki, textsOfTheExampleCharacterForCharacter) {
    Folder f(Agency::standard());
    // The number is the length of the code at the start of a row: 3 for companies, 6 for kinds, 2
    // for agents.
    f.tick(f.lists().firmusie, 3, {"ABC", "DEF"});
    f.tick(f.lists().agusie, 2, {"07"});
    stats::StatRequest r;
    stats::slowniki(r, f.lists());

    EXPECT_EQ(r.xtul, R"(tu="ABC" OR tu="DEF" )");
    // The ticked all-row still gets a clause of its own, with its six-character code, but szlul
    // leaves it out because that code holds an asterisk.
    EXPECT_EQ(r.xrodz, R"(rodz=" *    " )");
    EXPECT_EQ(r.xid, R"(agent="07" )");
    EXPECT_EQ(r.qtu, R"(nazwa1="ABC" OR nazwa1="DEF" )");
    EXPECT_EQ(r.qrodz, R"(rodzaje=" *    " )");
    EXPECT_EQ(r.qid, R"(nazwa="07" )");
    EXPECT_EQ(r.ytul, "(ABC Towarzystwo Ubezpieczeń, DEF Firma)");
    EXPECT_EQ(r.yrodz, "(*    Wszystkie rodzaje)");
    // The agent's name is stored with trailing blanks; the caption has none.
    EXPECT_EQ(r.yid, "(07Dąbrowska Ewa)");
    EXPECT_EQ(r.szlul, R"((tu="ABC" OR tu="DEF" ) and (agent="07" ))");
    EXPECT_EQ(r.lul, R"((tu="ABC" OR tu="DEF" ) and (agent="07" ) and between(sdata,yod,ydo))");
}

TEST(Slowniki, joiningByWhichDimensionsRestrict) {
    struct Case {
        QStringList companies, kinds, agents; // empty: the all-row stays ticked
        QString szlul;
    };
    const std::vector<Case> cases = {
        {{}, {}, {}, ""},
        {{}, {"101001", "201001"}, {}, R"((rodz="101001" OR rodz="201001" ))"},
        {{"DEF"}, {"301001"}, {"02"}, R"((tu="DEF" ) and (rodz="301001" ) and (agent="02" ))"},
        {{"DEF"}, {"301001"}, {}, R"((tu="DEF" ) and (rodz="301001" ))"},
        {{}, {"301001"}, {"02"}, R"((rodz="301001" ) and (agent="02" ))"},
        {{}, {}, {"02", "07"}, R"((agent="02" OR agent="07" ))"},
        // Only an asterisk within the code lifts the restriction.
        {{"ZZZ"}, {}, {"*Z"}, R"((tu="ZZZ" ))"},
    };
    for (const auto& c : cases) {
        // Ticks stay in the lists, so each case needs a new Folder.
        Folder f(Agency::standard());
        if (!c.companies.isEmpty())
            f.tick(f.lists().firmusie, 3, c.companies);
        if (!c.kinds.isEmpty())
            f.tick(f.lists().rusie, 6, c.kinds);
        if (!c.agents.isEmpty())
            f.tick(f.lists().agusie, 2, c.agents);
        stats::StatRequest r;
        stats::slowniki(r, f.lists());
        EXPECT_EQ(r.szlul, c.szlul);
        // The "and" is written only after a restriction; with an empty szlul the date clause
        // stands alone.
        EXPECT_EQ(r.lul, c.szlul.isEmpty() ? QString("between(sdata,yod,ydo)")
                                           : c.szlul + " and between(sdata,yod,ydo)");
    }
}

TEST(Slowniki, secondPeriodChangesOnlyTheDateClause) {
    Folder f(Agency::standard());
    f.tick(f.lists().rusie, 6, {"201001"});
    stats::StatRequest r;
    stats::slowniki(r, f.lists());
    const stats::StatRequest first = r;
    r.xokr = 1;
    // The second run on the same request must replace the texts, not append to them; only lul
    // changes, from yod and ydo to xpo1 and xpo2.
    stats::slowniki(r, f.lists());
    EXPECT_EQ(r.lul, R"((rodz="201001" ) and between(sdata,xpo1,xpo2))");
    EXPECT_EQ(r.szlul, first.szlul);
    EXPECT_EQ(r.xrodz, first.xrodz);
    EXPECT_EQ(r.ytul, first.ytul);
    EXPECT_EQ(r.yrodz, first.yrodz);
    EXPECT_EQ(r.yid, first.yid);
}

TEST(Slowniki, aDimensionWithNothingTickedRestrictsNothing) {
    Agency a = Agency::standard();
    a.tub.removeLast(); // no all-row among the companies
    Folder f(a);
    stats::StatRequest r;
    stats::slowniki(r, f.lists());
    EXPECT_EQ(r.xtul, "");
    EXPECT_EQ(r.qtu, "");
    EXPECT_EQ(r.ytul, "()");
    EXPECT_EQ(r.szlul, "");
    EXPECT_EQ(r.lul, "between(sdata,yod,ydo)");
    // An empty szlul becomes a condition that holds for every row.
    EXPECT_EQ(stats::szlulCondition(r).kind(), table::Condition::Kind::Always);
}

TEST(Slowniki, aCodeWithAQuotationMarkIsComparedLiterally) {
    Agency a = Agency::standard();
    a.tub << R"(A"B Cudzysłów)"
          << R"(A"C Inny)";
    // The three codes all begin with A, so matching only the part before the inner quotation mark
    // would give 10 + 20 + 40 = 70 instead of 10.
    a.pol = {policy(R"(A"B)", "301001", "1", "07", d("10-01-2010"), 10),
             policy(R"(A"C)", "301001", "2", "07", d("10-01-2010"), 20),
             policy("ABC", "301001", "3", "07", d("10-01-2010"), 40)};
    Folder f(a);
    f.tick(f.lists().firmusie, 3, {R"(A"B)"});
    stats::PressInput in;
    in.grouping = stats::Grouping::Agents;
    in.xod1 = d("01-01-2010");
    in.xdo1 = d("31-12-2010");
    const stats::PressResult result = f.press(in);
    EXPECT_EQ(result.request.xtul, R"(tu="A"B" )");
    // An agent without matching policies still has a row, with 0.00.
    EXPECT_EQ(fixture::csv(result.sales), "Chart1;Legend;Detach;Color;Hide_Slice\n"
                                          "0.00;02Nowak Anna;F;16728128;F\n"
                                          "10.00;07Dąbrowska Ewa;F;16728128;F\n");
}
