// Cells read straight from records must be what a selection stores for the same fields.

#include "platform/table/dbf_writer.h"
#include "platform/table/record_cells.h"
#include "platform/table/selection.h"
#include "raw_dbf.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

using namespace table;

// Writes small tables to a temporary folder, reads them back record by record through RecordCells
// and compares the result with a second route to the same value. That route is the WorkTable a
// selection fills, the date or number RecordCells itself reads, or a list of expected results. A
// counter advanced in the scan's callback pairs a record with its row or stored text; where it is
// checked at the end, a scan that visits nothing cannot pass.
TEST(RecordCells, readAsTheSelectionStoresThemOrNotAtAll) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pol.dbf");
    DbfWriter::create(path, {Column::character("tu", 3), Column::numeric("przyp", 9, 2),
                             Column::date("sdata"), Column::numeric("ile", 5, 0, true),
                             Column::memo("uwagi")});
    const std::vector<std::vector<Value>> rows = {
        {Value::text("ŁAD"), Value::number(12.345), Value::date(QDate(2024, 2, 29)),
         Value::number(3), Value::text("x")},
        {Value::text("Ab"), Value::number(-0.004), Value::emptyDate(), Value(), Value()},
        {Value::text(""), Value(), Value::date(QDate(1999, 12, 31)), Value::number(1), Value()},
        {Value::text("ŻÓŁ"), Value::number(99999.99), Value::date(QDate(2030, 12, 31)),
         Value::number(-4), Value()},
    };
    DbfWriter(path).appendAll(rows);
    DbfReader reader(path);
    const RecordCells cells(reader);
    const int tu = reader.fieldIndex(u"tu"), przyp = reader.fieldIndex(u"przyp"),
              sdata = reader.fieldIndex(u"sdata");
    // Plain text, number and date fields can be read from their own bytes alone. The two refused
    // below need more: a null flag kept elsewhere in the record, and a memo's text kept outside
    // it.
    EXPECT_TRUE(cells.direct(tu));
    EXPECT_TRUE(cells.direct(przyp));
    EXPECT_TRUE(cells.direct(sdata));
    EXPECT_FALSE(cells.direct(reader.fieldIndex(u"ile"))) << "NULL-able";
    EXPECT_FALSE(cells.direct(reader.fieldIndex(u"uwagi"))) << "memo";

    const WorkTable copied =
        select(reader, {"t", {"tu", "przyp", "sdata"}, {}, false, {}}, nullptr);
    int row = 0;
    reader.scan([&](const RecordRef& rec) {
        SCOPED_TRACE(row);
        // The caller gives room for the full width of the field, three bytes for tu. The '?'
        // filling makes a byte that text() leaves unwritten show up in the comparison, for
        // instance a missing blank after "Ab".
        std::string text(3, '?');
        cells.text(rec.data, tu, text.data());
        EXPECT_EQ(text, copied.textBytes(row, 0));
        EXPECT_EQ(cells.number(rec.data, przyp), copied.number(row, 1));
        EXPECT_EQ(cells.date(rec.data, sdata), copied.date(row, 2));
        ++row;
    });
    EXPECT_EQ(row, 4);
    EXPECT_EQ(copied.number(1, 1), 0.0); // -0.004 kept to two decimals
}

// month() must agree with date() on what counts as a date, so the list does not say which entries
// are valid. Months are numbered through the years: December 2024 is 2024 * 12 + 11 = 24299 and
// January 2025 would be 24300, so neighbouring months differ by one across a year's end.
TEST(RecordCells, aDatesMonthIsTheMonthOfTheDateReadOrNone) {
    // Stored bytes as other programs may leave them: calendar edges, leap years, blanks, junk.
    const std::vector<std::string> stored = {
        "20240101", "20241231", "20240229", "20230229", "19000229", "20000229",
        "21000229", "24000229", "20240230", "20240431", "20240430", "20241301",
        "20240001", "20240100", "20240132", "00000101", "00010101", "99991231",
        "        ", "2024 101", "2024-1-1", "2024061:", "/0240615", std::string(8, '\0'),
        "2024O615", "19991130", "20240931"};
    std::vector<rawdbf::Record> records;
    for (const auto& s : stored)
        records.push_back({"X" + s});
    QTemporaryDir dir;
    const QString path = dir.filePath("d.dbf");
    rawdbf::save(path, rawdbf::build({{"K", 'C', 1}, {"D", 'D', 8}}, records));
    const DbfReader reader(path);
    const RecordCells cells(reader);
    const int d = reader.fieldIndex(u"d");
    size_t i = 0, valid = 0;
    reader.scan([&](const RecordRef& rec) {
        SCOPED_TRACE(stored[i]);
        const QDate date = cells.date(rec.data, d);
        EXPECT_EQ(cells.month(rec.data, d),
                  date.isValid() ? date.year() * 12 + date.month() - 1 : -1);
        valid += date.isValid() ? 1 : 0;
        ++i;
    });
    EXPECT_EQ(i, stored.size());
    // Without some valid dates the comparison could hold by answering -1 throughout.
    EXPECT_GT(valid, 5u);
}

TEST(RecordCells, anAmountInUnitsIsTheNumberScaledAndRounded) {
    // Stored texts as other programs leave them, and random ones of the bytes a number is
    // made of: units() must give llround(number() * 10^decimals) for each, and 0 where that
    // is beyond 2^53 units.
    std::vector<std::string> stored = {
        "     12.34", "    -12.34",          "       -.5",       "        12", "       12.",
        "      12.5", "   0.00001",          "     -0.00",       "      1,50", "     +3.10",
        "    +-3.10", "          ",          "1234567.89",       "9999999999", "  1 2.3   ",
        "     1e3  ", "       .25",          "12.34.5   ",       "    --1.00", "       -  ",
        "    12,345", std::string(10, '\0'), "\0\0\0 42.1\0\0\0"};
    std::mt19937 random(7);
    const std::string alphabet = "0123456789012345678901234567890123456789.,- +\0e";
    for (int i = 0; i < 400; ++i) {
        std::string s(10, ' ');
        for (char& c : s)
            c = alphabet[random() % alphabet.size()];
        stored.push_back(s);
    }
    for (int i = 0; i < 200; ++i) { // plain decimals of every width, right-aligned
        std::string digits = std::to_string(random() % 100000000);
        const size_t point = random() % (digits.size() + 1);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        // GCC 12 at -O3 takes copying a text into a string for an overlap: a false -Wrestrict.
        if (point < digits.size())
            digits.insert(point, ".");
        if (random() % 3 == 0)
            digits.insert(0, "-");
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
        stored.push_back(std::string(10 - std::min<size_t>(digits.size(), 10), ' ') +
                         digits.substr(0, 10));
    }
    std::vector<rawdbf::Record> records;
    for (const auto& s : stored)
        records.push_back({s + s + s + s.substr(0, 8)});
    QTemporaryDir dir;
    const QString path = dir.filePath("n.dbf");
    rawdbf::save(
        path,
        rawdbf::build(
            {{"TWO", 'N', 10, 2}, {"NONE", 'N', 10, 0}, {"FOUR", 'F', 10, 4}, {"SHORT", 'N', 8, 2}},
            records));
    const DbfReader reader(path);
    const RecordCells cells(reader);
    size_t i = 0, nonzero = 0;
    reader.scan([&](const RecordRef& rec) {
        SCOPED_TRACE(testing::Message() << "\"" << stored[i] << "\"");
        for (int f = 0; f < reader.fieldCount(); ++f) {
            for (int decimals : {reader.field(f).decimals, 6}) {
                SCOPED_TRACE(testing::Message() << "field " << f << ", decimals " << decimals);
                const double scaled = cells.number(rec.data, f) * std::pow(10.0, decimals);
                const auto want = std::fabs(scaled) < 0x1p53
                                      ? static_cast<std::int64_t>(std::llround(scaled))
                                      : std::int64_t{0};
                EXPECT_EQ(cells.units(rec.data, f, decimals), want);
                nonzero += want != 0 ? 1 : 0;
            }
        }
        ++i;
    });
    EXPECT_EQ(i, stored.size());
    EXPECT_GT(nonzero, stored.size());
}

// An amount whose units no whole number keeps exactly (a damaged field with an exponent) was
// llround's unspecified result, INT64_MIN on this machine, and overflowed the sums it went
// into: it is the blank 0 now, and so is the number itself, as every other path reads it.
TEST(RecordCells, anAmountBeyondWholeUnitsIsTheBlankZero) {
    struct Case {
        std::string stored;
        double number;
        std::int64_t units; // of 2 decimals
    };
    const std::vector<Case> cases = {
        {"        1e20", 0, 0},
        {"       -1e20", 0, 0},
        {"        9e99", 0, 0},
        {"      1.1e14", 0, 0},
        {"       9e+13", 9e13, 9000000000000000},
        {"999999999.99", 999999999.99, 99999999999},
        {"         inf", 0, 0},
        {"         nan", 0, 0},
    };
    std::vector<rawdbf::Record> records;
    for (const Case& c : cases)
        records.push_back({c.stored});
    QTemporaryDir dir;
    const QString path = dir.filePath("n.dbf");
    rawdbf::save(path, rawdbf::build({{"PRZYP", 'N', 12, 2}}, records));
    const DbfReader reader(path);
    const RecordCells cells(reader);
    size_t i = 0;
    reader.scan([&](const RecordRef& rec) {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(cells.number(rec.data, 0), cases[i].number);
        EXPECT_EQ(cells.units(rec.data, 0, 2), cases[i].units);
        ++i;
    });
    EXPECT_EQ(i, cases.size());
}

// Every byte of every page a table can be marked with, read straight from the record, is the
// byte the selection keeps for it; and a page said to keep its bytes apart never gives two of
// them the same text, so that keys can be compared as stored.
TEST(RecordCells, everyByteOfEveryPageReadsAsTheSelectionKeepsIt) {
    QTemporaryDir dir;
    int pages = 0;
    for (int mark = 1; mark < 256; ++mark) {
        if (!CodePage::isKnownMark(static_cast<unsigned char>(mark)))
            continue;
        ++pages;
        SCOPED_TRACE(mark);
        const QString path = dir.filePath(QStringLiteral("t%1.dbf").arg(mark));
        DbfWriter::create(path, {Column::character("t", 1)},
                          CodePage::fromMark(static_cast<unsigned char>(mark)));
        DbfLayout layout;
        {
            DbfWriter w(path);
            w.appendAll(std::vector<std::vector<Value>>(255, {Value::text("A")}));
            layout = w.layout();
        }
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            for (int b = 1; b < 256; ++b) {
                file.seek(layout.headerLength + qint64(b - 1) * layout.recordLength +
                          layout.fields[0].offset);
                const char byte = static_cast<char>(b);
                ASSERT_EQ(file.write(&byte, 1), 1);
            }
        }
        const DbfReader reader(path);
        const RecordCells cells(reader);
        const WorkTable copied = select(reader, {"t", {"t"}, {}, false, {}}, nullptr);
        ASSERT_EQ(copied.rowCount(), 255);
        QSet<QString> texts;
        std::string wrong; // the bytes read otherwise than the selection keeps them
        int row = 0;
        reader.scan([&](const RecordRef& rec) {
            texts.insert(copied.value(row, 0).toText());
            if (cells.direct(0)) {
                char text = '?';
                cells.text(rec.data, 0, &text);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
                // GCC 12 at -O3 takes copying a text into a string for an overlap: a false
                // -Wrestrict.
                if (std::string_view(&text, 1) != copied.textBytes(row, 0))
                    wrong += " " + std::to_string(row + 1);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
            }
            ++row;
        });
        EXPECT_EQ(wrong, "");
        if (cells.bytesKeptApart()) {
            EXPECT_EQ(texts.size(), 255);
        }
        if (mark == 0xC8) { // the work tables' own page
            EXPECT_TRUE(cells.direct(0));
            EXPECT_TRUE(cells.bytesKeptApart());
        }
    }
    EXPECT_GT(pages, 1);
}
