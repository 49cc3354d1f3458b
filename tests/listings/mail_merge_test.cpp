/*
 * Runs the mail merge from a listing's rows to finished letters and checks the files it leaves.
 * The fixture holds three rows, their field names and the program settings; a test sets docwyb to
 * choose an existing main document or a new one, and docnaz to name the existing one.
 * listings::mailMerge returns the paths of the letters, the main document and the CSV rows, which
 * the tests then read back. Refusals arrive as UserError, so those tests catch it and compare the
 * message, and two of them also check that nothing was opened and no rows were written.
 */
#include "agency_fixture.h"
#include "listings/mail_merge.h"
#include "platform/core/user_error.h"
#include "platform/office/zip_writer.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/qt_printers.h"
#include "support/read_back.h"
#include "support/user_folders.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using table::Column;
using table::Value;
using testing_read_back::readBack;
using testing_user_folders::titleOfKept;

// A main document written as Word writes one: a greeting whose complex field has its
// instruction split over two runs, a table cell with a simple field named in other letter
// case, and a field that names no column.
QByteArray mainDocumentXml() {
    // The pieces " MERGE" and "FIELD Nazwisko" mean something only when joined, so code that
    // looked at one run at a time would miss this field. The text between separate and end is the
    // old result «Nazwisko», which the merge must replace while keeping its bold. The simple field
    // przypis has two blanks before its name and must still match the column Przypis.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><w:body>
<w:p><w:bookmarkStart w:id="0" w:name="_GoBack"/><w:r><w:t xml:space="preserve">Szanowny Pan </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:rPr><w:b/></w:rPr><w:instrText xml:space="preserve"> MERGE</w:instrText></w:r><w:r><w:rPr><w:b/></w:rPr><w:instrText xml:space="preserve">FIELD Nazwisko \* MERGEFORMAT </w:instrText></w:r><w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:rPr><w:b/><w:noProof/></w:rPr><w:t>«Nazwisko»</w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:fldChar w:fldCharType="end"/></w:r><w:bookmarkEnd w:id="0"/><w:r><w:t>,</w:t></w:r></w:p>
<w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/></w:tblPr><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>
<w:tr><w:tc><w:p><w:r><w:t>Składka</w:t></w:r></w:p></w:tc><w:tc><w:p><w:fldSimple w:instr=" MERGEFIELD  przypis "><w:r><w:t>«przypis»</w:t></w:r></w:fldSimple></w:p></w:tc></w:tr>
</w:tbl>
<w:p><w:r><w:t xml:space="preserve">Kolor: </w:t></w:r><w:fldSimple w:instr=" MERGEFIELD Kolor "><w:r><w:t>«Kolor»</w:t></w:r></w:fldSimple></w:p>
<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>
</w:body></w:document>)";
}

// Writes the little a .docx needs here: content types, the package relationship and the body.
// There is no settings part, so a mail merge connection read back from this file later must have
// been put there by mailMerge.
void writeMainDocument(const QString& path) {
    office::ZipPackage p;
    p.add(
        QStringLiteral("[Content_Types].xml"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)");
    p.add(
        QStringLiteral("_rels/.rels"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)");
    p.add(QStringLiteral("word/document.xml"), mainDocumentXml());
    p.save(path);
}

struct Merge : ::testing::Test {
    testing_user_folders::UserFolders user;
    QTemporaryDir dir;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    ui::RecordingOpener opener;
    // The table has its own column names, przyp and sdata, while the letters know the same columns
    // as Przypis and Datapolisy from names. Position ties them together, so result, names and
    // columns must list the columns in one order.
    table::WorkTable result{QStringLiteral("wynik"),
                            {Column::character(QStringLiteral("nazwisko"), 20),
                             Column::numeric(QStringLiteral("przyp"), 12, 2),
                             Column::date(QStringLiteral("sdata"))}};
    const QStringList names = {QStringLiteral("Nazwisko"), QStringLiteral("Przypis"),
                               QStringLiteral("Datapolisy")};
    listings::ListingColumns columns{
        {QStringLiteral("Nazwisko"), QStringLiteral("Przypis"), QStringLiteral("Data polisy")},
        QStringLiteral("CND")};

    void SetUp() override {
        // QTemporaryDir deletes the folder when the fixture goes; setting this variable keeps it,
        // so that the main documents written there can be opened by hand after a run.
        if (qEnvironmentVariableIsSet("KEEP_MERGE_FILES"))
            dir.setAutoRemove(false);
        program.mypath = dir.path() + QLatin1Char('/');
        program.xdane = dir.filePath(QStringLiteral("dane"));
        QDir().mkpath(program.xdane);
        result.appendRow({Value::text(QStringLiteral("Kowalski")), Value::number(1200.5),
                          Value::date(QDate(2024, 3, 1))});
        // The row of edge cases: a comma inside the name, which CSV has to quote, a zero that must
        // print as 0,00 and not as a blank, and a missing date.
        result.appendRow(
            {Value::text(QStringLiteral("Nowak, Jan")), Value::number(0), Value::emptyDate()});
        result.appendRow({Value::text(QString::fromUtf8("Zieliński")), Value::number(12.5),
                          Value::date(QDate(2023, 6, 15))});
    }
};

TEST_F(Merge, ThreeRowsIntoAnExistingDocumentGiveThreeLettersWithTheValuesInPlace) {
    const QString main = dir.filePath(QStringLiteral("list.docx"));
    writeMainDocument(main);
    program.docwyb = listings::kExistingDocument;
    // The two trailing blanks must be dropped before the file is looked for: further down
    // mainDocument is compared with the path without them.
    program.docnaz = main + QStringLiteral("  ");
    // The empty braces leave the path of the letters to mailMerge, and the last argument is the
    // listing's title, from which the kept file gets its name.
    const auto merged = listings::mailMerge(result, names, columns, program, dialogs, &opener, {},
                                            QStringLiteral("Klienci z Krakowa"));
    ASSERT_TRUE(merged);
    const listings::MergeFiles& files = *merged;
    // The letters are kept for the user, named by the listing; the rows are a working file.
    EXPECT_EQ(QFileInfo(files.letters).absolutePath(), user.kept());
    EXPECT_EQ(titleOfKept(files.letters), QStringLiteral("Klienci z Krakowa - listy"));
    EXPECT_EQ(files.dataSource, user.temp(QStringLiteral("yy.csv")));
    EXPECT_EQ(files.mainDocument, main);
    EXPECT_EQ(opener.opened(), std::vector<QString>{files.letters});

    const QJsonObject letters = readBack("docx", files.letters);
    // Breaks stand between letters and not after the last, so three rows give two.
    EXPECT_EQ(letters[QStringLiteral("pageBreaks")].toInt(), 2);
    QStringList greetings, kolor;
    for (const auto& p : letters[QStringLiteral("paragraphs")].toArray()) {
        const QString text = p.toObject()[QStringLiteral("allText")].toString();
        if (text.startsWith(QStringLiteral("Szanowny")))
            greetings.append(text);
        if (text.startsWith(QStringLiteral("Kolor")))
            kolor.append(text);
    }
    EXPECT_EQ(greetings,
              L({"Szanowny Pan Kowalski,", "Szanowny Pan Nowak, Jan,", "Szanowny Pan Zieliński,"}));
    // The field naming no column is left as it is, and said once.
    EXPECT_EQ(kolor, L({"Kolor: «Kolor»", "Kolor: «Kolor»", "Kolor: «Kolor»"}));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Pola korespondencji, których nie ma w zestawieniu: Kolor. "
                             "Pozostały w listach bez zmian.\t"));
    const QJsonArray tables = letters[QStringLiteral("tables")].toArray();
    ASSERT_EQ(tables.size(), 3);
    QStringList amounts;
    for (const auto& t : tables)
        amounts.append(t.toObject()[QStringLiteral("rows")].toArray()[0].toArray()[1].toString());
    EXPECT_EQ(amounts, L({"1200,50", "0,00", "12,50"}));
    // The merged value keeps the field's formatting.
    const QJsonObject first = letters[QStringLiteral("paragraphs")].toArray()[0].toObject();
    // Three runs remain: the greeting, the merged name and the comma, with bold on the name alone.
    EXPECT_EQ(first[QStringLiteral("bold")].toArray(), (QJsonArray{false, true, false}));
    // Only the unknown field is still a field in the letters.
    for (const auto& f : letters[QStringLiteral("fields")].toArray())
        EXPECT_TRUE(
            f.toObject()[QStringLiteral("instr")].toString().contains(QStringLiteral("Kolor")));

    // The main document keeps its fields and is connected to the rows.
    const QJsonObject mainBack = readBack("docx", main);
    EXPECT_EQ(mainBack[QStringLiteral("fields")].toArray().size(), 4); // two instruction parts
    const QJsonObject source = mainBack[QStringLiteral("mailMerge")].toObject();
    EXPECT_EQ(source[QStringLiteral("mainDocumentType")].toString(), QStringLiteral("formLetters"));
    EXPECT_EQ(source[QStringLiteral("dataType")].toString(), QStringLiteral("textFile"));
    EXPECT_TRUE(source[QStringLiteral("query")].toString().endsWith(QStringLiteral("yy.csv")));
    ASSERT_EQ(source[QStringLiteral("sources")].toArray().size(), 1);
    EXPECT_TRUE(source[QStringLiteral("sources")].toArray()[0].toString().startsWith(
        QStringLiteral("file://")));
    QFile csv(files.dataSource);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file starts with a UTF-8 byte order mark and ends its lines with CRLF. Amounts have a
    // decimal comma, which is also the separator, so they are quoted; the missing date leaves the
    // last cell of the Nowak row empty.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()),
              QString::fromUtf8("\xEF\xBB\xBFNazwisko,Przypis,Datapolisy\r\n"
                                "Kowalski,\"1200,50\",01-03-2024\r\n"
                                "\"Nowak, Jan\",\"0,00\",\r\n"
                                "Zieliński,\"12,50\",15-06-2023\r\n"));
}

// With a new document docnaz stays unset, since mailMerge makes the main document itself: one
// paragraph per column, made of the heading, a colon and the field.
TEST_F(Merge, ANewFormLetterHoldsOneLinePerColumnWithItsField) {
    program.docwyb = listings::kNewDocument;
    const auto merged = listings::mailMerge(result, names, columns, program, dialogs, &opener);
    ASSERT_TRUE(merged);
    const listings::MergeFiles& files = *merged;
    // Both new documents kept, named by the listing ("Zestawienie" when it has no title).
    EXPECT_EQ(QFileInfo(files.mainDocument).absolutePath(), user.kept());
    EXPECT_EQ(titleOfKept(files.mainDocument), QStringLiteral("Zestawienie - list seryjny"));
    EXPECT_EQ(titleOfKept(files.letters), QStringLiteral("Zestawienie - listy"));
    EXPECT_EQ(user.keptFiles().size(), 2);
    EXPECT_TRUE(dialogs.messages().empty());
    const QJsonObject main = readBack("docx", files.mainDocument);
    QStringList fields;
    for (const auto& f : main[QStringLiteral("fields")].toArray())
        fields.append(f.toObject()[QStringLiteral("instr")].toString());
    EXPECT_EQ(fields, L({"MERGEFIELD Nazwisko", "MERGEFIELD Przypis", "MERGEFIELD Datapolisy"}));
    const QJsonObject letters = readBack("docx", files.letters);
    QStringList texts;
    for (const auto& p : letters[QStringLiteral("paragraphs")].toArray())
        texts.append(p.toObject()[QStringLiteral("allText")].toString());
    texts.removeAll(QString());
    EXPECT_EQ(texts.mid(0, 4), L({"Nazwisko: Kowalski", "Przypis: 1200,50",
                                  "Data polisy: 01-03-2024", "Nazwisko: Nowak, Jan"}));
    // Three letters of three lines each. Index 5 is therefore the third line of the second letter,
    // the one whose date is empty.
    EXPECT_EQ(texts.size(), 9);
    EXPECT_EQ(texts[5], QStringLiteral("Data polisy: ")); // an empty date is empty
}

// Both files exist and are chosen as the main document, so the refusal has to come from their kind
// or content. The member says is the part the message must hold: a mention of .docx for the old
// format, the file's own name for the other.
TEST_F(Merge, RefusesAnOldWordFileAndAFileThatIsNoDocument) {
    struct Case {
        const char* file;
        QByteArray bytes;
        const char* says;
    };
    for (const Case& c : {Case{"stary.doc", "\xD0\xCF\x11\xE0", ".docx"},
                          Case{"zly.docx", "to nie jest zip", "zly.docx"}}) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        program.docwyb = listings::kExistingDocument;
        program.docnaz = path;
        // The .doc without LibreOffice on PATH to convert it.
        const QByteArray searched = qgetenv("PATH");
        // The folder bez-libreoffice is not created, so a search along this PATH finds no
        // converter, whatever the machine has installed.
        if (path.endsWith(QLatin1String(".doc")))
            qputenv("PATH", dir.filePath(QStringLiteral("bez-libreoffice")).toLocal8Bit());
        try {
            listings::mailMerge(result, names, columns, program, dialogs, &opener);
            ADD_FAILURE() << "merged";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.says))) << e.message().toStdString();
        }
        qputenv("PATH", searched);
        EXPECT_TRUE(opener.opened().empty());
        EXPECT_FALSE(QFile::exists(user.temp(QStringLiteral("yy.csv"))));
    }
}

// A main document that cannot be read says why in Polish, whatever libzip or Qt said.
TEST_F(Merge, AMainDocumentThatCannotBeReadSaysWhyInPolish) {
    // This ordinary file serves twice: as a path component that is no folder, in
    // plik.txt/list.docx, and later as the content of a .docx that is not a zip.
    const QString file = dir.filePath(QStringLiteral("plik.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("zwykły tekst");
    }
    const QString broken = dir.filePath(QStringLiteral("urwany.docx"));
    {
        office::ZipPackage p;
        // The zip itself is whole, but its XML stops after two opening tags, so the failure comes
        // from parsing and not from unpacking.
        p.add(QStringLiteral("word/document.xml"), "<?xml version=\"1.0\"?><w:document><w:body>");
        p.save(broken);
    }
    const struct {
        QString main;
        const char* says;
    } cases[] = {
        {dir.filePath(QStringLiteral("brak.docx")), ": nie ma takiego pliku ani folderu."},
        {file + QStringLiteral("/list.docx"), ": część ścieżki nie jest folderem."},
        {broken, ": treść urywa się przed końcem."},
    };
    program.docwyb = listings::kExistingDocument;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.main.toStdString());
        program.docnaz = c.main;
        try {
            listings::mailMerge(result, names, columns, program, dialogs, &opener);
            ADD_FAILURE() << "merged";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(c.main)))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says)))
                << e.message().toStdString();
        }
    }
    // Not a zip at all.
    const QString text = dir.filePath(QStringLiteral("tekst.docx"));
    // The copy gives plain text the right extension, so the refusal must rest on the content and
    // not on the name.
    ASSERT_TRUE(QFile::copy(file, text));
    program.docnaz = text;
    try {
        listings::mailMerge(result, names, columns, program, dialogs, &opener);
        ADD_FAILURE() << "merged";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("to nie jest dokument .docx")))
            << e.message().toStdString();
    }
}

// The letters never replace the user's letter nor the rows it is connected to: not by the
// same name, not by another name for the same file; nothing is written then.
TEST_F(Merge, LettersThatWouldReplaceTheMainDocumentOrItsRowsAreRefused) {
    const QString main = dir.filePath(QStringLiteral("glowny.docx"));
    writeMainDocument(main);
    QFile original(main);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The bytes before any merge. A merge that goes through adds a data connection to the main
    // document, so comparing them later shows that the refusal came before that step.
    const QByteArray letter = original.readAll();
    original.close();
    const QString hardLink = dir.filePath(QStringLiteral("listy.docx"));
    // Makes a second directory entry for the same file. The two paths differ even after
    // normalising, so comparing names is not enough to recognise it.
    ASSERT_EQ(::link(QFile::encodeName(main).constData(), QFile::encodeName(hardLink).constData()),
              0);
    // The second path becomes the first once cleanPath drops "/./", and the message is expected to
    // show that shorter form. The last one names a file that does not exist yet, so it has to be
    // recognised by its path alone.
    const struct {
        const char* what;
        QString letters;
        const char* says;
    } cases[] = {
        {"the same name", main, "to jest dokument główny korespondencji"},
        {"the same name spelt another way", dir.path() + QStringLiteral("/./glowny.docx"),
         "to jest dokument główny korespondencji"},
        {"a hard link to it", hardLink, "to jest dokument główny korespondencji"},
        {"its data source", user.temp(QStringLiteral("yy.csv")),
         "to jest plik danych korespondencji"},
    };
    program.docwyb = listings::kExistingDocument;
    program.docnaz = main;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            listings::mailMerge(result, names, columns, program, dialogs, &opener, c.letters);
            ADD_FAILURE() << "merged";
        } catch (const UserError& e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("Nie można zapisać pliku ") +
                                       QDir::toNativeSeparators(QDir::cleanPath(c.letters))))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says)))
                << e.message().toStdString();
        }
        QFile f(main);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), letter);
        EXPECT_TRUE(opener.opened().empty());
        // This also covers the case that asked for this very path: neither rows nor letters were
        // written there.
        EXPECT_FALSE(QFile::exists(user.temp(QStringLiteral("yy.csv"))));
    }
}

} // namespace
