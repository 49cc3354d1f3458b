// The code pages of a data folder's tables: said once when their marks differ, never when a
// page is set for the folder or when they all read in one page.

#include "data/code_pages.h"
#include "platform/table/dbf_writer.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// A data folder with tub, pol, rata and kl, each marked as given (the byte at 29).
struct Folder {
    QTemporaryDir dir;
    explicit Folder(const std::map<QString, unsigned char>& marks) {
        for (const auto& [name, mark] : marks) {
            const QString path = dir.filePath(name + QStringLiteral(".dbf"));
            table::DbfWriter::create(path, {table::Column::character(QStringLiteral("t"), 3)});
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            f.seek(29);
            const char byte = static_cast<char>(mark);
            f.write(&byte, 1);
        }
    }
    QString path() const { return dir.path(); }
};

} // namespace

TEST(CodePages, TablesMarkedWithDifferentPagesAreNamedWithTheirPages) {
    struct Case {
        const char* what;
        std::map<QString, unsigned char> marks;
        QString text; // empty: nothing said
        int mostTables = 0;
        bool unknownMark = false;
    };
    const std::vector<Case> cases = {
        {"one page", {{"tub", 0xC8}, {"pol", 0xC8}, {"rata", 0xC8}, {"kl", 0xC8}}, {}},
        {"unmarked reads as Windows-1250", {{"tub", 0xC8}, {"pol", 0x00}, {"kl", 0xC8}}, {}},
        {"an unknown mark reads as Windows-1250", {{"tub", 0xC8}, {"pol", 0xEE}}, {}, 0, true},
        {"all in another page", {{"tub", 0x64}, {"pol", 0x64}, {"kl", 0x64}}, {}},
        {"pol marked Windows-1252",
         {{"tub", 0xC8}, {"pol", 0x03}, {"rata", 0xC8}, {"kl", 0xC8}},
         QStringLiteral("Tabele folderu danych podają różne strony kodowe: windows-1250 – "
                        "tub.dbf, rata.dbf, kl.dbf; windows-1252 – pol.dbf. Każda jest czytana "
                        "w swojej stronie, więc kody z jednej tabeli mogą nie odnaleźć się w "
                        "drugiej."),
         1250},
        {"kl marked 866, an unmarked pol",
         {{"pol", 0x00}, {"kl", 0x65}},
         QStringLiteral("Tabele folderu danych podają różne strony kodowe: windows-1250 – "
                        "pol.dbf; ibm-866 – kl.dbf. Każda jest czytana w swojej stronie, więc "
                        "kody z jednej tabeli mogą nie odnaleźć się w drugiej."),
         1250},
        {"most tables in 852",
         {{"tub", 0x64}, {"pol", 0x64}, {"rata", 0xC8}, {"kl", 0x64}},
         QStringLiteral("Tabele folderu danych podają różne strony kodowe: ibm-852 – tub.dbf, "
                        "pol.dbf, kl.dbf; windows-1250 – rata.dbf. Każda jest czytana w swojej "
                        "stronie, więc kody z jednej tabeli mogą nie odnaleźć się w drugiej."),
         852},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Folder folder(c.marks);
        const auto mixed = data::mixedPages(folder.path(), std::nullopt);
        const QStringList notices = data::codePageNotices(folder.path(), std::nullopt);
        ASSERT_EQ(mixed.has_value(), !c.text.isEmpty());
        // A page set for the folder reads every table in it: nothing to say.
        const auto setting = table::CodePage::fromSetting(QStringLiteral("1250"));
        EXPECT_FALSE(data::mixedPages(folder.path(), setting));
        EXPECT_TRUE(data::codePageNotices(folder.path(), setting).isEmpty());
        if (!mixed) {
            // Only the line of an unknown mark, said as before.
            EXPECT_EQ(notices.size(), c.unknownMark ? 1 : 0)
                << notices.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        EXPECT_EQ(mixed->text, c.text);
        EXPECT_EQ(mixed->mostTables.number(), c.mostTables);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices[0], c.text + QStringLiteral(" Jedną stronę dla wszystkich tabel ustala "
                                                      "opcja --strona-kodowa (np. --strona-kodowa "
                                                      "%1) albo ustawienie folderu danych.")
                                           .arg(c.mostTables));
    }
}

// A table that cannot be read says nothing here: the run that reads it says what is wrong.
TEST(CodePages, ADamagedTableIsLeftToTheRun) {
    Folder folder({{"tub", 0xC8}, {"kl", 0x03}});
    QFile kl(folder.dir.filePath(QStringLiteral("kl.dbf")));
    ASSERT_TRUE(kl.open(QIODevice::WriteOnly | QIODevice::Truncate));
    kl.write("not a table");
    kl.close();
    EXPECT_FALSE(data::mixedPages(folder.path(), std::nullopt));
    EXPECT_EQ(data::markedPages(folder.path()).size(), 1u);
}
