/*
 * Checks that a table reader turns the bytes of a DBF file and its memo file into the right
 * values. Most cases build the raw bytes with the rawdbf helpers, save them in a temporary
 * directory and read them through DbfReader and readAll, so the reader is measured against the
 * format and not against the project's own writer. DbfWriter serves only where a table has to
 * change size under an open reader. Choosing a code page from a setting and finding a file by name
 * are tested here too, since both decide what is read and how.
 */
#include "platform/table/dbf_reader.h"
#include "platform/table/dbf_writer.h"
#include "platform/table/file_lookup.h"
#include "platform/table/selection.h"
#include "platform/table/table_error.h"
#include "raw_dbf.h"
#include "support/qt_printers.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace table;
using rawdbf::padLeft;
using rawdbf::padRight;

namespace {

using rawdbf::readAll;

// GoogleTest builds a new fixture for each test, so each gets an empty directory of its own,
// removed with its files when the fixture is destroyed. Fixed names such as cp.dbf therefore
// cannot clash between tests.
class ReaderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

// The first row proves the decoding of the field types, the second what blanks and null bits turn
// into. Record bytes must follow the field list exactly, 10 + 10 + 8 + 8 + 1 + 4 + 8 + 8 + 8 + 4 +
// 4 + 1 = 74 without the deletion flag, so a change to a field means a change to both records.
TEST_F(ReaderTest, ReadsEveryFieldTypeOfTheNewerFormatWithNullFlags) {
    // C N F D L I Y B T M (4-byte pointer) G, and _NullFlags for two nullable fields.
    std::vector<rawdbf::Field> fields = {
        {"NAZWA", 'C', 10},        {"KWOTA", 'N', 10, 2, 0x02}, {"F1", 'F', 8, 3},
        {"DATA", 'D', 8},          {"FLAGA", 'L', 1},           {"ILE", 'I', 4},
        {"CENA", 'Y', 8},          {"PODW", 'B', 8, 4},         {"KIEDY", 'T', 8},
        {"OPIS", 'M', 4, 0, 0x02}, {"OBRAZ", 'G', 4},           {"_NullFlags", '0', 1, 0, 0x05},
    };
    // The builder reports here the block each memo starts at, and blocks[0] becomes the OPIS
    // pointer of the first row. The memo file saved further down is a second build with CP1250
    // text, so the pointer fits only because the first memo's start does not depend on its length
    // or encoding.
    std::vector<std::uint32_t> blocks;
    QByteArray fpt = rawdbf::buildFpt({"Zażółć gęślą jaźń\r\ndruga linia"}, blocks);
    double dbl = -12.25;
    std::string dblBytes(8, '\0');
    // memcpy takes the double in the host's byte order, so the record comes out right only on a
    // little-endian machine, the order the format stores.
    std::memcpy(dblBytes.data(), &dbl, 8);
    // CENA is a 64-bit integer scaled by 10000, so 123456789 reads as 12345.6789. KIEDY is two
    // 32-bit integers, a Julian day and the milliseconds since midnight: 2455563 is 1 January 2011
    // and 3600 * 1000 + 1 is 01:00:00.001.
    std::string rec1 = padRight("Łódź", 10) + padLeft("1234.56", 10) + padLeft("1.500", 8) +
                       "20101231" + "T" + rawdbf::le32s(std::uint32_t(-7)) +
                       rawdbf::le64s(std::uint64_t(123456789)) + dblBytes + rawdbf::le32s(2455563) +
                       rawdbf::le32s(3600 * 1000 + 1) + rawdbf::le32s(blocks[0]) +
                       rawdbf::le32s(0) + std::string(1, '\0');
    // Second row: KWOTA and OPIS NULL (bits 0 and 1), numbers blank, date empty, logical '?'.
    std::string rec2 = padRight("", 10) + std::string(10, ' ') + std::string(8, ' ') + "        " +
                       "?" + rawdbf::le32s(0) + rawdbf::le64s(0) + std::string(8, '\0') +
                       std::string(8, '\0') + rawdbf::le32s(0) + rawdbf::le32s(0) +
                       std::string(1, '\x03');
    // Texts in the file are CP1250 bytes.
    auto cp1250 = [](const std::string& utf8) {
        return CodePage::windows1250()
            .encode(QString::fromUtf8(utf8.c_str()))
            .value()
            .toStdString();
    };
    // The UTF-8 name takes 7 bytes and the CP1250 one 4, but both are padded to 10, so the swap
    // leaves the later fields where they were.
    rec1.replace(0, 10, padRight(cp1250("Łódź"), 10));
    QByteArray fptCp;
    {
        std::vector<std::uint32_t> b2;
        fptCp = rawdbf::buildFpt({cp1250("Zażółć gęślą jaźń\r\ndruga linia")}, b2);
    }
    rawdbf::Options o;
    o.fileType = 0x30;
    o.backlink = true;
    rawdbf::save(path("t.dbf"), rawdbf::build(fields, {{rec1}, {rec2}}, o));
    rawdbf::save(path("t.fpt"), fptCp);

    DbfReader r(path("t.dbf"));
    ASSERT_EQ(r.fieldCount(), 11) << "the null-flags field is not a user field";
    auto rows = readAll(r);
    ASSERT_EQ(rows.size(), 2u);
    const auto& a = rows[0];
    EXPECT_EQ(a[0].toText(), QString::fromUtf8("Łódź      "));
    EXPECT_DOUBLE_EQ(a[1].toNumber(), 1234.56);
    EXPECT_DOUBLE_EQ(a[2].toNumber(), 1.5);
    EXPECT_EQ(a[3].toDate(), QDate(2010, 12, 31));
    EXPECT_TRUE(a[4].toBool());
    EXPECT_DOUBLE_EQ(a[5].toNumber(), -7);
    EXPECT_DOUBLE_EQ(a[6].toNumber(), 12345.6789);
    EXPECT_DOUBLE_EQ(a[7].toNumber(), -12.25);
    EXPECT_EQ(a[8].toDateTime(), QDateTime(QDate(2011, 1, 1), QTime(1, 0, 0, 1)));
    EXPECT_EQ(a[9].toText(), QString::fromUtf8("Zażółć gęślą jaźń\r\ndruga linia"));
    EXPECT_TRUE(a[10].isNull()) << "general fields pass through as no value";

    const auto& b = rows[1];
    EXPECT_TRUE(b[1].isNull()) << "null flag bit 0";
    EXPECT_TRUE(b[2].isNull()) << "blank number";
    // An empty date is still a value of date type, unlike the NULL number beside it: isDate tells
    // the two apart, and isValid then tells an empty date from a real one.
    EXPECT_TRUE(b[3].isDate());
    EXPECT_FALSE(b[3].toDate().isValid()) << "blank date is an empty date";
    EXPECT_TRUE(b[4].isNull()) << "'?' logical";
    EXPECT_TRUE(b[9].isNull()) << "null flag bit 1";
}

// Each record is 6 bytes of number followed by 8 of date, and the two are judged apart: a number
// without digits is no value, while a date that cannot be read is still a date, only an empty one.
TEST_F(ReaderTest, NumericAndDateQuirksReadAsNoValueOrEmptyDate) {
    std::vector<rawdbf::Field> fields = {{"N", 'N', 6, 2}, {"D", 'D', 8}};
    struct Case {
        std::string n, d;
        bool numberNull;
        double number;
    };
    // Only 20240229 is a real date: 2023 had no 29 February, 19991301 names month 13, and 2010-1-1
    // fills the 8 bytes without being 8 digits. A comma works as the decimal mark, so 12,5 is
    // 12.5, and blanks after the digits do not matter.
    std::vector<Case> cases = {
        {"      ", "00000000", true, 0},
        {"******", "        ", true, 0},
        {std::string(6, '\0'), std::string(8, '\0'), true, 0},
        {"     .", "2010-1-1", true, 0},
        {" -1.50", "20240229", false, -1.5},
        {"  12,5", "20230229", false, 12.5},
        {"   7  ", "19991301", false, 7},
    };
    std::vector<rawdbf::Record> recs;
    for (const auto& c : cases)
        recs.push_back({c.n + c.d});
    rawdbf::save(path("q.dbf"), rawdbf::build(fields, recs));
    // The reader is a temporary, gone at the end of this statement, so the values in rows must
    // hold their data without it.
    auto rows = readAll(DbfReader(path("q.dbf")));
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i][0].isNull(), cases[i].numberNull);
        if (!cases[i].numberNull) {
            EXPECT_DOUBLE_EQ(rows[i][0].toNumber(), cases[i].number);
        }
        EXPECT_TRUE(rows[i][1].isDate());
    }
    EXPECT_EQ(rows[4][1].toDate(), QDate(2024, 2, 29));
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u})
        EXPECT_FALSE(rows[i][1].toDate().isValid()) << i;
}

// The cases change how the header or the file end is written while fields and records stay the
// same. The rows read are the smaller of the header count and the records present: a count of 4
// over 3 records gives 3, a count of 2 gives 2 and leaves GHI unread.
TEST_F(ReaderTest, HeaderQuirksOfRealFiles) {
    std::vector<rawdbf::Field> fields = {{"KOD", 'C', 3}, {"ILE", 'N', 3}};
    std::vector<rawdbf::Record> recs = {{"ABC  1"}, {"DEF  2"}, {"GHI  3"}};
    struct Case {
        const char* what;
        rawdbf::Options options;
        size_t rows;
    };
    rawdbf::Options noTerm;
    noTerm.terminator = false;
    rawdbf::Options noEof;
    noEof.eofMark = false;
    rawdbf::Options bigCount; // a writer in the middle of appending the fourth record
    bigCount.countOverride = 4;
    rawdbf::Options smallCount;
    smallCount.countOverride = 2;
    // Names reach the reader with trailing blanks here, yet field(0).name must be exactly KOD.
    rawdbf::Options blankNames;
    blankNames.nulPadNames = false;
    rawdbf::Options vfp;
    vfp.fileType = 0x30;
    vfp.backlink = true;
    // This type and the dBase IV one are read with no memo field in the layout and no memo file on
    // disk, so the type byte alone must not make opening fail.
    rawdbf::Options fox2;
    fox2.fileType = 0xF5;
    rawdbf::Options db4;
    db4.fileType = 0x8B;
    std::vector<Case> cases = {
        {"no header terminator", noTerm, 3},
        {"no end-of-file mark", noEof, 3},
        {"count one beyond the file", bigCount, 3},
        {"count below the file", smallCount, 2},
        {"names padded with blanks", blankNames, 3},
        {"newer format backlink", vfp, 3},
        {"FoxPro 2 with memo", fox2, 3},
        {"dBase IV", db4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rawdbf::save(path("h.dbf"), rawdbf::build(fields, recs, c.options));
        DbfReader r(path("h.dbf"));
        ASSERT_EQ(r.fieldCount(), 2);
        EXPECT_EQ(r.field(0).name, QStringLiteral("KOD"));
        // Asked in lower case against the stored ILE: field names match without regard to case.
        EXPECT_EQ(r.fieldIndex(u"ile"), 1);
        auto rows = readAll(r);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(rows.back()[0].toText(),
                  c.rows == 3 ? QStringLiteral("GHI") : QStringLiteral("DEF"));
    }
}

// Record numbers are zero-based positions in the file and count deleted records too, so
// recordCount is 4 while reading gives 2 rows. readRecord reports a deleted record by returning
// false, not by moving on to the next: 1 is BBB and fails, 2 is CCC and succeeds.
TEST_F(ReaderTest, DeletedRowsAreHiddenFromEveryRead) {
    std::vector<rawdbf::Field> fields = {{"KOD", 'C', 3}};
    rawdbf::save(path("d.dbf"),
                 rawdbf::build(fields, {{"AAA"}, {"BBB", true}, {"CCC"}, {"DDD", true}}));
    DbfReader r(path("d.dbf"));
    EXPECT_EQ(r.recordCount(), 4);
    auto rows = readAll(r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].toText(), QStringLiteral("AAA"));
    EXPECT_EQ(rows[1][0].toText(), QStringLiteral("CCC"));
    QByteArray buf;
    EXPECT_FALSE(r.readRecord(1, buf));
    EXPECT_TRUE(r.readRecord(2, buf));
    auto t = select(r, {}, nullptr);
    EXPECT_EQ(t.rowCount(), 2);
    EXPECT_EQ(t.count(), 2);
}

TEST_F(ReaderTest, TextIsDecodedByTheCodePageMark) {
    const QString polish = QString::fromUtf8("ŁĄKA żółw");
    const QString western = QString::fromUtf8("Café Müller");
    struct Case {
        unsigned char mark;
        const char* icu;
        QString text;
    };
    std::vector<Case> cases = {
        {0xC8, "windows-1250", polish},
        {0x64, "ibm-852", polish},
        {0x03, "windows-1252", western},
        {0x00, "windows-1250", polish}, // unmarked tables are CP1250
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icu);
        // The bytes are encoded by the page's ICU name, so a wrong page chosen from the mark shows
        // up as wrong text.
        QByteArray bytes = CodePage::byName(c.icu, c.mark).encode(c.text).value();
        // These are single-byte pages, so the 9 letters of the Polish text take 9 bytes; the
        // 12-wide field then reads back with 3 trailing blanks.
        ASSERT_EQ(bytes.size(), c.text.size());
        rawdbf::Options o;
        o.codePage = c.mark;
        rawdbf::save(path("cp.dbf"), rawdbf::build({{"T", 'C', 12}}, {{bytes.toStdString()}}, o));
        auto rows = readAll(DbfReader(path("cp.dbf")));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].toText(), c.text.leftJustified(12, QLatin1Char(' ')))
            << "text keeps its stored width";
    }
    // The same bytes mean different letters in CP852 and CP1250.
    EXPECT_NE(CodePage::fromMark(0x64).decode("\xA5"), CodePage::fromMark(0xC8).decode("\xA5"));
}

// A page given at opening reads the text whatever the mark says, a lying mark or an unknown
// one alike, and every reader of the table's bytes takes that page.
TEST_F(ReaderTest, APageGivenAtOpeningOverridesTheMark) {
    // Exactly 10 letters, so the text fills the field and compares without padding. Under mark
    // 0x03 the byte 0xA3 of Ł reads as £, which is how a wrong page shows.
    const QString polish = QString::fromUtf8("ŁTU Kraków");
    const QByteArray bytes = CodePage::windows1250().encode(polish).value();
    for (unsigned char mark : {0x03, 0x65, 0xEE, 0x00, 0xC8}) {
        SCOPED_TRACE(int(mark));
        rawdbf::Options o;
        o.codePage = mark;
        rawdbf::save(path("cp.dbf"), rawdbf::build({{"T", 'C', 10}}, {{bytes.toStdString()}}, o));
        const DbfReader byMark(path("cp.dbf"));
        const DbfReader given(path("cp.dbf"), CodePage::windows1250());
        EXPECT_EQ(readAll(given)[0][0].toText(), polish);
        EXPECT_EQ(given.codePage().name(), QStringLiteral("windows-1250"));
        EXPECT_FALSE(given.codePageAssumed());
        // An unknown mark falls back to Windows-1250 and is reported as assumed. Mark 0x00 gets
        // the same page but is not reported, and neither is a page given by the caller.
        EXPECT_EQ(byMark.codePageAssumed(), mark == 0xEE);
        // Two truth values are compared: the text must come out right for these three marks and
        // must come out different for 0x03 and 0x65.
        EXPECT_EQ(readAll(byMark)[0][0].toText() == polish,
                  mark == 0x00 || mark == 0xC8 || mark == 0xEE);
    }
}

// Outer blanks and letter case in a setting do not matter, and the page may be a bare number or
// carry cp, windows- or ibm- in front. What fits no known page gives an empty optional instead of
// a default. UTF-8 is refused both by name and by its number 65001.
TEST(CodePageSetting, NamesAPageByItsNumberOrName) {
    struct Case {
        const char* setting;
        const char* page; // nullptr: no page
    };
    const Case cases[] = {
        {"1250", "windows-1250"},
        {" 1250 ", "windows-1250"},
        {"cp1250", "windows-1250"},
        {"CP1252", "windows-1252"},
        {"Windows-1257", "windows-1257"},
        {"852", "ibm-852"},
        {"ibm-866", "ibm-866"},
        {"10029", "x-mac-centraleurroman"},
        {"", nullptr},
        {"0", nullptr},
        {"1250x", nullptr},
        {"utf-8", nullptr},
        {"cp", nullptr},
        {"65001", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        const auto page = CodePage::fromSetting(QString::fromLatin1(c.setting));
        ASSERT_EQ(page.has_value(), c.page != nullptr);
        if (!page)
            continue;
        EXPECT_EQ(page->name(), QLatin1String(c.page));
        // The number a setting stores names the page again.
        EXPECT_EQ(CodePage::fromSetting(QString::number(page->number()))->name(), page->name());
    }
    // Every page a setting can name is a page of its own.
    const std::vector<int> numbers = CodePage::settingNumbers();
    EXPECT_EQ(numbers.front(), 1250);
    for (int n : numbers) {
        SCOPED_TRACE(n);
        const auto page = CodePage::fromSetting(QString::number(n));
        ASSERT_TRUE(page.has_value());
        EXPECT_EQ(page->number(), n);
        EXPECT_TRUE(page->description().startsWith(QString::number(n) + QStringLiteral(" – ")));
        // A page ICU lacks would fall back to Windows-1250.
        if (n != 1250) {
            EXPECT_NE(page->name(), QStringLiteral("windows-1250"));
        }
    }
}

TEST_F(ReaderTest, MemoFilesOfEveryFormat) {
    // The second text is 1506 bytes, more than the largest fpt block of 512, so its memo has to be
    // read across block borders.
    const std::vector<std::string> texts = {"pierwszy", std::string(1500, 'x') + "koniec"};
    struct Case {
        unsigned char fileType;
        const char* memoName;
        int which;          // 0 fpt, 3 dbt III, 4 dbt IV
        int blockSize = 64; // of the fpt, read as its header gives it
    };
    // Block sizes 1 and 33 show that the reader places memos by the size in the memo header
    // instead of assuming a usual one. For the dbt cases blockSize keeps its default and only
    // appears in the trace, as those builders do not take it.
    for (auto c : {Case{0xF5, "m.FPT", 0}, Case{0xF5, "m.fpt", 0, 1}, Case{0xF5, "m.fpt", 0, 33},
                   Case{0xF5, "m.fpt", 0, 512}, Case{0x83, "m.dbt", 3}, Case{0x8B, "M.DBT", 4}}) {
        SCOPED_TRACE(std::string(c.memoName) + " blocks of " + std::to_string(c.blockSize));
        // Each case needs its own directory: m.FPT and m.fpt can stand side by side on a
        // case-sensitive file system, and a memo left by an earlier case could be the one found.
        QTemporaryDir d;
        std::vector<std::uint32_t> blocks;
        QByteArray memo = c.which == 0   ? rawdbf::buildFpt(texts, blocks, c.blockSize)
                          : c.which == 3 ? rawdbf::buildDbt3(texts, blocks)
                                         : rawdbf::buildDbt4(texts, blocks);
        rawdbf::Options o;
        o.fileType = c.fileType;
        std::vector<rawdbf::Record> recs;
        // In these formats the pointer is text, the block number right-aligned in 10 characters:
        // block 8 would be nine blanks and an 8.
        for (auto b : blocks)
            recs.push_back({padLeft(std::to_string(b), 10)});
        recs.push_back({std::string(10, ' ')}); // no memo
        rawdbf::save(d.filePath("m.dbf"), rawdbf::build({{"UWAGI", 'M', 10}}, recs, o));
        rawdbf::save(d.filePath(c.memoName), memo);
        auto rows = readAll(DbfReader(d.filePath("m.dbf")));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][0].toText(), QString::fromStdString(texts[0]));
        EXPECT_EQ(rows[1][0].toText(), QString::fromStdString(texts[1]));
        // Equality with QString() holds for null and empty strings alike, so this asks only that
        // no text comes back.
        EXPECT_EQ(rows[2][0].toText(), QString());
    }
}

// The reader keeps the record count it took at opening: 2 rows then, 50 more written behind it,
// still 2 on reading. A reader opened afterwards sees all 52.
TEST_F(ReaderTest, ATableThatGrowsWhileOpenIsReadAsItWasAtOpening) {
    DbfWriter::create(path("g.dbf"), {Column::character("KOD", 3)});
    {
        DbfWriter w(path("g.dbf"));
        w.append({Value::text("AAA")});
        w.append({Value::text("BBB")});
    }
    DbfReader r(path("g.dbf"));
    {
        DbfWriter w(path("g.dbf"));
        for (int i = 0; i < 50; ++i)
            w.append({Value::text("NEW")});
    }
    EXPECT_EQ(readAll(r).size(), 2u);
    EXPECT_EQ(readAll(DbfReader(path("g.dbf"))).size(), 52u);
}

TEST_F(ReaderTest, ATableThatShrinksWhileOpenIsAnErrorNotAShortRead) {
    DbfWriter::create(path("s.dbf"), {Column::character("KOD", 3)});
    {
        DbfWriter w(path("s.dbf"));
        std::vector<std::vector<Value>> rows(5000, {Value::text("ABC")});
        w.appendAll(rows);
    }
    DbfReader r(path("s.dbf"));
    QFile f(path("s.dbf"));
    // Keeps the header and records 0 to 9 of the 5000 that were there at opening. Record 4000
    // therefore lies past the new end, while record 3 is still in place.
    ASSERT_TRUE(f.resize(r.layout().headerLength + 10 * r.layout().recordLength));
    // A try block in place of EXPECT_THROW, as the message is checked too: it must name the file
    // and say, in Polish, that it was shortened.
    try {
        readAll(r);
        ADD_FAILURE() << "read short without a word";
    } catch (const TableError& e) {
        EXPECT_TRUE(e.message().contains("s.dbf")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("skrócona")) << e.message().toStdString();
    }
    QByteArray buffer;
    EXPECT_THROW(r.readRecord(4000, buffer), TableError);
    EXPECT_TRUE(r.readRecord(3, buffer)) << "records still in the file read as before";
}

// findFile answers with the name as it stands on disk, not as it was asked for, and with an empty
// string when nothing matches. openTable takes the name without its extension, and there a missing
// table is an exception.
TEST_F(ReaderTest, FilesAreFoundWithoutRegardToTheCaseOfTheirNames) {
    rawdbf::save(path("POL.DBF"), rawdbf::build({{"KOD", 'C', 3}}, {{"ABC"}}));
    EXPECT_EQ(findFile(dir.path(), "pol.dbf"), dir.path() + "/POL.DBF");
    EXPECT_EQ(findFile(dir.path() + "/", "Pol.Dbf"), dir.path() + "/POL.DBF");
    EXPECT_TRUE(findFile(dir.path(), "kl.dbf").isEmpty());
    EXPECT_TRUE(findFile(dir.path(), "../POL.DBF").isEmpty()) << "a name never leads elsewhere";
    EXPECT_EQ(openTable(dir.path(), "pol").recordCount(), 1);
    EXPECT_THROW(openTable(dir.path(), "rata"), TableError);
}

} // namespace
