#include "data/agency_tables.h"
#include "data/codes.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/table_error.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Codes are cut by position: 3 characters for a company, 6 for a kind and 2 for an agent. The
// policy key joins its parts without trimming, so the blanks in "AB  " stay inside it.
TEST(Codes, AreTheFrontOfTheNameFields) {
    EXPECT_EQ(data::companyCode("ABC Towarzystwo"), QStringLiteral("ABC"));
    EXPECT_EQ(data::kindCode(QString::fromUtf8("101001OC posiadaczy pojazdów")),
              QStringLiteral("101001"));
    EXPECT_EQ(data::agentCode("07 Nowak Jan"), QStringLiteral("07"));
    EXPECT_EQ(data::companyCode(" *wszystkie"), QStringLiteral(" *w"))
        << "untrimmed, asterisk kept";
    EXPECT_EQ(data::policyKey("ABC", "101001", "AB  ", "123", "01"),
              QStringLiteral("ABC101001AB  12301"));
}

// An asterisk anywhere makes a marker row, even at the end as in "07 Nowak*". A blank and an
// asterisk in front mean the row for all, and two asterisks a row never offered.
TEST(Codes, MarkerRowsAndMotorKinds) {
    struct Case {
        const char* name;
        bool allRow, marker, neverOffered;
    };
    for (const auto& c :
         {Case{" *wszyscy", true, true, false}, Case{"*Z Zbiorczy", false, true, false},
          Case{"** ukryty", false, true, true}, Case{"07 Nowak", false, false, false},
          Case{"07 Nowak*", false, true, false}}) {
        SCOPED_TRACE(c.name);
        QString n = QString::fromLatin1(c.name);
        EXPECT_EQ(data::isAllRow(n), c.allRow);
        EXPECT_EQ(data::isMarkerRow(n), c.marker);
        EXPECT_EQ(data::isNeverOffered(n), c.neverOffered);
    }
    // The front two characters decide: 10 or 20 is motor. "011000" and " 10000" contain 10 too
    // late, and "1" is too short.
    for (const char* motor : {"101001", "20    ", "10"})
        EXPECT_TRUE(data::isMotorKind(QString::fromLatin1(motor))) << motor;
    for (const char* other : {"300100", "011000", " 10000", "1"})
        EXPECT_FALSE(data::isMotorKind(QString::fromLatin1(other))) << other;
}

TEST(AgencyTables, OpenByNameWhateverTheCaseAndTheTrailingSeparator) {
    QTemporaryDir dir;
    table::DbfWriter::create(dir.filePath("POL.DBF"), {table::Column::character("tu", 3)});
    {
        // The inner block ends the writer's life before the file is opened for reading below.
        table::DbfWriter w(dir.filePath("POL.DBF"));
        w.append({table::Value::text("ABC")});
    }
    QString native = dir.path();
    QString backslashed = QString(native).replace('/', '\\');
    for (const QString& xdane : {native, native + "/", backslashed, backslashed + "\\"}) {
        SCOPED_TRACE(xdane.toStdString());
        EXPECT_TRUE(data::hasAgencyTable(xdane, data::kPol));
        EXPECT_EQ(data::openAgencyTable(xdane, data::kPol).recordCount(), 1);
        EXPECT_FALSE(data::hasAgencyTable(xdane, data::kKl));
    }
    EXPECT_EQ(data::dataFile(native, "yy.dbf"), data::dataFile(native + "/", "yy.dbf"));
    // The file for this table was never created, so opening it must throw, and the message must
    // name the table.
    try {
        data::openAgencyTable(native, data::kRata);
        ADD_FAILURE() << "no error";
    } catch (const table::TableError& e) {
        EXPECT_TRUE(e.message().contains("RATA"));
    }
    EXPECT_TRUE(data::isAgencyTable(u"ZNIZKI"));
    EXPECT_FALSE(data::isAgencyTable(u"sciezka"));
}

} // namespace
