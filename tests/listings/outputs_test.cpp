/*
 * Checks three outputs of a listing: the working copy yy.dbf, the printed report and the CSV text.
 * ListingRun carries the longer path: it fills a data folder, loads the listing state from it,
 * picks the fields and runs the listing, after which lastRun holds the result table and szkielet,
 * the table of headings. The working copy and the report leave yy.dbf in the data folder, while
 * the CSV is made straight from the two tables. Limits, batches and number formats are tried on
 * tables built by hand, without an agency.
 */
#include "agency_fixture.h"
#include "listings/csv_export.h"
#include "listings/printed_report.h"
#include "listings/run.h"
#include "listings/working_copy.h"
#include "platform/report/quick_report.h"
#include "platform/table/condition.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/table_error.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

using table::Value;

// A DBF field name has at most ten characters, so after blanks, signs and Polish marks go, the
// name is cut. "Nazwisko klientki" would also become Nazwiskokl, so it is shortened to eight
// letters plus _2. Przypis and przypis collide although their case differs, a leading digit gets a
// P, and a description with nothing usable becomes POLE.
TEST(WorkingCopy, ColumnNamesAreTheDescriptionsWithoutBlanksMadeSafe) {
    EXPECT_EQ(listings::workingCopyNames(
                  L({"Przypis", "Nr polisy", "Nazwisko klienta", "Imię", "Data/sprzedaży",
                     "Nazwisko klientki", "2 rata", "***", "Łączna suma", "przypis"})),
              L({"Przypis", "Nrpolisy", "Nazwiskokl", "Imie", "Datasprzed", "Nazwisko_2", "P2rata",
                 "POLE", "Lacznasuma", "przypis_2"}));
}

// Holds a listing ready to run over the standard sample data. The state is a pointer because it
// can be loaded only after the constructor body has set up the agency it reads; the tests call
// go() before they use lastRun.
struct ListingRun {
    fixture::Agency agency;
    std::unique_ptr<listings::ListingState> state;
    ui::ScriptedDialogs dialogs;
    explicit ListingRun(const QStringList& fields) {
        fixture::standardAgency(agency);
        state = std::make_unique<listings::ListingState>(
            listings::DaneEx::load(agency.program.mypath, nullptr));
        state->choose(fields);
    }
    listings::RunStatus go() { return listings::run(*state, agency.program, dialogs); }
};

TEST(WorkingCopy, HoldsTheListingInItsOrderUnderTheNewNames) {
    ListingRun r(
        L({"Nazwisko klienta", "Przypis", "Data sprzedaży", "Zielona Karta", "Uwagi do polisy"}));
    r.state->setSortPickerRow(1);
    r.state->addSortEntry(); // by Przypis
    ASSERT_EQ(r.go(), listings::RunStatus::Done);
    // An old file of that name is replaced.
    fixture::writeTable(r.agency.dataFile(QStringLiteral("yy")),
                        {table::Column::character(QStringLiteral("stare"), 5)}, {});
    QString path = listings::makeWorkingCopy(
        *r.state->lastRun().result,
        listings::workingCopyNames(listings::descriptionsOf(r.state->sprawdz())),
        r.agency.program.xdane);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("yy.dbf"));
    table::DbfReader yy(path);
    QStringList names;
    for (const auto& f : yy.fields())
        names.append(f.name);
    EXPECT_EQ(names, L({"NAZWISKOKL", "PRZYPIS", "DATASPRZED", "ZIELONAKAR", "UWAGIDOPOL"}));
    EXPECT_EQ(yy.field(1).letter, 'N');
    EXPECT_EQ(yy.field(1).decimals, 2);
    EXPECT_EQ(yy.field(2).letter, 'D');
    QStringList przyp;
    // The records are collected as the file gives them, with no sorting here, so the list shows
    // that the rows were written in the listing's order.
    yy.scan([&](const table::RecordRef& rec) {
        przyp.append(QString::number(yy.value(rec.data, 1).toNumber(), 'f', 2));
    });
    // Sorted as numbers: as text, 1200.50 would stand right after 12.50.
    EXPECT_EQ(przyp, L({"0.00", "12.50", "50.00", "99.00", "300.00", "800.00", "1200.50"}));
}

TEST(WorkingCopy, HoldsAtMost255FieldsAndABiggerListingLeavesTheOldCopy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString old = dir.filePath(QStringLiteral("yy.dbf"));
    fixture::writeTable(old, {table::Column::character(QStringLiteral("stare"), 5)}, {});
    // The order matters: the run with 255 replaces the old table, and the copy it leaves is what
    // the run with 256 must not touch.
    for (int fields : {255, 256}) {
        SCOPED_TRACE(fields);
        std::vector<table::Column> columns;
        QStringList descriptions;
        for (int i = 1; i <= fields; ++i) {
            columns.push_back(table::Column::character(QStringLiteral("p%1").arg(i), 1));
            descriptions.append(QStringLiteral("Pole %1").arg(i));
        }
        table::WorkTable result(QStringLiteral("wynik"), columns);
        result.appendRow();
        const QStringList names = listings::workingCopyNames(descriptions);
        if (fields == 255) {
            listings::makeWorkingCopy(result, names, dir.path());
            EXPECT_EQ(table::DbfReader(old).fields().size(), 255u);
            continue;
        }
        const QByteArray before = [&] {
            QFile f(old);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        try {
            listings::makeWorkingCopy(result, names, dir.path());
            ADD_FAILURE() << "a working copy of 256 fields was written";
        } catch (const table::TableError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Kopia robocza yy.dbf może mieć najwyżej 255 "
                                                  "pól, a zestawienie ma ich 256."));
        }
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        // A refused copy may leave no partial or temporary file beside the old one.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("yy.dbf")});
    }
}

// A listing of many batches of rows: every row that passes the filter, in the listing's
// order, with its memo, whichever batch it falls in.
TEST(WorkingCopy, HoldsEveryShownRowInOrderAcrossBatches) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    table::WorkTable result(QStringLiteral("wynik"),
                            {table::Column::numeric(QStringLiteral("nr"), 6, 0),
                             table::Column::memo(QStringLiteral("uwagi"))});
    const int rows = 70001;
    // Every thousandth row has a memo, 71 in all from 0 to 70000, so a lost, repeated or reordered
    // memo shows in the list compared below.
    for (int r = 0; r < rows; ++r)
        result.appendRow(
            {table::Value::number(r),
             table::Value::text(r % 1000 == 0 ? QStringLiteral("uwaga %1").arg(r) : QString())});
    result.setFilter(
        table::Condition::compareNumber(QStringLiteral("nr"), table::Compare::NotEqual, 5));
    // The key is text, so the reversed number is padded to seven digits: row 0 gives 1000000 and
    // row 70000 gives 0930000, which sorts first. Without the leading zero, row 0 would come first
    // instead of last.
    result.addTag(QStringLiteral("odwrotnie"), [](const table::WorkTable& t, int row) {
        return QStringLiteral("%1").arg(1000000 - t.number(row, 0), 7, 'f', 0, QLatin1Char('0'));
    });
    result.setOrder(QStringLiteral("odwrotnie"));
    const QString path = listings::makeWorkingCopy(result, L({"NR", "UWAGI"}), dir.path());
    table::DbfReader yy(path);
    std::vector<int> numbers;
    QStringList memos;
    yy.scan([&](const table::RecordRef& rec) {
        numbers.push_back(static_cast<int>(yy.value(rec.data, 0).toNumber()));
        const QString memo = yy.value(rec.data, 1).toText();
        if (!memo.isEmpty())
            memos.append(memo);
    });
    std::vector<int> expected;
    QStringList expectedMemos;
    for (int r = rows - 1; r >= 0; --r) {
        if (r == 5)
            continue;
        expected.push_back(r);
        if (r % 1000 == 0)
            expectedMemos.append(QStringLiteral("uwaga %1").arg(r));
    }
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(memos, expectedMemos);
}

// Page direction and the wide layout are decided apart: ten columns already turn the page but keep
// the ordinary type, and eleven bring the wide layout and colour as well.
TEST(PrintedReport, ElevenColumnsGoLandscapeInTheirOwnTypeFewerAsTheyFit) {
    auto eleven =
        L({"Nazwisko klienta", "Imię klienta", "Miasto", "Data urodzenia", "Numer polisy",
           "Towarzystwo", "Data sprzedaży", "Przypis", "Agent", "Marka pojazdu", "Numer raty"});
    struct Case {
        int columns;
        bool wide;                       // landscape "Arial CE" 8 points, in colour
        QPageLayout::Orientation orient; // ten ten-letter headings do not fit a portrait page
    };
    for (const Case c :
         {Case{4, false, QPageLayout::Portrait}, Case{10, false, QPageLayout::Landscape},
          Case{11, true, QPageLayout::Landscape}}) {
        const int n = c.columns;
        SCOPED_TRACE(n);
        ListingRun r(eleven.mid(0, n));
        ASSERT_EQ(r.go(), listings::RunStatus::Done);
        // printedReportTable writes the working copy into the given folder on its way, which is
        // why yy.dbf can be read back at the end of the loop.
        report::QuickReport quick = report::QuickReport::fromTable(
            listings::printedReportTable(*r.state, r.agency.program.xdane));
        EXPECT_EQ(quick.columnCount(), n);
        EXPECT_EQ(quick.rowCount(), r.state->lastRun().result->rowCount());
        EXPECT_EQ(quick.isWide(), c.wide);
        EXPECT_EQ(quick.wantsColour(), c.wide);
        EXPECT_EQ(quick.pageLayout().orientation(), c.orient);
        // The working copy it was made from is in the data folder.
        table::DbfReader yy(r.agency.dataFile(QStringLiteral("yy")));
        EXPECT_EQ(yy.fieldCount(), n);
    }
}

TEST(CsvExport, HeadingsFromSzkieletAndFieldsInScriptForm) {
    ListingRun r(L({"Nazwisko współwłaściciela", "Nazwisko klienta", "Przypis", "Data sprzedaży"}));
    r.state->addCriterion(QStringLiteral("Miasto"), QStringLiteral("#"),
                          Value::text(QStringLiteral("Gd")));
    ASSERT_EQ(r.go(), listings::RunStatus::Done);
    QStringList lines = QString::fromUtf8(listings::listingCsv(*r.state->lastRun().result,
                                                               r.state->lastRun().szkielet))
                            .split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    // Headings are cut to 20 characters by the skeleton.
    EXPECT_EQ(lines[0],
              QStringLiteral("Nazwisko współwłaści;Nazwisko klienta;Przypis;Data sprzedaży"));
    // A client without a co-owner gives an empty first cell. Amounts have a decimal point here,
    // unlike the mail merge rows with their comma.
    EXPECT_EQ(lines[1], QStringLiteral(";Kowalski;1200.50;01-03-2024"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Nowicka;Kowal;800.00;15-06-2023")));
    EXPECT_TRUE(
        lines.contains(QStringLiteral("\"O'Neil \"\"Bob\"\"; DROP TABLE kl;--\";99.00;05-05-2021")
                           .prepend(QLatin1Char(';'))));
    // A zero amount is written out as 0.00, while a missing date leaves nothing after the last
    // semicolon.
    EXPECT_TRUE(lines.contains(QStringLiteral(";Nowak;0.00;")));
    EXPECT_TRUE(lines.back().isEmpty()); // the last line ends with \n
}

// Years are padded or cut to four digits: 999 gives 0999, 1 gives 0001, and 12345 keeps its first
// four, 1234. An invalid QDate() is an empty cell, here a blank line because the table has one
// column.
TEST(CsvExport, DatesAreDayMonthAndFourDigitYear) {
    const table::Column opis = table::Column::character(QStringLiteral("opis"), 20);
    // The heading table has one row per column of the result, so its rows must be added in column
    // order.
    table::WorkTable szkielet(QStringLiteral("szkielet"), {opis});
    szkielet.appendRow({Value::text(QStringLiteral("Data"))});
    table::WorkTable result(QStringLiteral("wynik"), {table::Column::date(QStringLiteral("d"))});
    for (const QDate& d :
         {QDate(2024, 12, 31), QDate(999, 1, 5), QDate(1, 2, 3), QDate(), QDate(12345, 6, 7)})
        result.appendRow({Value::date(d)});
    EXPECT_EQ(listings::listingCsv(result, szkielet),
              QByteArray("Data\n31-12-2024\n05-01-0999\n03-02-0001\n\n07-06-1234\n"));
}

// Cells written from their stored form must read as the general path writes them: texts
// without trailing blanks (a no-break space is one), quoted when they hold ';', '"' or a line
// break, Polish letters as UTF-8; numbers as QString::number writes them; a column that had
// to keep plain values (a NULL) still gives its cells.
TEST(CsvExport, StoredCellsReadAsTheirValues) {
    const table::Column opis = table::Column::character(QStringLiteral("opis"), 20);
    table::WorkTable szkielet(QStringLiteral("szkielet"), {opis});
    for (const char* h : {"T", "N0", "N2", "N4", "Z"})
        szkielet.appendRow({Value::text(QString::fromLatin1(h))});
    table::WorkTable result(QStringLiteral("wynik"),
                            {table::Column::character(QStringLiteral("t"), 12),
                             table::Column::numeric(QStringLiteral("n0"), 12, 0),
                             table::Column::numeric(QStringLiteral("n2"), 14, 2),
                             table::Column::numeric(QStringLiteral("n4"), 18, 4),
                             table::Column::numeric(QStringLiteral("z"), 8, 2, true)});
    // Pairs of the stored text and the cell expected from it. Trailing blanks go before quoting,
    // so none is left inside the closing quote; leading blanks stay.
    const std::vector<std::pair<QString, QString>> texts = {
        {QStringLiteral("Łódź   "), QStringLiteral("Łódź")},
        {QStringLiteral("a;b"), QStringLiteral("\"a;b\"")},
        {QStringLiteral("say \"hi\"  "), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("two\nlines"), QStringLiteral("\"two\nlines\"")},
        {QStringLiteral("  lead\u00a0\u00a0"), QStringLiteral("  lead")},
        {QStringLiteral("ŻÓŁW źdźbło"), QStringLiteral("ŻÓŁW źdźbło")},
        {QString(), QString()},
    };
    // Several of these test rounding: 0.5, 1.5 and 2.5 lie halfway at no decimals, 1.005 and 2.675
    // have no exact binary form, and 1e-9 vanishes at four decimals.
    std::vector<double> numbers = {0.5,   1.5,   2.5,      -0.5,       -1.005, 1.005,
                                   0.125, -7.25, 1e15 + 1, 123456.789, 0.0,    99.995,
                                   1e-9,  -1e-9, 2.675,    1234567.891};
    // Many more, spread over magnitudes and signs, as a listing's amounts are.
    std::uint64_t x = 88172645463325252ull;
    // A xorshift generator with a fixed start, so the 2000 numbers are the same on every run and a
    // failure can be repeated. The start must not be zero, or x would stay zero.
    for (int i = 0; i < 2000; ++i) {
        x ^= x << 13, x ^= x >> 7, x ^= x << 17;
        const double mantissa = static_cast<double>(x % 100000000) / 1000.0;
        // The lowest bit picks the sign, and the bits from 40 up pick a power of ten from -2 to 4.
        // The largest possible amount is 99999.999 times 10000, or 999999990.
        numbers.push_back((x & 1 ? -mantissa : mantissa) * std::pow(10.0, int(x >> 40) % 7 - 2));
    }
    std::vector<QString> lines; // each row's line
    for (size_t i = 0; i < numbers.size(); ++i) {
        const auto& text = texts[i % texts.size()];
        // Every fifth row has NULL in z. The seven texts repeat at another pace, so each text
        // meets both a NULL and a number.
        const bool null = i % 5 == 0;
        const int row = result.appendRow({Value::text(text.first), Value::number(numbers[i]),
                                          Value::number(numbers[i]), Value::number(numbers[i]),
                                          null ? Value() : Value::number(numbers[i])});
        QString line = text.second;
        // The expected cells come from the value the table gives back, not from numbers[i], so the
        // test holds whatever a column does to a number when storing it.
        for (int c = 1; c <= 3; ++c)
            line += QLatin1Char(';') + QString::number(result.value(row, c).toNumber(), 'f',
                                                       result.column(c).decimals);
        line += QLatin1Char(';');
        if (!null)
            line += QString::number(result.value(row, 4).toNumber(), 'f', 2);
        lines.push_back(line + QLatin1Char('\n'));
    }
    QString expected = QStringLiteral("T;N0;N2;N4;Z\n");
    for (const QString& line : lines)
        expected += line;
    EXPECT_EQ(QString::fromUtf8(listings::listingCsv(result, szkielet)), expected);

    // Rows left out by the filter are left out here too, in a batch appended to earlier text.
    result.setFilter(
        table::Condition::compareNumber(QStringLiteral("n2"), table::Compare::Greater, 0));
    // appendListingCsvRows must keep the text already there and add no heading line, so the
    // expected text goes straight from "earlier" to the rows.
    QString shown = QStringLiteral("earlier\n");
    for (size_t i = 0; i < lines.size(); ++i)
        if (result.value(static_cast<int>(i), 2).toNumber() > 0)
            shown += lines[i];
    QByteArray more("earlier\n");
    listings::appendListingCsvRows(more, result);
    // Makes sure the filter did leave rows out, so that the comparison below is not made on the
    // full listing.
    EXPECT_LT(more.size(), expected.toUtf8().size());
    EXPECT_EQ(QString::fromUtf8(more), shown);
}

} // namespace
