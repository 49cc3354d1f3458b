/*
 * Merges small Word main documents with rows of values and checks the parts that come out, mostly
 * byte for byte. A test writes a main document with writeMainDocument, opens it as a
 * MergeDocument, wraps its rows with rowsOf, calls saveLetters and reads the result back with
 * part. The expected letters come from mergedLetter, joined by kPageBreak. Smaller tests take
 * single steps: the name in a field's instruction, a value turned into run content, the rows
 * written as CSV. Long merges check the letters' order, the progress counts and a cancelled job.
 */
#include "platform/core/job.h"
#include "platform/core/safe_file.h"
#include "platform/office/docx_merge.h"
#include "platform/office/merge_pattern.h"
#include "platform/office/xml_tree.h"
#include "platform/office/zip_reader.h"
#include "platform/office/zip_writer.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using office::MergeRows;

TEST(MergeFieldName, IsTheWordAfterMergefieldOrTheQuotedNameWhateverTheSwitches) {
    struct Case {
        const char* what;
        QString instruction;
        QString name;
    };
    // Tabs, line ends and other ASCII blanks part the keyword from the name. A no-break space
    // doesn't, though it is trimmed from the front of a name, so a blank must come before it for
    // Kod to be found. A quoted name runs to its closing quote or, where there is none, to the
    // end. An empty one gives no name, and the word after it, here Reszta, isn't taken instead.
    const std::vector<Case> cases = {
        {"plain", QStringLiteral(" MERGEFIELD Nazwisko "), QStringLiteral("Nazwisko")},
        {"with a format switch", QStringLiteral(" MERGEFIELD  Przypis \\* MERGEFORMAT "),
         QStringLiteral("Przypis")},
        {"the keyword in any case", QStringLiteral("mergefield miasto"), QStringLiteral("miasto")},
        {"a switch with a quoted text", QStringLiteral("MERGEFIELD Imie \\b \"Pan \" \\f \",\""),
         QStringLiteral("Imie")},
        {"a quoted name with blanks", QStringLiteral(" MERGEFIELD \"Nazwisko klienta\" \\* Upper"),
         QStringLiteral("Nazwisko klienta")},
        {"a quote never closed", QStringLiteral("MERGEFIELD \"Nazwisko klienta"),
         QStringLiteral("Nazwisko klienta")},
        {"an empty quoted name", QStringLiteral("MERGEFIELD \"\" Reszta"), QString()},
        {"Polish letters", QString::fromUtf8("MERGEFIELD Miejscowość"),
         QString::fromUtf8("Miejscowość")},
        {"tabs, line ends and form feeds part the words",
         QStringLiteral("\tMERGEFIELD\tKod\npocztowy"), QStringLiteral("Kod")},
        {"a vertical tab parts them too", QStringLiteral("MERGEFIELD\x0BKod\x0Cx"),
         QStringLiteral("Kod")},
        {"a no-break space belongs to the name",
         QString::fromUtf8("MERGEFIELD Kod\u00A0pocztowy \\* MERGEFORMAT"),
         QString::fromUtf8("Kod\u00A0pocztowy")},
        {"a no-break space after the keyword is trimmed from the name",
         QString::fromUtf8("MERGEFIELD \u00A0Kod"), QStringLiteral("Kod")},
        {"a no-break space never parts the keyword", QString::fromUtf8("MERGEFIELD\u00A0Kod"),
         QString()},
        {"the keyword alone", QStringLiteral(" MERGEFIELD "), QString()},
        {"the keyword with nothing after but blanks", QStringLiteral("MERGEFIELD \t "), QString()},
        {"another field", QStringLiteral(" PAGE \\* MERGEFORMAT "), QString()},
        {"a longer keyword", QStringLiteral("MERGEFIELDS Nazwisko"), QString()},
        {"a keyword glued to the name", QStringLiteral("MERGEFIELDNazwisko x"), QString()},
        {"nothing", QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(office::mergeFieldName(c.instruction).toStdString(), c.name.toStdString());
    }
}

// What the element tree writes for a run holding the value: the letters were once made so,
// and their bytes must not change.
QByteArray treeRun(const QString& value) {
    using office::XmlNode;
    XmlNode run = XmlNode::element(QStringLiteral("w:r"));
    // Text gathers in pending until a tab, a line feed or the end of the value turns it into one
    // w:t, so "1\t2" gives w:t, w:tab, w:t.
    QString pending;
    auto flush = [&] {
        // Without this a value such as "\t\n\t" would get empty w:t elements between its tabs and
        // breaks.
        if (pending.isEmpty())
            return;
        XmlNode t = XmlNode::element(QStringLiteral("w:t"));
        t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t.children.push_back(XmlNode::textNode(pending));
        run.children.push_back(std::move(t));
        pending.clear();
    };
    for (QChar c : value) {
        if (c == u'\t' || c == u'\n') {
            flush();
            run.children.push_back(
                XmlNode::element(c == u'\t' ? QStringLiteral("w:tab") : QStringLiteral("w:br")));
        } else if (c != u'\r') {
            // A carriage return is dropped without a flush, so "a\rb" stays one w:t holding ab and
            // "\r\n" gives a single break.
            pending += c;
        }
    }
    // Text after the last tab or break is still pending here and would be lost.
    flush();
    // The part's bytes without the declaration before and the line end after.
    const QByteArray declaration = office::writeXml(XmlNode::element(QStringLiteral("x")))
                                       .chopped(static_cast<qsizetype>(qstrlen("<x/>\n")));
    // writeXml puts the declaration first and a line end last. Writing an empty x element and
    // cutting its 5 bytes, line end included, leaves the declaration, whose length is then skipped
    // in the run's own output.
    return office::writeXml(run).mid(declaration.size()).chopped(1);
}

// appendRunContent writes what goes inside the run, not the run itself. With nothing inside, as
// for "\r", the tree writes a self-closing element, so the same is given here.
QByteArray directRun(const QString& value) {
    QByteArray content;
    office::appendRunContent(content, value);
    return content.isEmpty() ? QByteArray("<w:r/>") : "<w:r>" + content + "</w:r>";
}

TEST(MergeValueXml, IsWhatTheElementTreeWritesForEveryCharacter) {
    // Each UTF-16 unit but the surrogates alone and amid text, then values of many kinds.
    for (char32_t u = 0; u < 0x10000; ++u) {
        // D800 to DFFF are halves of pairs and no characters alone; a test of their own takes
        // them. That leaves 63488 units, each tried in two values.
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const QChar c{static_cast<char16_t>(u)};
        // Between a and b the unit also has to end and restart the w:t in the right places, which
        // it can't show alone.
        for (const QString& value : {QString(c), QStringLiteral("a") + c + QStringLiteral("b")})
            ASSERT_EQ(directRun(value), treeRun(value))
                << "U+" << std::hex << static_cast<unsigned>(u);
    }
    const QString values[] = {
        QString(),
        QStringLiteral("Kowalski & <Syn> \"Spółka\" 'x' ]]>"),
        QStringLiteral("1\t200,50\nzł"),
        QStringLiteral("\t\n\t"),
        QStringLiteral("\r"),
        QStringLiteral("a\rb"),
        QStringLiteral("a\r\nb\r"),
        QStringLiteral("\x01"),
        QStringLiteral("\x01\tb\x1F"),
        QStringLiteral("&amp;"),
        QString::fromUtf8("Zażółć gęślą jaźń «pole» \u20AC \uFFFD"),
        QString::fromUcs4(U"\U0001F600 \U00010000\U0010FFFD"),
        QStringLiteral("    leading and trailing blanks    "),
    };
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_EQ(directRun(value), treeRun(value));
    }
}

// A lone surrogate is no character: it is left out and the rest of the text written, where
// the writer of the tree stopped writing anything sound from there to the document's end.
TEST(MergeValueXml, ALoneSurrogateIsLeftOut) {
    // A high half before a letter, a low half with no high one before it, and a high half at the
    // very end, where there is no next unit to look at. The text around the gap must stay in one
    // w:t.
    for (const QString& value :
         {QStringLiteral("a") + QChar(char16_t(0xD800)) + QStringLiteral("b"),
          QStringLiteral("a") + QChar(char16_t(0xDC00)) + QStringLiteral("b"),
          QStringLiteral("ab") + QChar(char16_t(0xDBFF))}) {
        QByteArray out;
        office::appendRunContent(out, value);
        EXPECT_EQ(out, R"(<w:t xml:space="preserve">ab</w:t>)");
    }
}

const char* const kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kDrawingNs =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";

QByteArray declaration() {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
}

// A letter as Word writes one: a greeting whose field has its instruction split over two runs
// and its result in bold, with a bookmark around it; a simple field of a quoted name with a
// picture switch and a run without properties; a field naming no column; a picture.
QByteArray letterBody() {
    // Neither w:instrText names the field by itself: the two must be joined before the keyword can
    // be seen. The quotes of the quoted name are entities in the attribute and have to be turned
    // back before the name is read.
    return QByteArray(
        R"(<w:p><w:bookmarkStart w:id="0" w:name="_GoBack"/><w:r><w:t xml:space="preserve">Pan </w:t></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> MERGE</w:instrText></w:r>)"
        R"(<w:r><w:instrText xml:space="preserve">FIELD  Nazwisko \* MERGEFORMAT </w:instrText></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>«Nazwisko»</w:t></w:r>)"
        R"(<w:r><w:fldChar w:fldCharType="end"/></w:r><w:bookmarkEnd w:id="0"/></w:p>)"
        R"(<w:p><w:fldSimple w:instr=" MERGEFIELD &quot;Kwota do zapłaty&quot; \# 0,00 "><w:r><w:t>«Kwota»</w:t></w:r></w:fldSimple>)"
        R"(<w:fldSimple w:instr=" MERGEFIELD Kolor "><w:r><w:t>«Kolor»</w:t></w:r></w:fldSimple></w:p>)"
        R"(<w:p><w:r><w:drawing><wp:inline><wp:docPr id="7" name="Logo"/></wp:inline></w:drawing></w:r></w:p>)");
}

const QByteArray kSection = R"(<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>)";

// Makes both the main document and the expected result, so it follows the form of the merged part:
// a body without content is one self-closing element, and a line feed ends the part.
QByteArray documentXml(const QByteArray& body) {
    return declaration() + "<w:document xmlns:w=\"" + kWordNs + "\" xmlns:wp=\"" + kDrawingNs +
           "\">" + (body.isEmpty() ? QByteArray("<w:body/>") : "<w:body>" + body + "</w:body>") +
           "</w:document>\n";
}

// The settings hold the mark of a merge's main document beside a zoom that has nothing to do with
// it. The letters must lose the first and keep the second.
void writeMainDocument(const QString& path, const QByteArray& body) {
    office::ZipPackage p;
    p.add(
        QStringLiteral("[Content_Types].xml"),
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)");
    p.add(QStringLiteral("word/document.xml"), documentXml(body));
    p.add(
        QStringLiteral("word/settings.xml"),
        declaration() + "<w:settings xmlns:w=\"" + kWordNs +
            R"("><w:zoom w:percent="100"/><w:mailMerge><w:mainDocumentType w:val="formLetters"/></w:mailMerge></w:settings>)");
    p.save(path);
}

// The result refers to the caller's vector, which must outlive it; given a temporary, it would
// dangle once the statement ends. assign replaces what values held, so nothing of a longer row
// before it stays. The function just reads rows and changes nothing in them.
MergeRows rowsOf(const std::vector<QStringList>& rows) {
    return {rows.size(), [&rows](std::size_t r, std::vector<QString>& values) {
                values.assign(rows[r].begin(), rows[r].end());
            }};
}

// Gives the first part of that name. When there is none the test is marked failed and goes on with
// empty bytes.
QByteArray part(const QString& path, const QString& name) {
    for (const auto& [n, bytes] : office::readZip(path))
        if (n == name)
            return bytes;
    ADD_FAILURE() << "no part " << name.toStdString();
    return {};
}

// A paragraph of its own. It stands between letters, so n letters have n - 1 of them and none
// follows the last.
const QByteArray kPageBreak = R"(<w:p><w:r><w:br w:type="page"/></w:r></w:p>)";

// One letter of letterBody() as merged: the name's run content, the amount's whole run, the
// picture's number; the bookmark kept where the letter is the only one.
QByteArray mergedLetter(const QByteArray& name, const QByteArray& amount, int drawing,
                        bool bookmarks) {
    // The greeting field's begin, instruction, separate and end runs are gone; its result run
    // stays, bold, with the value in place of the old text. The amount's simple field goes with
    // its wrapper, so amount is a whole run. Kolor has no column, and its field stays as it was,
    // old text included.
    return QByteArray("<w:p>") +
           (bookmarks ? R"(<w:bookmarkStart w:id="0" w:name="_GoBack"/>)" : "") +
           R"(<w:r><w:t xml:space="preserve">Pan </w:t></w:r><w:r><w:rPr><w:b/></w:rPr>)" + name +
           "</w:r>" + (bookmarks ? R"(<w:bookmarkEnd w:id="0"/>)" : "") + "</w:p><w:p>" + amount +
           R"(<w:fldSimple w:instr=" MERGEFIELD Kolor "><w:r><w:t>«Kolor»</w:t></w:r></w:fldSimple></w:p>)"
           R"(<w:p><w:r><w:drawing><wp:inline><wp:docPr id=")" +
           QByteArray::number(drawing) + R"(" name="Logo"/></wp:inline></w:drawing></w:r></w:p>)";
}

// The columns differ from the fields in letter case, NAZWISKO against Nazwisko, so the merge has
// to match them whatever the case. main and letters are built from dir, which must therefore be
// declared before them.
struct Letters : ::testing::Test {
    QTemporaryDir dir;
    const QStringList columns = {QStringLiteral("NAZWISKO"), QString::fromUtf8("kwota do zapłaty")};
    QString main = dir.filePath(QStringLiteral("list.docx"));
    QString letters = dir.filePath(QStringLiteral("listy.docx"));
};

TEST_F(Letters, EachRowFillsTheFieldsItNamesWithItsValuesEscapedInTheFieldsFormatting) {
    writeMainDocument(main, letterBody() + kSection);
    // The double quotes become entities in the text too, while the apostrophes stay as they are.
    const QByteArray first =
        R"(<w:t xml:space="preserve">Kowalski &amp; &lt;Syn&gt; &quot;Spółka&quot; 'x'</w:t>)";
    // The tab and the line feed of "1\t200,50\nzł" split the value into three w:t elements.
    const QByteArray firstAmount =
        R"(<w:r><w:t xml:space="preserve">1</w:t><w:tab/><w:t xml:space="preserve">200,50</w:t><w:br/><w:t xml:space="preserve">zł</w:t></w:r>)";
    struct Case {
        const char* what;
        std::vector<QStringList> rows;
        QByteArray body;
    };
    // The third row has one value for two columns, and the amount it lacks counts as empty: its
    // run is there with nothing in it. An empty name likewise leaves its run with the bold alone.
    // The pictures get 1, 2 and 3, whatever the 7 in the main document. With several letters the
    // bookmarks go, as each copy would repeat the same id and name.
    const std::vector<Case> cases = {
        {"no letter: the section alone", {}, kSection},
        {"one letter keeps its bookmarks",
         {{QStringLiteral("Kowalski & <Syn> \"Spółka\" 'x'"), QStringLiteral("1\t200,50\nzł")}},
         mergedLetter(first, firstAmount, 1, true) + kSection},
        {"three letters: page breaks between, pictures numbered on, no bookmarks",
         {{QStringLiteral("Kowalski & <Syn> \"Spółka\" 'x'"), QStringLiteral("1\t200,50\nzł")},
          {QString(), QString()},
          {QStringLiteral("No\r\nwak")}},
         mergedLetter(first, firstAmount, 1, false) + kPageBreak +
             mergedLetter({}, "<w:r/>", 2, false) + kPageBreak +
             mergedLetter(
                 R"(<w:t xml:space="preserve">No</w:t><w:br/><w:t xml:space="preserve">wak</w:t>)",
                 "<w:r/>", 3, false) +
             kSection},
    };
    // One opened document serves all the saves below, so what is changed for one case's letters
    // must not show in the next.
    const office::MergeDocument document = office::MergeDocument::open(main);
    // The names come in document order and in the fields' own spelling, with Kolor among them
    // though no column fills it.
    EXPECT_EQ(document.fieldNames(),
              (QStringList{QStringLiteral("Nazwisko"), QString::fromUtf8("Kwota do zapłaty"),
                           QStringLiteral("Kolor")}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        document.saveLetters(columns, rowsOf(c.rows), letters);
        // Comparing the whole part also shows that the section comes out once, after the last
        // letter, and not with each.
        EXPECT_EQ(part(letters, QStringLiteral("word/document.xml")), documentXml(c.body));
        // No longer a main document of a merge.
        EXPECT_EQ(part(letters, QStringLiteral("word/settings.xml")),
                  declaration() + "<w:settings xmlns:w=\"" + kWordNs +
                      R"("><w:zoom w:percent="100"/></w:settings>)" + "\n");
    }
}

TEST_F(Letters, ABodyWithoutContentGivesPageBreaksOnly) {
    struct Case {
        const char* what;
        QByteArray mainBody;
        std::size_t letters;
        QByteArray body;
    };
    // Breaks are counted between letters, so none and one both give no break, and three give two.
    // With a section, two letters make one break, and the section follows it once.
    const std::vector<Case> cases = {
        {"an empty body, no letter", {}, 0, {}},
        {"an empty body, one letter", {}, 1, {}},
        {"an empty body, three letters", {}, 3, kPageBreak + kPageBreak},
        {"a section alone, two letters", kSection, 2, kPageBreak + kSection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeMainDocument(main, c.mainBody);
        const std::vector<QStringList> rows(c.letters, QStringList{QStringLiteral("x")});
        office::MergeDocument::open(main).saveLetters(columns, rowsOf(rows), letters);
        EXPECT_EQ(part(letters, QStringLiteral("word/document.xml")), documentXml(c.body));
    }
}

// Letters are made in pieces on several threads: thousands of them come out in the rows'
// order, each picture numbered after the one before.
TEST_F(Letters, ManyLettersKeepTheRowsOrderAndNumberThePicturesOn) {
    writeMainDocument(main, letterBody() + kSection);
    std::vector<QStringList> rows;
    // The 17 more make the number of letters no multiple of a batch.
    const int count = 5 * static_cast<int>(core::Progress::kBatch) + 17;
    // Name and amount both carry the row's number, so a value taken from another row shows as well
    // as a letter out of place.
    for (int r = 0; r < count; ++r)
        rows.push_back({QStringLiteral("N%1").arg(r), QString::number(r)});
    office::MergeDocument::open(main).saveLetters(columns, rowsOf(rows), letters);
    const QString xml = QString::fromUtf8(part(letters, QStringLiteral("word/document.xml")));
    // Takes three numbers from each letter: the name's, the amount's and the picture's. The lazy
    // gaps stop at the nearest match, which keeps the three within one letter while none lacks a
    // part. The greeting's own w:t is passed over, since no N and digits follow its attribute.
    const QRegularExpression letter(
        QStringLiteral("preserve\">N(\\d+)</w:t>.*?preserve\">(\\d+)</w:t>.*?docPr id=\"(\\d+)\""));
    int seen = 0;
    for (auto m = letter.globalMatch(xml); m.hasNext(); ++seen) {
        const auto found = m.next();
        const QString r = QString::number(seen);
        // Row 0 must read N0, 0 and picture 1; row 1 must read N1, 1 and picture 2.
        ASSERT_EQ(found.captured(1), r);
        ASSERT_EQ(found.captured(2), r);
        ASSERT_EQ(found.captured(3), QString::number(seen + 1));
    }
    // The loop checks just the letters it finds, so missing ones at the end show here.
    EXPECT_EQ(seen, count);
    EXPECT_EQ(xml.count(QString::fromUtf8(kPageBreak)), count - 1);
}

TEST_F(Letters, AreCountedAndStopBetweenLettersLeavingNoFile) {
    writeMainDocument(main, letterBody() + kSection);
    const std::int64_t count = 4 * core::Progress::kBatch + 3;
    std::vector<QStringList> rows(static_cast<std::size_t>(count),
                                  QStringList{QStringLiteral("Nowak"), QStringLiteral("1")});
    const office::MergeDocument document = office::MergeDocument::open(main);
    // merged refers to rows, and the jobs below take document and merged by reference, so all
    // three have to live to the end of the test.
    const MergeRows merged = rowsOf(rows);

    // Counted to the end.
    {
        core::Job job(
            [&](const core::Progress& p) { document.saveLetters(columns, merged, letters, p); });
        std::vector<std::int64_t> done;
        job.setWatcher([&](core::Job&, const core::JobReport& r) {
            // Reports of other stages are passed over: the total checked is the number of letters.
            if (r.stage == office::kLettersStage) {
                EXPECT_EQ(r.total, count);
                done.push_back(r.done);
            }
        });
        job.run();
        ASSERT_EQ(job.outcome(), core::Job::Outcome::Done);
        // Stops here when no report came, as back() below needs at least one.
        ASSERT_FALSE(done.empty());
        // A count may repeat but not go back, and the last one is the full total.
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
        EXPECT_EQ(done.back(), count);
    }

    // Stopped after the first thousand: the letters written before stay as they were.
    QFile old(letters);
    // The file the first job finished serves as the earlier result that a cancelled run must not
    // touch.
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    const QString fresh = dir.filePath(QStringLiteral("nowe.docx"));
    // One target exists already and the other doesn't: the first has to keep its bytes, the second
    // must not appear.
    for (const QString& target : {letters, fresh}) {
        SCOPED_TRACE(target.toStdString());
        core::Job job(
            [&](const core::Progress& p) { document.saveLetters(columns, merged, target, p); });
        std::int64_t lastSeen = 0;
        job.setWatcher([&](core::Job& j, const core::JobReport& r) {
            if (r.stage != office::kLettersStage)
                return;
            lastSeen = r.done;
            // Cancels at the first report of a full batch or more. lastSeen must then be exactly
            // kBatch, so that report comes right at the batch's end and no later count follows the
            // cancel.
            if (r.done >= core::Progress::kBatch)
                j.cancel();
        });
        job.run();
        EXPECT_EQ(job.outcome(), core::Job::Outcome::Cancelled);
        EXPECT_EQ(lastSeen, core::Progress::kBatch);
        EXPECT_FALSE(core::hasTemporaryFile(target));
    }
    EXPECT_FALSE(QFile::exists(fresh));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
}

TEST(MergeCsv, QuotesWhatNeedsItAndKeepsTheRowsInOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("yy.csv"));
    struct Case {
        const char* what;
        QStringList columns;
        std::vector<QStringList> rows;
        QByteArray csv;
    };
    // A UTF-8 byte order mark comes first, and the heading and each row end in CR LF. A comma, a
    // double quote, a CR or an LF gets the value quoted and its quotes doubled, so "Max" sp.
    // becomes """Max"" sp."; a semicolon or an apostrophe doesn't. Two empty values still give
    // their comma. The mark's literal is closed before the A, which the hex escape would otherwise
    // take as one more digit.
    const std::vector<Case> cases = {
        {"no rows: the heading alone",
         {QStringLiteral("Nazwisko"), QStringLiteral("Kwota, zł")},
         {},
         "\xEF\xBB\xBFNazwisko,\"Kwota, zł\"\r\n"},
        {"commas, quotes and line ends quoted, the rest as it is",
         {QStringLiteral("A"), QStringLiteral("B")},
         {{QStringLiteral("Nowak, Jan"), QStringLiteral("\"Max\" sp.")},
          {QStringLiteral("dwie\nlinie"), QStringLiteral("CR\r")},
          {QString::fromUtf8("Zieliński"), QStringLiteral("'pojedynczy' ; średnik")},
          {QString(), QString()}},
         "\xEF\xBB\xBF"
         "A,B\r\n\"Nowak, Jan\",\"\"\"Max\"\" sp.\"\r\n\"dwie\nlinie\",\"CR\r\"\r\n"
         "Zieliński,'pojedynczy' ; średnik\r\n,\r\n"},
        {"a row of no values is an empty line",
         {QStringLiteral("A")},
         {{}},
         "\xEF\xBB\xBF"
         "A\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one path, so a shorter file must replace the longer one before it
        // without leaving any of its end.
        office::writeMergeCsv(path, c.columns, rowsOf(c.rows));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.csv);
    }
    // Rows enough for many pieces made side by side.
    std::vector<QStringList> rows;
    QByteArray expected = "\xEF\xBB\xBFN\r\n";
    // expected grows row by row, so pieces joined in another order, or a heading repeated in one
    // of them, would make the bytes differ.
    for (int r = 0; r < 10000; ++r) {
        rows.push_back({QString::number(r)});
        expected += QByteArray::number(r) + "\r\n";
    }
    office::writeMergeCsv(path, {QStringLiteral("N")}, rowsOf(rows));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
}

} // namespace
