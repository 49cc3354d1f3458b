// A letter names each merge field by the working copy's column name or by the field's
// description without blanks, in one document.
#include "agency_fixture.h"
#include "listings/mail_merge.h"
#include "listings/working_copy.h"
#include "platform/office/docx_writer.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/qt_printers.h"
#include "support/read_back.h"
#include "support/user_folders.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using table::Column;
using table::Value;

// mergeFields gives one entry per column: the short working name, then a longer second name from
// the description, left empty when it adds nothing. "Data polisy" without its blank is already the
// ten-letter name Datapolisy, while "Łączna suma" gets a second name because its working name is
// spelt without Polish letters.
TEST(MergeFields, TheSecondNameIsTheDescriptionWithoutBlanksUnlessAnotherFieldAnswersToIt) {
    struct Case {
        const char* what;
        QStringList descriptions;
        QStringList seconds;
    };
    // In the third case three descriptions shrink to Nazwiskoklienta and just the first keeps it,
    // so a second name does not point at two columns. A tab counts as a blank too, which gives
    // Miastoklienta.
    const std::vector<Case> cases = {
        {"Polish letters and letter case kept, the ten-letter names cut",
         L({"Nazwisko Klienta", "Imię klienta", "Data sprzedaży"}),
         L({"NazwiskoKlienta", "Imięklienta", "Datasprzedaży"})},
        {"a description that is its name already", L({"Przypis", "Data polisy", "Łączna suma"}),
         L({"", "", "Łącznasuma"})},
        {"a second name another column is named, or given twice",
         L({"Nazwisko klienta", "Nazwiskoklienta", "Nazwisko  klienta", "Miasto\tklienta"}),
         L({"Nazwiskoklienta", "", "", "Miastoklienta"})},
        {"nothing to name: no second name", L({"", "   "}), L({"", ""})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList names = listings::workingCopyNames(c.descriptions);
        const listings::MergeFields fields = listings::mergeFields(names, c.descriptions);
        // A column without a second name still has its entry, so fields and names stay parallel.
        ASSERT_EQ(fields.size(), static_cast<size_t>(names.size()));
        QStringList firsts, seconds;
        for (const auto& f : fields) {
            firsts.append(f.name);
            seconds.append(f.second);
        }
        EXPECT_EQ(firsts, names);
        EXPECT_EQ(seconds, c.seconds);
    }
}

// Saves a letter of one paragraph per field, each "<field>=" followed by the field.
void writeLetter(const QString& path, const QStringList& fields) {
    office::DocxDocument letter;
    // The label repeats the name in the spelling given, so a merged paragraph tells which spelling
    // of the field it came from. A field left unmerged shows its own name in «».
    for (const QString& f : fields)
        letter.addParagraph().text(f + QLatin1Char('=')).field(f);
    letter.save(path);
}

// Covers both ways to the letters: the merge done here, which fills the fields itself, and the CSV
// file Word would read, where a second name has to exist as a column of its own.
TEST(MergeFields, ALetterMayUseEitherNameOfAFieldAndBothReachWordsOwnMerge) {
    const testing_user_folders::UserFolders user; // the letters and the rows go there
    QTemporaryDir dir;
    data::Program program;
    program.mypath = dir.path() + QLatin1Char('/');
    program.xdane = dir.path();
    table::WorkTable result(QStringLiteral("wynik"),
                            {Column::character(QStringLiteral("nazwisko"), 20),
                             Column::character(QStringLiteral("imie"), 20),
                             Column::numeric(QStringLiteral("przyp"), 12, 2)});
    result.appendRow({Value::text(QStringLiteral("Wiśniewska")),
                      Value::text(QStringLiteral("Józefa")), Value::number(1200.5)});
    result.appendRow({Value::text(QStringLiteral("Nowak")), Value::text(QStringLiteral("Jan")),
                      Value::number(0)});
    const QStringList descriptions = L({"Nazwisko klienta", "Imię klienta", "Przypis"});
    const QStringList names = listings::workingCopyNames(descriptions);
    // Pins the ten-letter names that the letter below relies on: Nazwiskokl and Imieklient are
    // cut, the latter also losing its ę.
    ASSERT_EQ(names, L({"Nazwiskokl", "Imieklient", "Przypis"}));
    const listings::ListingColumns columns{descriptions, QStringLiteral("CCN")};

    const QString main = dir.filePath(QStringLiteral("list.docx"));
    // Both names of a field in one letter, in any letter case; one field names nothing.
    writeLetter(main, L({"Nazwiskokl", "NazwiskoKlienta", "ImięKlienta", "IMIEKLIENT", "Przypis",
                         "Kolor"}));
    program.docwyb = listings::kExistingDocument;
    program.docnaz = main;
    ui::ScriptedDialogs dialogs;
    // Without an opener the letters are still made and their paths returned.
    const auto merged = listings::mailMerge(result, names, columns, program, dialogs, nullptr);
    ASSERT_TRUE(merged);
    const listings::MergeFiles& files = *merged;

    QStringList texts;
    for (const auto& p :
         testing_read_back::readBack("docx", files.letters)[QStringLiteral("paragraphs")]
             .toArray()) {
        // Paragraphs without text are left out, so that six lines per letter remain to compare.
        const QString text = p.toObject()[QStringLiteral("allText")].toString();
        if (!text.isEmpty())
            texts.append(text);
    }
    EXPECT_EQ(texts, L({"Nazwiskokl=Wiśniewska", "NazwiskoKlienta=Wiśniewska", "ImięKlienta=Józefa",
                        "IMIEKLIENT=Józefa", "Przypis=1200,50", "Kolor=«Kolor»", "Nazwiskokl=Nowak",
                        "NazwiskoKlienta=Nowak", "ImięKlienta=Jan", "IMIEKLIENT=Jan",
                        "Przypis=0,00", "Kolor=«Kolor»"}));
    // Only the field naming no column is said to be missing.
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Pola korespondencji, których nie ma w zestawieniu: Kolor. "
                             "Pozostały w listach bez zmian.\t"));
    // The data source Word merges from holds the second names as columns of the same values.
    QFile csv(files.dataSource);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The short names come first in column order, then the second names. Przypis has no second
    // name, which makes five columns out of three. Imięklienta keeps its ę and its full length, so
    // it is a different heading from Imieklient.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()),
              QString::fromUtf8("\xEF\xBB\xBFNazwiskokl,Imieklient,Przypis,Nazwiskoklienta,"
                                "Imięklienta\r\n"
                                "Wiśniewska,Józefa,\"1200,50\",Wiśniewska,Józefa\r\n"
                                "Nowak,Jan,\"0,00\",Nowak,Jan\r\n"));
}

} // namespace
