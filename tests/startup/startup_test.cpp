#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/table_files.h"
#include "startup/bledy.h"
#include "startup/sciezka.h"
#include "support/qt_printers.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Sciezka, XdaneIsTheStoredPathTrimmed) {
    QTemporaryDir dir;
    QString mypath = dir.path() + "/";
    EXPECT_EQ(startup::readXdane(mypath), QString()) << "no table: first run";
    startup::writeStoredDataFolder(mypath, "   C:\\KALMOR\\DANE  ");
    EXPECT_EQ(startup::readXdane(mypath), QStringLiteral("C:\\KALMOR\\DANE"));
    // Looks at the raw record, which keeps the blanks that readXdane trims; comparing just the
    // start leaves trailing padding open.
    EXPECT_TRUE(startup::readStoredDataFolder(mypath).startsWith("   C:\\KALMOR\\DANE  "))
        << "stored as typed";
    startup::writeStoredDataFolder(mypath, "/srv/dane/");
    EXPECT_EQ(startup::readXdane(mypath), QStringLiteral("/srv/dane/")) << "one record, replaced";
}

TEST(Sciezka, AnUpperCaseTableWithAnEmptyRecordGivesAnEmptyFolder) {
    QTemporaryDir dir;
    table::DbfWriter::create(dir.filePath("SCIEZKA.DBF"),
                             {table::Column::character("SCIEZKA", 60)});
    {
        // The inner block destroys the writer before the table is read back.
        table::DbfWriter w(dir.filePath("SCIEZKA.DBF"));
        w.append({table::Value::text("")});
    }
    EXPECT_EQ(startup::readXdane(dir.path()), QString());
}

namespace {

// The first record's value of a field of the program folder's sciezka, as an older copy of
// the programs reads it: by the field's name, whatever else the table holds.
QString storedField(const QString& mypath, const QString& field) {
    const table::DbfReader reader(mypath + "sciezka.dbf");
    const int f = reader.requireField(field);
    QString value;
    reader.scan([&](const table::RecordRef& rec) {
        value = reader.value(rec.data, f).toText().trimmed();
        return false;
    });
    return value;
}

std::optional<table::CodePage> page(const char* number) {
    return table::CodePage::fromSetting(QString::fromLatin1(number));
}

} // namespace

// The data folder's code page is kept in the same record as its path, in a field of its own
// that is added only when a page is first stored: a table of an older copy (the path and
// whatever else it holds) keeps all it held, and reads, without the field, as no page.
TEST(Sciezka, TheCodePageIsKeptWithThePathInAFieldAddedWhenFirstStored) {
    QTemporaryDir dir;
    const QString mypath = dir.path() + "/";
    EXPECT_FALSE(startup::readStoredCodePage(mypath)) << "no table";
    startup::writeStoredDataFolder(mypath, "/srv/dane", std::nullopt);
    EXPECT_EQ(table::DbfReader(mypath + "sciezka.dbf").fieldCount(), 1) << "no page, no field";

    // An older copy's table, with a field of its own.
    table::DbfWriter::create(mypath + "sciezka.dbf", {table::Column::character("sciezka", 254),
                                                      table::Column::character("wersja", 8)});
    {
        table::DbfWriter w(mypath + "sciezka.dbf");
        w.append({table::Value::text("C:\\KALMOR\\DANE"), table::Value::text("7.1")});
    }
    EXPECT_FALSE(startup::readStoredCodePage(mypath));
    startup::writeStoredDataFolder(mypath, "  /srv/dane ", page("852"));
    EXPECT_EQ(startup::readXdane(mypath), "/srv/dane");
    EXPECT_EQ(startup::readStoredCodePage(mypath)->name(), "ibm-852");
    EXPECT_EQ(storedField(mypath, "sciezka"), "/srv/dane");
    EXPECT_EQ(storedField(mypath, "wersja"), "7.1");
    EXPECT_EQ(storedField(mypath, "strona"), "852");
    EXPECT_EQ(table::DbfReader(mypath + "sciezka.dbf").recordCount(), 1);

    // A path stored alone, as the older copies store it, leaves the page; none clears it.
    startup::writeStoredDataFolder(mypath, "/srv/inne");
    EXPECT_EQ(startup::readStoredCodePage(mypath)->name(), "ibm-852");
    startup::writeStoredDataFolder(mypath, "/srv/inne", page("1252"));
    EXPECT_EQ(startup::readStoredCodePage(mypath)->name(), "windows-1252");
    startup::writeStoredDataFolder(mypath, "/srv/inne", std::nullopt);
    EXPECT_FALSE(startup::readStoredCodePage(mypath));
    EXPECT_EQ(storedField(mypath, "strona"), "");
    EXPECT_EQ(storedField(mypath, "wersja"), "7.1");

    // A page this copy does not know (a newer copy's) reads as none.
    table::changeTable(mypath + "sciezka.dbf", [](table::DbfWriter& w) {
        w.setValue(0, w.fieldIndex(u"strona"), table::Value::text("65001"));
    });
    EXPECT_FALSE(startup::readStoredCodePage(mypath));
    EXPECT_EQ(startup::readXdane(mypath), "/srv/inne");
}

// The stored page belongs to the stored folder, however it is spelled; another folder is read
// by its tables' marks.
TEST(Sciezka, TheStoredCodePageHoldsForTheStoredFolderOnly) {
    QTemporaryDir dir, data, other;
    const QString mypath = dir.path() + "/";
    startup::writeStoredDataFolder(mypath, data.path(), page("1250"));
    for (const QString& same : {data.path(), data.path() + "/", " " + data.path() + "/ ",
                                data.path() + "/../" + QFileInfo(data.path()).fileName()}) {
        SCOPED_TRACE(same.toStdString());
        ASSERT_TRUE(startup::storedCodePageFor(mypath, same));
        EXPECT_EQ(startup::storedCodePageFor(mypath, same)->number(), 1250);
    }
    EXPECT_FALSE(startup::storedCodePageFor(mypath, other.path()));
    EXPECT_FALSE(startup::storedCodePageFor(mypath, QString()));
    QTemporaryDir empty;
    EXPECT_FALSE(startup::storedCodePageFor(empty.path() + "/", data.path()));
}

TEST(Bledy, TheReportLaysOutFiveLinesEndingWithATab) {
    QString text = startup::bledyText(1234, "Brak pliku", "USE pol", "PORT2A", 17);
    EXPECT_EQ(text,
              QString::fromUtf8(
                  "Nr błędu: 1234\rKomunikat: Brak pliku\rWywołane z procedury: PORT2A\r"
                  "Błąd w linii nr: 17\rOdpisz powyższą informację i skontaktuj się z autorem\t"));
    EXPECT_FALSE(text.contains("USE pol")) << "the failing step's source is not shown";
}

} // namespace
