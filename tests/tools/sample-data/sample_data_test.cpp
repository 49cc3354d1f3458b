// The generator's contract: the same seed gives byte-identical files, another seed another
// agency, and the command line refuses what it cannot do with a message.

#include "listings/szablon.h"
#include "startup/sciezka.h"
#include "support/qt_printers.h"
#include "tests/tools/sample-data/sample_rows.h"
#include "tools/sample-data/sample_agency.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Only three options are set here. The rest keep the defaults of SampleOptions, so a test that
// needs another one, such as alikeInstalments, fills the options itself.
sample::SampleSummary generate(const QString& folder, std::uint64_t seed, int policies = 150) {
    sample::SampleOptions o;
    o.dataFolder = folder;
    o.policies = policies;
    o.seed = seed;
    return sample::generateSample(o);
}

// File name (relative to the folder) -> SHA-256 of its bytes, the program folder included.
std::map<QString, QByteArray> digests(const QString& folder) {
    std::map<QString, QByteArray> out;
    QDir root(folder);
    // entryList does not go into subfolders, so the data folder and its program folder are listed
    // in two passes.
    for (const QString& sub : {QString(), QStringLiteral("program")}) {
        QDir dir(root.filePath(sub));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            // An ASSERT can't be used in a function that returns a value. After a failed open the
            // test is marked as failed and the digest of no bytes is stored.
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            // The "program/" prefix keeps apart tables of the same name in the two folders, which
            // would otherwise overwrite each other in the map.
            out[sub.isEmpty() ? name : sub + QLatin1Char('/') + name] =
                QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        }
    }
    return out;
}

TEST(SampleData, SameSeedGivesTheSameBytes) {
    QTemporaryDir a, b;
    generate(a.path(), 42);
    generate(b.path(), 42);
    auto da = digests(a.path()), db = digests(b.path());
    // Without a fixed count, a generator that wrote nothing would pass, because the loop below
    // would have no names to compare. The sum is 23 files.
    ASSERT_EQ(da.size(), 12u + 11u)
        << "ten tables, kodypocz and pol.fpt; ten program tables and szablon.fpt";
    for (const auto& [name, digest] : da) {
        // The name is looked up before db[name] is used, since operator[] would insert an empty
        // digest for a missing file and report it as a difference in bytes.
        ASSERT_TRUE(db.count(name)) << name.toStdString();
        // sciezka names its own data folder, so it differs by design.
        if (name != QLatin1String("program/sciezka.dbf")) {
            EXPECT_EQ(digest, db[name]) << name.toStdString();
        }
    }
    // The table left out of the byte comparison is checked by its content instead: read back from
    // the program folder, it must give the absolute path of the data folder.
    EXPECT_EQ(startup::readXdane(QDir(a.path()).filePath(QStringLiteral("program"))),
              QDir(a.path()).absolutePath());
}

TEST(SampleData, AnotherSeedGivesAnotherAgencyWithTheSameDictionaries) {
    QTemporaryDir a, b;
    generate(a.path(), 1);
    generate(b.path(), 2);
    auto da = digests(a.path()), db = digests(b.path());
    // A table missing from both folders gives two empty digests, which are equal, so this loop
    // fails for a table that was not written as well as for one the seed did not change.
    for (const char* changed : {"pol.dbf", "rata.dbf", "kl.dbf", "poj.dbf"})
        EXPECT_NE(da[QString::fromLatin1(changed)], db[QString::fromLatin1(changed)]) << changed;
    // Nothing in these tables may depend on the seed: one byte drawn from it would change the
    // digest between seeds 1 and 2.
    for (const char* same : {"tub.dbf", "rodz.dbf", "agen.dbf", "program/pols.dbf",
                             "program/dane_ex.dbf", "program/szablon.dbf"})
        EXPECT_EQ(da[QString::fromLatin1(same)], db[QString::fromLatin1(same)]) << same;
}

// Live instalments that show the same number, due date, payment date and amounts as another
// of the same policy number: the rows a listing of every instalment field cannot tell apart.
std::set<QString> policiesWithAlikeInstalments(const QString& folder) {
    const sampletest::Rows rata = sampletest::readRows(folder, QStringLiteral("rata"));
    std::map<QString, int> seen;
    std::set<QString> policies;
    for (size_t i = 0; i < rata.size(); ++i) {
        // The key holds no rodz, so instalments of two kinds under one policy number fall together
        // when the rest agrees. For policy P it reads like "P|1.00|250.00|0.00|2024-05-10|". An
        // invalid date adds nothing after its bar, so two rows without a payment date still match,
        // and the bars keep neighbouring values from running together.
        QString key = rata.text(i, "pol");
        for (const char* f : {"nrraty", "kwota", "kwzap"})
            key += QLatin1Char('|') + QString::number(rata.number(i, f), 'f', 2);
        for (const char* f : {"termin", "sdata"})
            key += QLatin1Char('|') + rata.date(i, f).toString(Qt::ISODate);
        // A new key starts at 0, so the second row with the same key brings the count to 2 and
        // records the policy. A third or later one adds nothing.
        if (++seen[key] == 2)
            policies.insert(rata.text(i, "pol"));
    }
    return policies;
}

TEST(SampleData, AlikeInstalmentsChangeOnlyTheirPoliciesAndTheirInstalments) {
    QTemporaryDir plain, alike;
    generate(plain.path(), 7, 2000);
    // These options repeat the policies and seed of the plain sample, so whatever differs between
    // the two folders comes from alikeInstalments.
    sample::SampleOptions o;
    o.dataFolder = alike.path();
    o.policies = 2000;
    o.seed = 7;
    o.alikeInstalments = 6;
    sample::generateSample(o);

    // The plain sample must have no such rows by chance. Otherwise the six found in the other
    // sample could not be put down to the option.
    EXPECT_TRUE(policiesWithAlikeInstalments(plain.path()).empty());
    const std::set<QString> made = policiesWithAlikeInstalments(alike.path());
    // The set holds policy numbers, so a policy with several pairs of alike instalments still
    // counts once.
    EXPECT_EQ(made.size(), 6u);

    // The policies after each alike one are drawn as before: every other table is the same.
    auto da = digests(plain.path()), db = digests(alike.path());
    for (const auto& [name, digest] : da) {
        // The first two tables are the ones the option may alter and are looked at row by row
        // below. The third holds the path of its own data folder.
        if (name == QLatin1String("pol.dbf") || name == QLatin1String("rata.dbf") ||
            name == QLatin1String("program/sciezka.dbf"))
            continue;
        // A table missing from the second folder gives an empty digest here, which equals no
        // SHA-256, so it fails too.
        EXPECT_EQ(digest, db[name]) << name.toStdString();
    }
    // Policy rows differ only in the premium and the collection of the alike kinds, which
    // carry the first kind's.
    const sampletest::Rows pa = sampletest::readRows(plain.path(), QStringLiteral("pol"));
    const sampletest::Rows pb = sampletest::readRows(alike.path(), QStringLiteral("pol"));
    // The rows are compared by position from here on, so a different count has to end the test
    // before pb.rows[i] is read past its end.
    ASSERT_EQ(pa.size(), pb.size());
    int changed = 0;
    for (size_t i = 0; i < pa.size(); ++i) {
        for (int f = 0; f < static_cast<int>(pa.columns.size()); ++f) {
            // The names are lowered first, so the two exceptions are found whatever case the table
            // writes its column names in.
            const QString name = pa.columns[static_cast<size_t>(f)].name.toLower();
            if (name == QLatin1String("przyp") || name == QLatin1String("ink0"))
                continue;
            EXPECT_TRUE(pa.rows[i][static_cast<size_t>(f)] == pb.rows[i][static_cast<size_t>(f)])
                << i << " " << name.toStdString();
        }
        if (pa.number(i, "przyp") != pb.number(i, "przyp")) {
            ++changed;
            EXPECT_TRUE(made.count(pb.text(i, "pol"))) << pb.text(i, "pol").toStdString();
        }
    }
    // This is an upper bound: a row is counted only when its premium differs between the samples,
    // so a kind that had the same premium anyway is not seen as changed.
    EXPECT_LE(changed, 6);

    // Each alike policy has two kinds paid alike; the second kind's premium is its
    // instalments' sum.
    const sampletest::Rows rata = sampletest::readRows(alike.path(), QStringLiteral("rata"));
    for (const QString& number : made) {
        // Both maps are keyed by rodz and take only rows with a blank rek. The premium is taken
        // from the policy row, while the instalments of a kind are added up.
        std::map<QString, double> premium, instalments;
        for (size_t i = 0; i < pb.size(); ++i) {
            if (pb.text(i, "pol") == number && pb.text(i, "rek").trimmed().isEmpty())
                premium[pb.text(i, "rodz")] = pb.number(i, "przyp");
        }
        for (size_t i = 0; i < rata.size(); ++i) {
            if (rata.text(i, "pol") == number && rata.text(i, "rek").trimmed().isEmpty())
                instalments[rata.text(i, "rodz")] += rata.number(i, "kwota");
        }
        std::map<double, int> kindsBySum;
        // Sums of doubles can differ in their last bits, so they are rounded to whole hundredths
        // before they serve as keys. Two kinds with two instalments of 250.00 each both give
        // 50000, and that key reaches a count of 2.
        for (const auto& [kind, sum] : instalments)
            ++kindsBySum[std::round(sum * 100)];
        const auto pair = std::find_if(kindsBySum.begin(), kindsBySum.end(),
                                       [](const auto& s) { return s.second >= 2; });
        // The iterator is read below, so the test has to stop here when no two kinds share a sum.
        ASSERT_NE(pair, kindsBySum.end()) << number.toStdString();
        int priced = 0;
        // With the shared sum 50000, a kind counts as priced when its premium is 500.00. One such
        // kind is enough.
        for (const auto& [kind, cost] : premium)
            priced += std::round(cost * 100) == pair->first ? 1 : 0;
        EXPECT_GE(priced, 1) << number.toStdString();
    }
}

TEST(SampleData, RegeneratingOverAnOlderSampleLeavesNothingOfIt) {
    QTemporaryDir reused, fresh;
    generate(reused.path(), 3, 300);
    // The same seed with fewer policies makes shorter tables, so rows or files left from the run
    // of 300 would show against the fresh folder.
    generate(reused.path(), 3, 20);
    generate(fresh.path(), 3, 20);
    auto dr = digests(reused.path()), df = digests(fresh.path());
    // Equal counts catch leftover files, which the loop over the fresh folder's names would not
    // meet.
    ASSERT_EQ(dr.size(), df.size());
    for (const auto& [name, digest] : df) {
        if (name != QLatin1String("program/sciezka.dbf")) {
            EXPECT_EQ(dr[name], digest) << name.toStdString();
        }
    }
}

QString tool() {
    // The folder of the built programs comes from the environment, so the variable must be set
    // before these tests run.
    return QString::fromLocal8Bit(qgetenv("TALVEN_BIN")) + QStringLiteral("/sample-data");
}

struct ToolRun {
    int code;
    QString out, err;
};

ToolRun runTool(const QStringList& args) {
    QProcess p;
    p.start(tool(), args);
    // The wait is at most two minutes. It also fails when the program could not be started, hence
    // the path in the message.
    EXPECT_TRUE(p.waitForFinished(120000)) << tool().toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(SampleDataCommand, WritesBothFoldersAndSaysWhatItMade) {
    QTemporaryDir dir;
    // Neither folder exists yet, as QTemporaryDir makes only its own, so the tool has to create
    // both.
    QString data = dir.filePath(QStringLiteral("agencja"));
    QString program = dir.filePath(QStringLiteral("bin"));
    ToolRun r = runTool({QStringLiteral("--out"), data, QStringLiteral("--program"), program,
                         QStringLiteral("--policies"), QStringLiteral("30"),
                         QStringLiteral("--seed"), QStringLiteral("9")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QDir(data).absolutePath())) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QDir(program).absolutePath())) << r.out.toStdString();
    // The line break and spaces around the name make it match a whole entry of the list: "pol" is
    // not found in a line for pols, nor inside one of the printed paths.
    for (const char* name : {"pol", "rata", "kl", "szablon", "sciezka"})
        EXPECT_TRUE(
            r.out.contains(QStringLiteral("\n  ") + QString::fromLatin1(name) + QLatin1Char(' ')))
            << name;
    EXPECT_TRUE(QFile::exists(QDir(data).filePath(QStringLiteral("pol.dbf"))));
    EXPECT_EQ(startup::readXdane(program), QDir(data).absolutePath());
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A new installation starts from these: both sciezka empty, so that the first start asks for
// the data folder; ridarud's templates only "Nowe"; its dictionaries and choosable fields
// those of the sample; the same bytes at every build.
TEST(SampleDataCommand, WritesTheProgramTablesOfANewInstallation) {
    QTemporaryDir installed, again, sampleDir;
    ToolRun r = runTool({QStringLiteral("--domyslne"), installed.path()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The second run goes to a folder of its own and serves only the comparison of bytes at the
    // end.
    ASSERT_EQ(runTool({QStringLiteral("--domyslne"), again.path()}).code, 0);
    const QDir wykresy(installed.filePath(QStringLiteral("wykresy")));
    const QDir ridarud(installed.filePath(QStringLiteral("ridarud")));
    EXPECT_TRUE(r.out.contains(wykresy.absolutePath())) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(ridarud.absolutePath())) << r.out.toStdString();

    EXPECT_EQ(wykresy.entryList(QDir::Files), QStringList{QStringLiteral("sciezka.dbf")});
    for (const QDir& folder : {wykresy, ridarud})
        EXPECT_EQ(startup::readXdane(folder.path()), QString()) << folder.path().toStdString();
    const std::vector<listings::TemplateRow> templates = listings::Szablon(ridarud.path()).rows();
    // front() on an empty vector is undefined, so the count has to stop the test first.
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates.front().tytul, QStringLiteral("Nowe"));

    // Any seed should do, since pols and dane_ex are required above to be the same for seeds 1 and
    // 2.
    const sample::SampleSummary sample = generate(sampleDir.path(), 1);
    // These three differ from the sample's by design and are left out. Every other file in ridarud
    // must equal the one of the same name in the sample's program folder.
    const QStringList own = {QStringLiteral("sciezka.dbf"), QStringLiteral("szablon.dbf"),
                             QStringLiteral("szablon.fpt")};
    QStringList shared;
    for (const QString& name : ridarud.entryList(QDir::Files)) {
        if (!own.contains(name))
            shared << name;
    }
    // Naming two tables that must be there keeps the loop below from passing on an empty list.
    EXPECT_TRUE(shared.contains(QStringLiteral("dane_ex.dbf"))) << shared.join(' ').toStdString();
    EXPECT_TRUE(shared.contains(QStringLiteral("pols.dbf"))) << shared.join(' ').toStdString();
    for (const QString& name : shared)
        EXPECT_EQ(bytesOf(ridarud.filePath(name)),
                  bytesOf(QDir(sample.programFolder).filePath(name)))
            << name.toStdString();
    for (const QDir& folder : {wykresy, ridarud}) {
        // The counterpart is found by the folder's own name, wykresy or ridarud. The lists of
        // files are compared before the bytes, so an extra file in either run is noticed.
        const QDir other(again.filePath(folder.dirName()));
        EXPECT_EQ(other.entryList(QDir::Files), folder.entryList(QDir::Files));
        for (const QString& name : folder.entryList(QDir::Files))
            EXPECT_EQ(bytesOf(folder.filePath(name)), bytesOf(other.filePath(name)))
                << name.toStdString();
    }
}

TEST(SampleDataCommand, RefusesBadArguments) {
    QTemporaryDir dir;
    // The message is a part of the text expected on standard error. The cases cover a missing
    // --out, a number of policies that is zero or no number, negative values, and more alike
    // policies than there are policies, 11 of 10.
    struct Case {
        QStringList args;
        const char* message;
    };
    const Case cases[] = {
        {{QStringLiteral("--policies"), QStringLiteral("10")}, "--out"},
        {{QStringLiteral("--out"), dir.path(), QStringLiteral("--policies"), QStringLiteral("0")},
         "Liczba polis"},
        {{QStringLiteral("--out"), dir.path(), QStringLiteral("--policies"),
          QStringLiteral("dużo")},
         "Liczba polis"},
        {{QStringLiteral("--out"), dir.path(), QStringLiteral("--seed"), QStringLiteral("-1")},
         "Ziarno"},
        {{QStringLiteral("--out"), dir.path(), QStringLiteral("--alike-instalments"),
          QStringLiteral("-1")},
         "takimi samymi ratami"},
        {{QStringLiteral("--out"), dir.path(), QStringLiteral("--policies"), QStringLiteral("10"),
          QStringLiteral("--alike-instalments"), QStringLiteral("11")},
         "takimi samymi ratami"},
    };
    for (const auto& c : cases) {
        ToolRun r = runTool(c.args);
        // Bad arguments end with 2, while a folder that can't be made ends with 1, as the next
        // test expects.
        EXPECT_EQ(r.code, 2) << c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // The refusal must come before anything is written: the folder was given as --out in every
    // case but the first, and still holds no pol.dbf.
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("pol.dbf"))));
}

TEST(SampleDataCommand, ReportsAFolderItCannotMake) {
    QTemporaryDir dir;
    // A plain file stands where the parent folder would have to be, so creating plik/agencja fails
    // whatever rights the user running the test has.
    QFile blocker(dir.filePath(QStringLiteral("plik")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ToolRun r = runTool({QStringLiteral("--out"), dir.filePath(QStringLiteral("plik/agencja"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nie można utworzyć folderu")))
        << r.err.toStdString();
}

} // namespace
