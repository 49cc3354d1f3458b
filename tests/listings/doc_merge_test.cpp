// An old Word letter (.doc) is merged through its conversion by LibreOffice where LibreOffice is
// installed, the .doc itself never written; without LibreOffice it is refused as before.
#include "agency_fixture.h"
#include "city_templates.h"
#include "listings/mail_merge.h"
#include "platform/core/word_conversion.h"
#include "platform/office/docx_writer.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/folder_contents.h"
#include "support/qt_printers.h"
#include "support/read_back.h"
#include "support/user_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using table::Column;
using table::Value;

// An unreadable file gives an empty array, while even a file of no bytes has a 32-byte digest. A
// .doc that disappears after its first sum was taken therefore fails the later comparison too.
QByteArray sha(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// A letter in the old Word format, made as a user of LibreOffice would: a .docx with one
// paragraph per field saved as .doc by soffice. Empty when soffice could not make it.
QString oldWordLetter(const QString& soffice, const QString& folder, const QStringList& fields) {
    // Holds the .docx and the soffice profile, and is deleted with both when the function returns.
    // The .doc goes to the caller's folder and outlives it.
    QTemporaryDir work;
    const QString docx = work.filePath(QStringLiteral("list.docx"));
    office::DocxDocument letter;
    // The field's name stands before the field as plain text, so a merged paragraph says which
    // field gave its value: "Przypis=" and a field holding 1200,50 read back as "Przypis=1200,50".
    for (const QString& f : fields)
        letter.addParagraph().text(f + QLatin1Char('=')).field(f);
    letter.save(docx);
    QProcess p;
    // A profile of its own keeps this soffice apart from one already running on the user's
    // profile, which could otherwise take over the request or hold the lock. The option wants a
    // file URL, hence fromLocalFile.
    p.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                          QUrl::fromLocalFile(work.filePath(QStringLiteral("profil"))).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                      QStringLiteral("doc"), QStringLiteral("--outdir"), folder, docx});
    // The wait ends after three minutes. It is also false when soffice could not be started, so
    // the exit code is looked at only once the process has ended.
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return {};
    // soffice names its output after the input, list.docx giving list.doc. The file is looked for
    // because an exit code of 0 does not prove that one was written.
    const QString doc = QDir(folder).filePath(QStringLiteral("list.doc"));
    return QFile::exists(doc) ? doc : QString();
}

// The texts of the letters' paragraphs, empty ones left out.
QStringList letterTexts(const QString& path) {
    // The texts keep the order of the document, letter after letter, so a caller can compare the
    // whole list or take the first letter's share from its front.
    QStringList texts;
    for (const auto& p :
         testing_read_back::readBack("docx", path)[QStringLiteral("paragraphs")].toArray()) {
        const QString text = p.toObject()[QStringLiteral("allText")].toString();
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

// One result of two clients with its headings, and a program whose folders lie in a temporary
// directory. gtest builds a new fixture for each test, so neither rows nor dialog messages carry
// over.
struct DocMerge : ::testing::Test {
    testing_user_folders::UserFolders user;
    QTemporaryDir dir;
    data::Program program;
    ui::ScriptedDialogs dialogs;
    table::WorkTable result{QStringLiteral("wynik"),
                            {Column::character(QStringLiteral("nazwisko"), 20),
                             Column::numeric(QStringLiteral("przyp"), 12, 2)}};
    // The result's first column can be asked for in two ways: by the name here, "Nazwiskokl", or
    // by its heading "Nazwisko klienta" written together. The letter below uses both and expects
    // the same surname from them.
    const QStringList names = {QStringLiteral("Nazwiskokl"), QStringLiteral("Przypis")};
    const listings::ListingColumns columns{L({"Nazwisko klienta", "Przypis"}),
                                           QStringLiteral("CN")};

    void SetUp() override {
        // mypath ends in a slash because file names are appended to it directly; xdane has none
        // and is joined through QDir.
        program.mypath = dir.filePath(QStringLiteral("program")) + QLatin1Char('/');
        program.xdane = dir.filePath(QStringLiteral("dane"));
        QDir().mkpath(program.mypath);
        QDir().mkpath(program.xdane);
        // The amounts show the number format in the letters: 1200.5 becomes "1200,50", and a zero
        // is printed as "0,00" instead of being left blank.
        result.appendRow({Value::text(QStringLiteral("Wiśniewska")), Value::number(1200.5)});
        result.appendRow({Value::text(QStringLiteral("Nowak")), Value::number(0)});
    }
};

// Runs the merge in this process and checks the returned paths, the letters' texts, the converted
// document and the one message, with the .doc compared by its SHA-256 before and after.
TEST_F(DocMerge, AnOldLetterIsConvertedBesideItMergedAndLeftAsItWas) {
    const QString soffice = core::findSoffice();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: an old .doc cannot be converted";
    // The letter gets a folder to itself, so that the listing of that folder at the end of each
    // round shows whatever the merge left beside it.
    const QString letters = dir.filePath(QStringLiteral("listy"));
    QDir().mkpath(letters);
    const QString doc =
        oldWordLetter(soffice, letters, L({"Nazwiskokl", "NazwiskoKlienta", "Przypis"}));
    ASSERT_FALSE(doc.isEmpty()) << "soffice made no .doc";
    const QByteArray before = sha(doc);
    program.docwyb = listings::kExistingDocument;
    program.docnaz = doc;
    const QString converted = QDir(letters).filePath(QStringLiteral("list_konwersja.docx"));

    // Twice: the second merge converts the .doc again over the first conversion.
    for (int merge = 1; merge <= 2; ++merge) {
        SCOPED_TRACE(merge);
        // Messages pile up in the dialogs object; without this the second round would find two
        // where one is expected.
        dialogs.clear();
        const auto merged = listings::mailMerge(result, names, columns, program, dialogs, nullptr);
        ASSERT_TRUE(merged);
        const listings::MergeFiles& files = *merged;
        EXPECT_EQ(files.original, doc);
        EXPECT_EQ(files.mainDocument, converted);
        // The letters are kept for the user, the rows a working file.
        EXPECT_EQ(QFileInfo(files.letters).absolutePath(), user.kept());
        EXPECT_EQ(testing_user_folders::titleOfKept(files.letters, QStringLiteral("docx")),
                  QStringLiteral("Zestawienie - listy"));
        EXPECT_EQ(files.dataSource, user.temp(QStringLiteral("yy.csv")));
        // Two rows times three fields give six texts, the whole letter for Wiśniewska before the
        // one for Nowak.
        EXPECT_EQ(letterTexts(files.letters),
                  L({"Nazwiskokl=Wiśniewska", "NazwiskoKlienta=Wiśniewska", "Przypis=1200,50",
                     "Nazwiskokl=Nowak", "NazwiskoKlienta=Nowak", "Przypis=0,00"}));
        // The converted letter keeps its fields, connected to the rows.
        const QJsonObject main = testing_read_back::readBack("docx", converted);
        EXPECT_TRUE(main[QStringLiteral("mailMerge")]
                        .toObject()[QStringLiteral("query")]
                        .toString()
                        .endsWith(QStringLiteral("yy.csv")));
        // An ASSERT, since the next check reads element 0 and would run past an empty list.
        ASSERT_EQ(dialogs.messages().size(), 1u);
        // The tab at the end belongs to the message and is compared with it.
        EXPECT_EQ(
            dialogs.messages()[0].text,
            QStringLiteral("Dokument %1 w starym formacie programu Word (.doc) przekształcono "
                           "w programie LibreOffice na dokument %2 i w nim przygotowano "
                           "korespondencję. Plik .doc pozostał bez zmian; dokument .docx "
                           "powstaje od nowa przy każdej korespondencji z pliku .doc.\t")
                .arg(doc, converted));
        EXPECT_EQ(sha(doc), before) << "the .doc was written";
        // entryList sorts by name, so the order is fixed. One conversion after two merges shows
        // that the second replaced the first and did not take another name.
        EXPECT_EQ(QDir(letters).entryList(QDir::Files), L({"list.doc", "list_konwersja.docx"}));
    }
}

// ridarud-cli: beside the .doc where its folder can be written, else beside the letters (here
// in the program folder); refused where no soffice is on PATH. As root the tool runs as the user
// nobody, for whom the .doc's folder is read-only.
TEST(DocMergeCli, TheConvertedLetterGoesBesideTheDocOrIntoTheProgramFolder) {
    const QString soffice = core::findSoffice();
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: an old .doc cannot be converted";
    fixture::Agency agency;
    fixture::standardAgency(agency);
    ASSERT_TRUE(fixture::saveCityTemplates(
        agency, {{QStringLiteral("Krakowianie"), QStringLiteral("Kraków")}}));
    // The rows go to a folder apart from the letter's, so that the contents of the letter's folder
    // can be compared before and after a run.
    QTemporaryDir letters, rows;
    const QString doc =
        oldWordLetter(soffice, letters.path(), L({"Nazwiskoklienta", "Miasto", "Przypis"}));
    ASSERT_FALSE(doc.isEmpty()) << "soffice made no .doc";
    const QByteArray before = sha(doc);
    // As octal modes these are 0777 and 0555. The execute bits stay in both because on a folder
    // they allow entering it: the read-only case must still let the tool open the .doc.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                          QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    struct Case {
        const char* what;
        bool writable; // the .doc's folder
        bool soffice;  // on PATH
        QString converted;
    };
    const std::vector<Case> cases = {
        {"beside the .doc", true, true, QDir(letters.path()).filePath("list_konwersja.docx")},
        {"the .doc's folder read-only", false, true, agency.program.mypath + "list_konwersja.docx"},
        {"without LibreOffice", true, false, {}},
    };
    // For nobody: the agency's folders open, the program and data folders writable.
    const QString root = QDir(agency.program.xdane + "/..").absolutePath();
    for (const QString& folder :
         {root, QString(agency.program.mypath), agency.program.xdane, rows.path()})
        ASSERT_TRUE(QFile::setPermissions(folder, everyone));
    // Opening a folder does not open the files in it, so the tables get their permissions one by
    // one. entryList gives bare names, which need the folder put back in front.
    for (const QString& table : QDir(agency.program.mypath).entryList(QDir::Files))
        QFile::setPermissions(agency.program.mypath + table, everyone);
    for (const QString& table : QDir(agency.program.xdane).entryList(QDir::Files))
        QFile::setPermissions(QDir(agency.program.xdane).filePath(table), everyone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, as the read-only case would otherwise spoil the next one. The
        // last case has a writable folder, so the missing soffice is the sole reason left for its
        // refusal.
        ASSERT_TRUE(QFile::setPermissions(letters.path(), c.writable ? everyone : readOnly));
        // Taken per case, because the first one leaves list_konwersja.docx here. The later cases
        // must add nothing to that and change nothing in it.
        const auto docFolderBefore = folder_contents::contents(letters.path());
        const QString lettersFile = agency.program.mypath + QStringLiteral("listy.docx");
        // A letters file from the case before would let the check for its existence pass without a
        // merge.
        QFile::remove(lettersFile);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TEMP"), rows.path()); // the merge's rows, for nobody too
        // The folder "pusty" is never made, so a search along this PATH finds no program.
        if (!c.soffice)
            env.insert(QStringLiteral("PATH"), letters.filePath(QStringLiteral("pusty")));
        p.setProcessEnvironment(env);
        const QString cli = qEnvironmentVariable("TALVEN_BIN") + QStringLiteral("/ridarud-cli");
        const QStringList args = {QStringLiteral("--program"),  agency.program.mypath,
                                  QStringLiteral("--szablon"),  QStringLiteral("Krakowianie"),
                                  QStringLiteral("--wyjscie"),  QStringLiteral("korespondencja"),
                                  QStringLiteral("--dokument"), doc,
                                  QStringLiteral("--plik"),     lettersFile};
        // Root may write in a read-only folder, which would empty the second case of its meaning,
        // so the tool runs as user and group 65534 without further groups. findExecutable searches
        // this test's own PATH and gives a full path, so setpriv starts even where the tool's PATH
        // leads nowhere. It then becomes the tool, whose exit code and errors are the ones read
        // below.
        if (::geteuid() == 0)
            p.start(QStandardPaths::findExecutable(QStringLiteral("setpriv")),
                    QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups"), cli} +
                        args);
        else
            p.start(cli, args);
        ASSERT_TRUE(p.waitForFinished(240000));
        // Reading takes the output out of the process, so it is kept for the several checks that
        // follow.
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(sha(doc), before) << "the .doc was written";
        if (!c.soffice) {
            EXPECT_NE(p.exitCode(), 0);
            EXPECT_TRUE(err.contains(QStringLiteral("jest zapisany w starym formacie programu Word "
                                                    "(.doc). Zapisz go w programie Word jako "
                                                    "dokument .docx")))
                << err.toStdString();
            EXPECT_EQ(folder_contents::contents(letters.path()), docFolderBefore);
            continue;
        }
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("na dokument %1 i w nim").arg(c.converted)))
            << err.toStdString();
        EXPECT_TRUE(QFile::exists(c.converted));
        ASSERT_TRUE(QFile::exists(lettersFile));
        // The first three texts are the first client's letter; how many clients the template picks
        // does not matter here.
        EXPECT_EQ(letterTexts(lettersFile).mid(0, 3),
                  L({"Nazwiskoklienta=Kowalski", "Miasto=Kraków", "Przypis=1200,50"}));
        if (!c.writable) {
            EXPECT_EQ(folder_contents::contents(letters.path()), docFolderBefore);
        }
    }
    // Deleting the files in a folder needs write permission on it, so the temporary directory can
    // clean up whichever case ran last.
    QFile::setPermissions(letters.path(), everyone);
}

} // namespace
