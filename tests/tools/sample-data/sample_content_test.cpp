// What a generated sample agency holds, read back through our reader: the marker rows and
// quirks the programs must cope with, consistent codes, and ridarud's program tables.

#include "data/agency_tables.h"
#include "data/codes.h"
#include "startup/sciezka.h"
#include "support/qt_printers.h"
#include "tests/tools/sample-data/sample_rows.h"
#include "tools/sample-data/sample_agency.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

using sampletest::readRows;
using sampletest::Rows;

namespace {

// Independent of the generator's own code: the published PESEL rule.
bool peselValid(const QString& p) {
    // Eleven ASCII digits are required first, because the code below reads p[0] to p[10] and turns
    // each character into a number by subtracting '0'.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{11}$"));
    if (!digits.match(p).hasMatch())
        return false;
    const int w[10] = {1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        sum += (p[i].unicode() - '0') * w[i];
    // The last digit brings the weighted sum up to a multiple of ten: a sum of 101 asks for 9. A
    // sum of 100 gives 10 - 0 = 10, which the outer % 10 turns into 0.
    if ((10 - sum % 10) % 10 != p[10].unicode() - '0')
        return false;
    // The month field carries the century in steps of 20: 05 is May 19xx, 25 is May 20xx and 85
    // (85 / 20 = 4, 85 % 20 = 5) is May 18xx.
    int month = p.mid(2, 2).toInt() % 20;
    int day = p.mid(4, 2).toInt();
    int century = p.mid(2, 2).toInt() / 20;
    int year = p.left(2).toInt() + (century == 0 ? 1900 : century == 1 ? 2000 : 1800);
    // Month fields 40 to 79 are refused outright, so the 1800 computed for them above has no
    // effect. For the others QDate rejects month 0, months 13 to 19 and days such as 30 February.
    return century <= 1 || century == 4 ? QDate(year, month, day).isValid() : false;
}

// One letter is enough, and an empty text has none. Both cases are listed because contains()
// compares case-sensitively.
bool hasPolishLetter(const QString& s) {
    static const QString letters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");
    for (QChar c : s) {
        if (letters.contains(c))
            return true;
    }
    return false;
}

// Drops the blanks around a field's text, so that comparisons do not depend on how far the field
// is padded.
QString trimmed(const table::Value& v) {
    return v.toText().trimmed();
}

// Works for any table that has these five columns under the same names. The instalment test relies
// on this to match a row of rata with its row of pol.
QString policyKey(const Rows& t, size_t r) {
    return data::policyKey(t.text(r, "tu"), t.text(r, "rodz"), t.text(r, "ser"), t.text(r, "pol"),
                           t.text(r, "rek"));
}

// The agency is generated once and shared by the tests of the suite, which only read it; a test
// that changed a file would change what later ones see. Each call of agency() or program() reads
// its table again from disk. The minimum counts in the tests belong to the options set here, so
// another number of policies or another seed may need other limits.
class SampleContent : public ::testing::Test {
protected:
    // Runs before the first test, without a fixture object, which is why the folder and the
    // summary are static members.
    static void SetUpTestSuite() {
        dir_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir_->isValid());
        sample::SampleOptions o;
        o.dataFolder = dir_->filePath(QStringLiteral("agencja"));
        o.programFolder = dir_->filePath(QStringLiteral("bin"));
        o.policies = 400;
        o.seed = 11;
        summary_ = sample::generateSample(o);
    }
    // Destroying the QTemporaryDir removes the generated files, so nothing may read the tables
    // after this.
    static void TearDownTestSuite() { dir_.reset(); }

    static Rows agency(const char* name) {
        return readRows(summary_.dataFolder, QString::fromLatin1(name));
    }
    static Rows program(const char* name) {
        return readRows(summary_.programFolder, QString::fromLatin1(name));
    }

    static std::unique_ptr<QTemporaryDir> dir_;
    static sample::SampleSummary summary_;
};

std::unique_ptr<QTemporaryDir> SampleContent::dir_;
sample::SampleSummary SampleContent::summary_;

// Goes through the data layer's own list of names, so a table added to that list is also expected
// in the sample.
TEST_F(SampleContent, AllTenAgencyTablesOpenThroughTheDataLayer) {
    for (const auto& name : data::agencyTableNames()) {
        EXPECT_TRUE(data::hasAgencyTable(summary_.dataFolder, name)) << name.toStdString();
        table::DbfReader r = data::openAgencyTable(summary_.dataFolder, name);
        EXPECT_EQ(r.codePage().mark(), 0xC8) << name.toStdString();
        // An empty table would open just as well, but the loops over rows in the other tests would
        // then check nothing.
        EXPECT_GT(r.recordCount(), 0) << name.toStdString();
    }
}

TEST_F(SampleContent, DictionariesHoldTheMarkerRowsOnce) {
    struct Case {
        const char* table;
        const char* field;
        int minEntries, maxEntries; // real entries: no asterisk in the name
    };
    for (const Case& c : {Case{"tub", "nazwa1", 6, 10}, Case{"rodz", "rodzaje", 8, 40},
                          Case{"agen", "nazwa", 10, 20}}) {
        Rows t = agency(c.table);
        int allRows = 0, entries = 0;
        for (size_t r = 0; r < t.size(); ++r) {
            QString name = t.text(r, c.field);
            // The two counts are independent: the "all" row is counted by its own test, while an
            // entry is whatever isMarkerRow() does not recognise.
            allRows += data::isAllRow(name) ? 1 : 0;
            entries += data::isMarkerRow(name) ? 0 : 1;
        }
        EXPECT_EQ(allRows, 1) << c.table;
        EXPECT_GE(entries, c.minEntries) << c.table;
        EXPECT_LE(entries, c.maxEntries) << c.table;
    }

    Rows agen = agency("agen");
    int neverOffered = 0, starLetter = 0;
    for (size_t r = 0; r < agen.size(); ++r) {
        QString n = agen.text(r, "nazwa");
        neverOffered += data::isNeverOffered(n) ? 1 : 0;
        // Counts a name whose asterisk is followed directly by a letter. The size is tested first
        // because n[1] does not exist in a name of one character.
        starLetter += n.size() > 1 && n[0] == QLatin1Char('*') && n[1].isLetter() ? 1 : 0;
    }
    EXPECT_EQ(neverOffered, 1);
    EXPECT_EQ(starLetter, 1);
    // Rows holds the live records, while stored counts the deleted ones too, so a strictly greater
    // number shows that at least one record is marked deleted.
    EXPECT_GT(agen.stored, static_cast<std::int64_t>(agen.size())) << "a deleted agent row";
}

TEST_F(SampleContent, KindsMixMotorAndOtherWithALongName) {
    Rows rodz = agency("rodz");
    int motor = 0, other = 0, longNames = 0, polish = 0;
    for (size_t r = 0; r < rodz.size(); ++r) {
        // Marker rows are skipped before kindCode() is asked, as they are not kinds and would
        // distort the motor and other counts.
        QString name = rodz.text(r, "rodzaje");
        if (data::isMarkerRow(name))
            continue;
        (data::isMotorKind(data::kindCode(name)) ? motor : other) += 1;
        longNames += name.trimmed().size() > 30 ? 1 : 0;
        polish += hasPolishLetter(name) ? 1 : 0;
    }
    EXPECT_GE(motor, 3);
    EXPECT_GE(other, 3);
    EXPECT_GE(longNames, 1);
    EXPECT_GE(polish, 3);
}

TEST_F(SampleContent, PolicyRowsUseTheDictionaryCodesOverSeveralYears) {
    Rows pol = agency("pol"), tub = agency("tub"), rodz = agency("rodz"), agen = agency("agen");
    // The codes are derived from the dictionary names by the data layer's functions, leaving
    // marker rows out, so a policy that used a marker row as its company, kind or agent would fail
    // below.
    QSet<QString> companies, kinds, agents;
    for (size_t r = 0; r < tub.size(); ++r)
        if (!data::isMarkerRow(tub.text(r, "nazwa1")))
            companies << data::companyCode(tub.text(r, "nazwa1"));
    for (size_t r = 0; r < rodz.size(); ++r)
        if (!data::isMarkerRow(rodz.text(r, "rodzaje")))
            kinds << data::kindCode(rodz.text(r, "rodzaje"));
    for (size_t r = 0; r < agen.size(); ++r)
        if (!data::isMarkerRow(agen.text(r, "nazwa")))
            agents << data::agentCode(agen.text(r, "nazwa"));

    QSet<int> years;
    // The key leaves out rodz and rek on purpose. With policyKey(), which includes both, the rows
    // of one policy would fall under different keys and each set would hold a single value.
    std::map<QString, QSet<QString>> kindsOf, reksOf; // by company + series + number
    for (size_t r = 0; r < pol.size(); ++r) {
        EXPECT_TRUE(companies.contains(pol.text(r, "tu"))) << pol.text(r, "tu").toStdString();
        EXPECT_TRUE(kinds.contains(pol.text(r, "rodz"))) << pol.text(r, "rodz").toStdString();
        EXPECT_TRUE(agents.contains(pol.text(r, "agent"))) << pol.text(r, "agent").toStdString();
        QDate sold = pol.date(r, "sdata");
        // Stops the test here, since the comparison with the sample's today and the year collected
        // below mean nothing for an invalid date.
        ASSERT_TRUE(sold.isValid());
        EXPECT_LE(sold, sample::sampleToday());
        EXPECT_LE(pol.date(r, "dataod"), pol.date(r, "datado"));
        years << sold.year();
        QString policy = pol.text(r, "tu") + pol.text(r, "ser") + pol.text(r, "pol");
        kindsOf[policy] << pol.text(r, "rodz");
        reksOf[policy] << pol.text(r, "rek");
    }
    EXPECT_GE(years.size(), 7);
    EXPECT_TRUE(years.contains(2019) && years.contains(2026));
    // The sets drop duplicates, so a policy counts only when its rows differ in kind or in rek,
    // not merely because it has several rows.
    int severalKinds = 0, severalReks = 0;
    for (const auto& [policy, set] : kindsOf)
        severalKinds += set.size() > 1 ? 1 : 0;
    for (const auto& [policy, set] : reksOf)
        severalReks += set.size() > 1 ? 1 : 0;
    EXPECT_GE(severalKinds, 20);
    EXPECT_GE(severalReks, 3);
    EXPECT_GT(pol.stored, static_cast<std::int64_t>(pol.size())) << "deleted policy rows";
}

TEST_F(SampleContent, GreenCardsAndRemarksOnSomePolicies) {
    Rows pol = agency("pol");
    int greenCards = 0, remarks = 0, polishRemarks = 0, refunds = 0;
    for (size_t r = 0; r < pol.size(); ++r) {
        // A filled zk_n ties two other columns: the policy must be of a motor kind and h_nas2 must
        // be filled as well.
        if (!pol.text(r, "zk_n").trimmed().isEmpty()) {
            ++greenCards;
            EXPECT_TRUE(data::isMotorKind(pol.text(r, "rodz")));
            EXPECT_FALSE(pol.text(r, "h_nas2").trimmed().isEmpty());
        }
        QString uwagi = pol.text(r, "uwagi");
        remarks += uwagi.isEmpty() ? 0 : 1;
        polishRemarks += hasPolishLetter(uwagi) ? 1 : 0;
        // A negative przyp is legal in the data, and at least one is wanted so that sums over
        // premiums meet it.
        refunds += pol.number(r, "przyp") < 0 ? 1 : 0;
    }
    EXPECT_GE(greenCards, 10);
    EXPECT_GE(remarks, 5);
    EXPECT_GE(polishRemarks, 3);
    EXPECT_GE(refunds, 1) << "an annex returning premium";
}

TEST_F(SampleContent, InstalmentsFallInsideAndOutsideTheirPolicyPeriod) {
    Rows pol = agency("pol"), rata = agency("rata");
    // Maps each live policy row to its first and last day; should two rows share a key, the later
    // one wins.
    std::map<QString, std::pair<QDate, QDate>> period;
    for (size_t r = 0; r < pol.size(); ++r)
        period[policyKey(pol, r)] = {pol.date(r, "dataod"), pol.date(r, "datado")};
    int empty = 0, inside = 0, before = 0, after = 0, orphans = 0;
    for (size_t r = 0; r < rata.size(); ++r) {
        // The type is checked before toDate() is used: an unpaid instalment must still be a date
        // value, only an empty one.
        const table::Value& paid = rata.at(r, "sdata");
        ASSERT_TRUE(paid.isDate()) << "an unpaid instalment is an empty date, not no value";
        auto it = period.find(policyKey(rata, r));
        if (it == period.end()) {
            ++orphans; // its policy row was deleted
            continue;
        }
        // Emptiness is tested before the comparisons, because an invalid QDate sorts before every
        // valid one and would be counted as paid before the period. Payments on the first or last
        // day of the period count as inside.
        if (!paid.toDate().isValid()) {
            ++empty;
            EXPECT_EQ(rata.number(r, "kwzap"), 0.0);
        } else if (paid.toDate() < it->second.first) {
            ++before;
        } else if (paid.toDate() > it->second.second) {
            ++after;
        } else {
            ++inside;
        }
    }
    EXPECT_GE(empty, 10);
    EXPECT_GE(before, 10);
    EXPECT_GE(after, 5);
    // Orphans and unpaid rows stay in the total, so more than half of all instalments must be paid
    // within the period. The division rounds down: of 801 rows, at least 401.
    EXPECT_GT(inside, static_cast<int>(rata.size()) / 2);
    // At most one row in twenty, rounded down, may have lost its policy: 399 rows allow 19.
    EXPECT_LE(orphans, static_cast<int>(rata.size()) / 20);
    EXPECT_GT(rata.stored, static_cast<std::int64_t>(rata.size())) << "deleted instalments";
}

TEST_F(SampleContent, ClientsHaveValidAndInvalidPeselsAndSomeNoPolicy) {
    Rows kl = agency("kl"), pol = agency("pol");
    QSet<QString> holders;
    for (size_t r = 0; r < pol.size(); ++r)
        holders << pol.text(r, "nrkl");
    int valid = 0, invalid = 0, firms = 0, withoutPolicy = 0, polishNames = 0;
    QSet<QString> numbers;
    for (size_t r = 0; r < kl.size(); ++r) {
        QString pesel = kl.text(r, "pesel").trimmed();
        // A blank first name is what marks a firm here; it must have a nip and no pesel. A person
        // without a pesel is counted neither as valid nor as invalid.
        if (kl.text(r, "imie").trimmed().isEmpty()) {
            ++firms;
            EXPECT_TRUE(pesel.isEmpty());
            EXPECT_FALSE(kl.text(r, "nip").trimmed().isEmpty());
        } else if (!pesel.isEmpty()) {
            (peselValid(pesel) ? valid : invalid) += 1;
        }
        withoutPolicy += holders.contains(kl.text(r, "nrkl")) ? 0 : 1;
        polishNames += hasPolishLetter(kl.text(r, "nazwisko")) ? 1 : 0;
        numbers << kl.text(r, "nrkl");
    }
    // Together with the minimum of three invalid numbers this asks for at least 31 valid ones.
    EXPECT_GT(valid, 10 * invalid);
    EXPECT_GE(invalid, 3);
    EXPECT_GE(firms, 3);
    EXPECT_GE(withoutPolicy, 3);
    EXPECT_GE(polishNames, 20);
    // A holder not among the live clients is a client row marked deleted.
    std::int64_t unknownHolders = 0;
    // The set holds each holder once, so a deleted client with several policies is counted a
    // single time. Its number may not exceed the count of stored client records, deleted ones
    // included.
    for (const auto& h : holders) {
        if (numbers.contains(h))
            continue;
        ++unknownHolders;
        EXPECT_LE(h.toLongLong(), kl.stored) << h.toStdString();
    }
    // There cannot be more missing holders than deleted client rows; one more would mean a policy
    // that points at a client who was never written.
    EXPECT_LE(unknownHolders, kl.stored - static_cast<std::int64_t>(kl.size()));
}

TEST_F(SampleContent, VehiclesItemsCoOwnersAndDiscountsHangOffPolicies) {
    Rows pol = agency("pol");
    // Keyed by the policy number alone, as that is the column the dependent tables are matched on
    // here. One number can gather several kinds.
    std::map<QString, QSet<QString>> kindsOf; // policy number -> kinds
    for (size_t r = 0; r < pol.size(); ++r)
        kindsOf[pol.text(r, "pol")] << pol.text(r, "rodz");
    // True when at least one kind under the number is a motor kind. The lookup with [] adds an
    // empty set for an unknown number, so callers must test kindsOf.count() first, or that number
    // would pass as known afterwards.
    auto motor = [&](const QString& number) {
        for (const auto& k : kindsOf[number])
            if (data::isMotorKind(k))
                return true;
        return false;
    };
    struct Case {
        const char* table;
        int minRows;
    };
    for (const Case& c :
         {Case{"poj", 50}, Case{"obiekty", 20}, Case{"wsp", 10}, Case{"znizki", 30}}) {
        Rows t = agency(c.table);
        EXPECT_GE(static_cast<int>(t.size()), c.minRows) << c.table;
        int unknown = 0;
        for (size_t r = 0; r < t.size(); ++r)
            unknown += kindsOf.count(t.text(r, "pol")) ? 0 : 1;
        // Leaves room for rows whose policy was deleted, one in twenty rounded down: 50 rows allow
        // 2, fewer than 20 allow none.
        EXPECT_LE(unknown, static_cast<int>(t.size()) / 20) << c.table;
    }
    Rows poj = agency("poj");
    int blankCapacity = 0;
    for (size_t r = 0; r < poj.size(); ++r) {
        // The count comes first so that motor() is not called for a number without a live policy,
        // which is let through.
        EXPECT_TRUE(!kindsOf.count(poj.text(r, "pol")) || motor(poj.text(r, "pol")));
        EXPECT_EQ(poj.text(r, "vin").trimmed().size(), 17);
        // Blank means no value at all; a stored capacity of 0 would not be counted.
        blankCapacity += poj.at(r, "pojemnosc").isNull() ? 1 : 0;
    }
    EXPECT_GE(blankCapacity, 1) << "an electric car leaves the capacity blank";
    Rows znizki = agency("znizki");
    // A surcharge is kept in the discounts table as a negative percentage.
    int surcharges = 0;
    for (size_t r = 0; r < znizki.size(); ++r)
        surcharges += znizki.number(r, "procent") < 0 ? 1 : 0;
    EXPECT_GE(surcharges, 1);
}

TEST_F(SampleContent, FieldDictionariesDescribeTheRealColumns) {
    const std::pair<const char*, const char*> pairs[] = {
        {"kls", "kl"},   {"pols", "pol"}, {"ratas", "rata"},    {"obiektys", "obiekty"},
        {"pojs", "poj"}, {"wsps", "wsp"}, {"znizkis", "znizki"}};
    for (const auto& [dictionary, tableName] : pairs) {
        Rows d = program(dictionary);
        table::DbfReader real =
            data::openAgencyTable(summary_.dataFolder, QString::fromLatin1(tableName));
        // Row r of the dictionary is compared with field r of the table, so both the number of
        // fields and their order must agree. A differing count ends the test before field() is
        // asked for a column that does not exist.
        ASSERT_EQ(static_cast<int>(d.size()), real.fieldCount()) << dictionary;
        for (size_t r = 0; r < d.size(); ++r) {
            const table::DbfField& f = real.field(static_cast<int>(r));
            EXPECT_EQ(trimmed(d.at(r, "baza")), QString::fromLatin1(tableName));
            // Only the dictionary's name is put into upper case, so its own case does not matter,
            // while the reader's field name is taken as it stands.
            EXPECT_EQ(trimmed(d.at(r, "field_name")).toUpper(), f.name);
            EXPECT_EQ(trimmed(d.at(r, "field_type")), QString(QLatin1Char(f.letter)));
            EXPECT_EQ(d.number(r, "field_len"), f.length) << f.name.toStdString();
            EXPECT_EQ(d.number(r, "field_dec"), f.decimals) << f.name.toStdString();
            EXPECT_FALSE(trimmed(d.at(r, "opis")).isEmpty());
        }
    }
    Rows kls = program("kls"), pols = program("pols");
    QStringList opis;
    for (size_t r = 0; r < kls.size(); ++r)
        opis << trimmed(kls.at(r, "opis"));
    for (size_t r = 0; r < pols.size(); ++r)
        opis << trimmed(pols.at(r, "opis"));
    EXPECT_TRUE(opis.contains(QStringLiteral("Nazwisko klienta")));
    EXPECT_TRUE(opis.contains(QStringLiteral("Data sprzedaży polisy")));
    EXPECT_TRUE(opis.contains(QStringLiteral("Przypis")));
}

TEST_F(SampleContent, DaneExOffersDictionaryFieldsWithTheSpecialEntries) {
    Rows dane = program("dane_ex");
    std::map<std::pair<QString, QString>, std::pair<QString, const Rows*>> known;
    // Read once before the loop over dane_ex, since each call of program() goes back to the file.
    std::vector<Rows> dictionaries;
    for (const char* name : {"kls", "pols", "ratas", "obiektys", "pojs", "wsps", "znizkis"})
        dictionaries.push_back(program(name));
    QStringList agents, greenCards;
    for (size_t r = 0; r < dane.size(); ++r) {
        QString baza = trimmed(dane.at(r, "baza")), pole = trimmed(dane.at(r, "pole"));
        QString opis = trimmed(dane.at(r, "opis"));
        // An offered field is identified by table and column together, because the same column
        // name occurs in several tables. Every dictionary row that matches is compared, not just
        // the first.
        bool found = false;
        for (const Rows& d : dictionaries) {
            for (size_t k = 0; k < d.size(); ++k) {
                if (trimmed(d.at(k, "baza")) != baza || trimmed(d.at(k, "field_name")) != pole)
                    continue;
                found = true;
                EXPECT_EQ(opis, trimmed(d.at(k, "opis")));
                EXPECT_EQ(dane.text(r, "typ_pola"), trimmed(d.at(k, "field_type")));
                // The length is text, right-aligned in two characters: 8 becomes " 8" and 30 stays
                // "30". The decimals below follow the same form.
                EXPECT_EQ(dane.text(r, "dl"),
                          QStringLiteral("%1").arg(static_cast<int>(d.number(k, "field_len")), 2));
                EXPECT_EQ(dane.text(r, "dec"),
                          QStringLiteral("%1").arg(static_cast<int>(d.number(k, "field_dec")), 2));
            }
        }
        EXPECT_TRUE(found) << baza.toStdString() << "." << pole.toStdString();
        if (opis.startsWith(QLatin1String("Agent")))
            agents << baza + QLatin1Char('.') + pole;
        if (opis.startsWith(QLatin1String("Zielona Karta")))
            greenCards << baza + QLatin1Char('.') + pole;
    }
    // Comparing whole lists checks that exactly one offered description starts with this word, and
    // which field it belongs to.
    EXPECT_EQ(agents, QStringList{QStringLiteral("pol.agent")});
    EXPECT_EQ(greenCards, QStringList{QStringLiteral("pol.zk_n")});
}

// Each line must end with a carriage return: "a\rb\r" splits into "a", "b" and an empty piece,
// which is dropped. An empty memo splits into one empty piece and so gives no lines; a last line
// without its ending would be lost.
QStringList memoLines(const QString& memo) {
    QStringList lines = memo.split(QLatin1Char('\r'));
    lines.removeLast(); // the piece after the last line end
    return lines;
}

TEST_F(SampleContent, TemplatesStartWithNoweAndNameOfferedFields) {
    Rows szablon = program("szablon"), dane = program("dane_ex");
    QSet<QString> offered;
    for (size_t r = 0; r < dane.size(); ++r)
        offered << trimmed(dane.at(r, "opis"));
    // Row 0 is the blank template and at least two filled ones must follow; the accesses to row 0
    // below depend on this.
    ASSERT_GE(szablon.size(), 3u);
    EXPECT_EQ(trimmed(szablon.at(0, "tytul")), QStringLiteral("Nowe"));
    EXPECT_EQ(szablon.number(0, "nr"), 0);
    for (const char* memo : {"dd", "pole", "znak", "wart", "logicz"})
        EXPECT_EQ(szablon.text(0, memo), QString()) << memo;

    const QStringList signs = {QStringLiteral("="),  QStringLiteral("#"), QStringLiteral(">="),
                               QStringLiteral("<="), QStringLiteral(">"), QStringLiteral("<")};
    QSet<QString> titles;
    for (size_t r = 1; r < szablon.size(); ++r) {
        titles << trimmed(szablon.at(r, "tytul"));
        // The loop starts at row 1, so there is always a row before; numbers must rise strictly,
        // though gaps are allowed.
        EXPECT_GT(szablon.number(r, "nr"), szablon.number(r - 1, "nr"));
        for (const char* memo : {"dd", "pole", "znak", "wart", "logicz"})
            EXPECT_TRUE(szablon.text(r, memo).endsWith(QLatin1Char('\r'))) << memo;
        for (const auto& line : memoLines(szablon.text(r, "dd")))
            EXPECT_TRUE(offered.contains(line)) << line.toStdString();
        // The four memos run in parallel: line i of pole, znak, wart and logicz together make one
        // condition, hence the equal sizes asked for below.
        QStringList pole = memoLines(szablon.text(r, "pole"));
        QStringList znak = memoLines(szablon.text(r, "znak"));
        QStringList wart = memoLines(szablon.text(r, "wart"));
        QStringList logicz = memoLines(szablon.text(r, "logicz"));
        ASSERT_FALSE(pole.isEmpty());
        EXPECT_EQ(znak.size(), pole.size());
        EXPECT_EQ(wart.size(), pole.size());
        EXPECT_EQ(logicz.size(), pole.size());
        for (qsizetype i = 0; i < pole.size(); ++i) {
            EXPECT_TRUE(offered.contains(pole[i])) << pole[i].toStdString();
            EXPECT_TRUE(signs.contains(znak[i])) << znak[i].toStdString();
            EXPECT_EQ(logicz[i].isEmpty(), i + 1 == pole.size());
        }
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Klienci z Krakowa")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Polisy OC 2024")));
}

// Applies conditions like those in the two template titles directly to the rows, without running
// the templates, so that a user who opens one gets results.
TEST_F(SampleContent, ExampleTemplatesFindRowsInTheSample) {
    Rows kl = agency("kl"), pol = agency("pol");
    int krakow = 0, oc2024 = 0;
    // Comparing the start of the town's name lets any padding or addition after it pass.
    for (size_t r = 0; r < kl.size(); ++r)
        krakow += kl.text(r, "miasto").startsWith(QStringLiteral("Kraków")) ? 1 : 0;
    for (size_t r = 0; r < pol.size(); ++r)
        oc2024 += pol.text(r, "rodz").startsWith(QLatin1String("101")) &&
                          pol.date(r, "sdata").year() == 2024
                      ? 1
                      : 0;
    EXPECT_GE(krakow, 20);
    EXPECT_GE(oc2024, 5);
}

TEST_F(SampleContent, SciezkaNamesTheDataFolder) {
    // Both sides are absolute paths, so the result does not depend on the directory the test is
    // started from.
    EXPECT_EQ(startup::readXdane(summary_.programFolder), QDir(summary_.dataFolder).absolutePath());
    EXPECT_TRUE(QDir::isAbsolutePath(startup::readXdane(summary_.programFolder)));
}

} // namespace

namespace {

TEST_F(SampleContent, PostcodeTableCoversEveryClientsPostcode) {
    Rows kl = agency("kl"), kody = agency("kodypocz");
    std::map<QString, QStringList> localities; // postcode -> localities in file order
    // Starts as a null string, which sorts before any postcode, so the first row passes. Equal
    // neighbours pass too, as a postcode may have several rows.
    QString previous;
    for (size_t r = 0; r < kody.size(); ++r) {
        const QString kod = kody.text(r, "kod");
        EXPECT_LE(previous, kod) << "rows in postcode order";
        previous = kod;
        localities[kod] << kody.text(r, "miejsc").trimmed();
    }
    for (size_t r = 0; r < kl.size(); ++r) {
        const QString kod = kl.text(r, "kod");
        // Must stop the test when the postcode is missing: the [] below would insert an empty
        // list, and front() of an empty list is undefined.
        ASSERT_TRUE(localities.count(kod)) << kod.toStdString();
        EXPECT_EQ(localities[kod].front(), kl.text(r, "miasto").trimmed())
            << kod.toStdString() << ": the client's own locality comes first";
    }
    // Counts postcodes with more than one row in the table; the lists keep every row, so a
    // locality entered twice would count as two.
    int shared = 0;
    for (const auto& [kod, names] : localities)
        shared += names.size() > 1 ? 1 : 0;
    EXPECT_GE(shared, 3) << "some postcodes serve several localities";
}

} // namespace
