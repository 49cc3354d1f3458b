/*
 * Checks that an output path which would hit a table of the data folder is refused with a
 * UserError, and that other paths pass. The fixture builds two sibling folders in a temporary
 * root, one holding table files and one for the user's own files. The first test reaches the
 * tables by other spellings and by links, the second varies how the data folder itself is written.
 * The links are made inside the test, so the fixture's folders start without them.
 */
#include "data/output_target.h"
#include "platform/core/user_error.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A data folder with two agency tables, and a folder of the user's own beside it.
class OutputTarget : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("dane"));
        ASSERT_TRUE(QDir(root.path()).mkpath("moje"));
        // The mixed case of the names matters: a target spelled pol.fpt must be matched with
        // POL.FPT on a file system that tells them apart.
        for (const char* name : {"pol.dbf", "POL.FPT", "rata.dbf", "Rata.cdx", "opis.txt"}) {
            QFile f(dane() + "/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
    }
    QString dane() const { return root.path() + "/dane"; }
    QString moje() const { return root.path() + "/moje"; }

    QTemporaryDir root;
};

TEST_F(OutputTarget, RefusesEveryWayOfNamingATableOfTheDataFolder) {
    ASSERT_TRUE(QFile::link(dane() + "/pol.dbf", moje() + "/wynik.csv"));
    ASSERT_TRUE(QFile::link(dane() + "/nowa.dbf", moje() + "/pusty.csv")); // points at nothing
    ASSERT_TRUE(QFile::link(dane(), moje() + "/skrot"));
    // A hard link has no target path to resolve, so kopia.bin can be recognised as rata.dbf only
    // by the identity of the file.
    ASSERT_EQ(::link(QFile::encodeName(dane() + "/rata.dbf").constData(),
                     QFile::encodeName(moje() + "/kopia.bin").constData()),
              0);
    struct Case {
        QString target, named;
    };
    for (const auto& c :
         {Case{dane() + "/pol.dbf", "pol.dbf"}, Case{dane() + "/POL.DBF", "POL.DBF"},
          Case{dane() + "/pol.fpt", "pol.fpt"}, Case{dane() + "/rata.CDX", "rata.CDX"},
          Case{dane() + "/nowa.dbf", "nowa.dbf"}, Case{moje() + "/../dane/Pol.Dbf", "Pol.Dbf"},
          Case{moje() + "/wynik.csv", "pol.dbf"}, Case{moje() + "/pusty.csv", "nowa.dbf"},
          Case{moje() + "/skrot/rata.dbf", "rata.dbf"}, Case{moje() + "/kopia.bin", "rata.dbf"}}) {
        SCOPED_TRACE(c.target.toStdString());
        try {
            data::checkNotAgencyTable(c.target, dane());
            ADD_FAILURE() << "not refused";
        } catch (const UserError& e) {
            // The message must show the path as the user gave it and also the table it leads to,
            // which differ for links: wynik.csv is refused naming pol.dbf.
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.target)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.named)) << e.message().toStdString();
        }
    }
}

TEST_F(OutputTarget, AcceptsOtherFilesWhateverTheFormOfTheDataFolder) {
    QString backslashed = QString(dane()).replace('/', '\\') + "\\";
    for (const QString& xdane : {dane(), dane() + "/", backslashed}) {
        for (const QString& target :
             {dane() + "/yy.csv", dane() + "/opis.txt", dane() + "/zestaw.xlsx",
              moje() + "/pol.dbf", moje() + "/wynik.pdf", QString()}) {
            SCOPED_TRACE((xdane + " " + target).toStdString());
            EXPECT_NO_THROW(data::checkNotAgencyTable(target, xdane));
        }
    }
    // With a data folder that does not exist there is nothing to protect, so even a name ending in
    // pol.dbf passes.
    EXPECT_NO_THROW(data::checkNotAgencyTable(dane() + "/pol.dbf", root.path() + "/brak"));
}

} // namespace
