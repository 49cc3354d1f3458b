#include "platform/table/dbf_writer.h"
#include "qt_printers.h"
#include "startup/bledy.h"
#include "startup/sciezka.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Sciezka, XdaneIsTheStoredPathTrimmed) {
    QTemporaryDir dir;
    QString mypath = dir.path() + "/";
    EXPECT_EQ(startup::readXdane(mypath), QString()) << "no table: first run";
    startup::writeStoredDataFolder(mypath, "   C:\\KALMOR\\DANE  ");
    EXPECT_EQ(startup::readXdane(mypath), QStringLiteral("C:\\KALMOR\\DANE"));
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
        table::DbfWriter w(dir.filePath("SCIEZKA.DBF"));
        w.append({table::Value::text("")});
    }
    EXPECT_EQ(startup::readXdane(dir.path()), QString());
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
