// The CSV a listing writes straight from its tables' records against the CSV of the result the
// same listing keeps, over stored forms of numbers, dates and texts that other programs write.

#include "agency_fixture.h"
#include "listings/csv_export.h"
#include "listings/run.h"
#include "platform/table/dbf_reader.h"
#include "platform/ui/scripted_dialogs.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using fixture::Row;
using fixture::t;
using listings::ListingState;
using listings::RunStatus;
using table::Value;

// Stored bytes put into one field of one record, as another program may have written them.
struct Stored {
    const char* table;
    // Zero-based position in the data file; store multiplies it by the record length.
    int record;
    const char* field;
    QByteArray bytes; // as long as the field
};

// Pads with blanks but does not cut, so a text longer than `width` keeps its length and fails the
// size check in store.
QByteArray text(const char* bytes, int width) {
    return QByteArray(bytes).leftJustified(width, ' ');
}

// Overwrites one field in place, past any formatting a table writer would apply. It returns void
// because the ASSERT macros need that; a failed one leaves this function only, and the calling
// test goes on.
void store(const fixture::Agency& a, const Stored& s) {
    const QString path = a.dataFile(QString::fromLatin1(s.table));
    qint64 at = 0;
    {
        // The reader lives in its own block, so it is destroyed before the same file is opened for
        // writing.
        table::DbfReader reader(path);
        const int f = reader.requireField(QString::fromLatin1(s.field));
        // Equal lengths keep the write inside the field; a longer value would run into the next
        // field or record.
        ASSERT_EQ(reader.field(f).length, s.bytes.size()) << s.table << "." << s.field;
        ASSERT_LT(s.record, reader.recordCount()) << s.table;
        // With a header of 97 bytes, records of 50, record 2 and field offset 11, the write starts
        // at 97 + 100 + 11 = 208. The cast makes the product 64-bit.
        at = reader.layout().headerLength +
             static_cast<qint64>(s.record) * reader.layout().recordLength + reader.field(f).offset;
    }
    QFile file(path);
    // ReadWrite keeps the content; WriteOnly alone would truncate the file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(at));
    ASSERT_EQ(file.write(s.bytes), s.bytes.size());
}

void markCodePage(const fixture::Agency& a, const char* table, char mark) {
    QFile file(a.dataFile(QString::fromLatin1(table)));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Byte 29 of a DBF header holds the code page mark. The stored texts stay as they are, so the
    // same bytes are then read under another page.
    ASSERT_TRUE(file.seek(29));
    ASSERT_EQ(file.write(&mark, 1), 1);
}

// Clients K0.. with a policy each but the last three; two instalments for each policy but
// every fourth.
void agency(fixture::Agency& a, int clients) {
    // The two added entries let a listing show kwota and termin, columns of rata that the stored
    // forms below overwrite.
    auto entries = fixture::standardFields();
    entries.push_back({"Kwota raty", "rata", "kwota", "N", "12", " 2"});
    entries.push_back({"Termin raty", "rata", "termin", "D", " 8", " 0"});
    a.daneEx(entries);
    std::vector<Row> kl, pol, rata;
    for (int i = 0; i < clients; ++i) {
        const QByteArray nr = "K" + QByteArray::number(i);
        const QByteArray number = "P" + QByteArray::number(i);
        kl.push_back(
            fixture::kl(nr.constData(), "Nowak", "Jan", "Kraków", QDate(1980, 1, 1 + i % 28)));
        // With 24 clients, policies P0 to P20 are written, so pol holds records 0 to 20. A test
        // that stores into a record has to stay within that count.
        if (i >= clients - 3)
            continue;
        Row p = fixture::pol("PZU", "101001", "AA", number.constData(), "A1", nr.constData(),
                             QDate(2024, 1 + i % 12, 1), 10.0 * i, "ZK1", "H1");
        // Every fifth policy carries a note with a semicolon and quotes, which the CSV has to
        // quote and double.
        p[QStringLiteral("uwagi")] = t(i % 5 == 0 ? "uwaga; \"pilne\"" : "");
        pol.push_back(std::move(p));
        // The policy is already stored here, so it stays in the agency without instalments. For 24
        // clients that leaves 16 policies with two each, 32 records in rata.
        if (i % 4 == 3)
            continue;
        for (int k = 1; k <= 2; ++k)
            rata.push_back({{QStringLiteral("pol"), t(number.constData())},
                            {QStringLiteral("nrraty"), fixture::n(k)},
                            {QStringLiteral("kwota"), fixture::n(100.25 * k)},
                            {QStringLiteral("termin"), Value::date(QDate(2024, k, 10))}});
    }
    a.agency(QStringLiteral("kl"), kl);
    a.agency(QStringLiteral("pol"), pol);
    a.agency(QStringLiteral("rata"), rata);
}

// The reference side: runs the listing to a kept result and converts that. Without a result it
// returns an empty array instead of dereferencing nothing.
QByteArray keptCsv(const fixture::Agency& a, const QStringList& fields) {
    ListingState s(listings::DaneEx::load(a.program.mypath, nullptr));
    s.choose(fields);
    ui::ScriptedDialogs d;
    EXPECT_EQ(listings::run(s, a.program, d), RunStatus::Done);
    return s.lastRun().result ? listings::listingCsv(*s.lastRun().result, s.lastRun().szkielet)
                              : QByteArray();
}

QByteArray linesCsv(const fixture::Agency& a, const QStringList& fields) {
    ListingState s(listings::DaneEx::load(a.program.mypath, nullptr));
    s.choose(fields);
    ui::ScriptedDialogs d;
    QByteArray csv;
    int rowBatches = 0;
    // Both handlers are given, so the run is free to send either form. The heading is assigned
    // when the stream begins and the lines are appended to it; a batch of rows is merely counted,
    // and the check after the run fails if one came.
    const listings::RowStream stream{
        [&](ListingState& state) { csv = listings::listingCsvHeading(state.lastRun().szkielet); },
        [&](const table::WorkTable&) { ++rowBatches; },
        [&](const QByteArray& lines) { csv += lines; }};
    EXPECT_EQ(listings::runStreamed(s, a.program, d, stream), RunStatus::Done);
    EXPECT_EQ(rowBatches, 0) << "the listing came as rows, not as lines";
    return csv;
}

TEST(RecordCsv, LinesFromTheRecordsAreTheCsvOfTheKeptResult) {
    // The byte counts must match the columns: 12 for przyp and kwota, 2 for nrraty, 8 for dates,
    // 10 for the card parts, 30 for nazwisko. The zero-filled value is built by length because a
    // literal would end at its first zero byte.
    const std::vector<Stored> stored = {
        // numbers: as written, and every form that is not
        {"pol", 0, "przyp", "      123.45"},
        {"pol", 1, "przyp", "     -123.45"},
        {"pol", 2, "przyp", "       -0.00"},
        {"pol", 3, "przyp", "        0.00"},
        {"pol", 4, "przyp", "         .50"},
        {"pol", 5, "przyp", "        1,50"},
        {"pol", 6, "przyp", "       +3.00"},
        {"pol", 7, "przyp", "************"},
        {"pol", 8, "przyp", "      12.345"},
        {"pol", 9, "przyp", "      007.00"},
        {"pol", 10, "przyp", "           5"},
        {"pol", 11, "przyp", "            "},
        {"pol", 12, "przyp", QByteArray(12, '\0')},
        {"pol", 13, "przyp", "123456789012"},
        {"pol", 14, "przyp", "  -0.5      "},
        {"pol", 15, "przyp", "99999999.99-"},
        {"rata", 0, "nrraty", " 3"},
        {"rata", 1, "nrraty", "-0"},
        {"rata", 2, "nrraty", "03"},
        {"rata", 3, "nrraty", " ."},
        {"rata", 4, "nrraty", "-5"},
        {"rata", 5, "kwota", "1234567890.1"},
        {"rata", 6, "kwota", "0.1234567890"},
        // dates: valid, impossible, blank and garbage
        {"kl", 0, "dataur", "20240229"},
        {"kl", 1, "dataur", "20230229"},
        {"kl", 2, "dataur", "00000000"},
        {"kl", 3, "dataur", "        "},
        {"kl", 4, "dataur", "19000229"},
        {"kl", 5, "dataur", "20000229"},
        {"kl", 6, "dataur", "00010101"},
        {"kl", 7, "dataur", "2024013 "},
        {"kl", 8, "dataur", "20241301"},
        {"kl", 9, "dataur", "20240100"},
        {"kl", 10, "dataur", "20241231"},
        {"rata", 7, "termin", "20240431"},
        // texts: quotes, separators, blanks at either end, a byte of the page's letters
        {"kl", 11, "nazwisko", text("  O\"Neil; x", 30)},
        {"kl", 12, "nazwisko", text("", 30)},
        {"kl", 13, "nazwisko", text("\xA3ukasik\tz\rnowej lin\ni", 30)},
        // green cards: both parts trimmed, joined and cut to the card's width
        {"pol", 16, "zk_n", "  ZK 12   "},
        {"pol", 16, "h_nas2", " H9876543 "},
        {"pol", 17, "zk_n", "          "},
        {"pol", 17, "h_nas2", "    ;\"    "},
    };
    // Every overwritten column appears here; "Zielona Karta" stands for both zk_n and h_nas2.
    const QStringList fields = {
        "Nazwisko klienta", "Imię klienta",   "Miasto",     "Data urodzenia", "Numer polisy",
        "Towarzystwo",      "Data sprzedaży", "Przypis",    "Agent",          "Zielona Karta",
        "Uwagi do polisy",  "Numer raty",     "Kwota raty", "Termin raty",
    };
    // The table's own page, and one whose bytes the result's page does not all hold.
    for (const char mark : {'\0', '\x64'}) {
        SCOPED_TRACE(static_cast<int>(mark));
        // A new agency for each mark, so nothing of the first pass carries over to the second.
        fixture::Agency a;
        agency(a, 24);
        for (const Stored& s : stored) {
            SCOPED_TRACE(std::string(s.table) + "." + s.field);
            store(a, s);
        }
        // Only the header of kl changes; pol and rata keep theirs.
        if (mark != '\0')
            markCodePage(a, "kl", mark);
        const QByteArray kept = keptCsv(a, fields);
        EXPECT_EQ(linesCsv(a, fields), kept);
        // The stored forms reached the listing.
        for (const char* part :
             {"123.45;", "-123.45;", ";0.50;", ";1.50;", "29-02-2024;", "31-12-2024;",
              "\"  O\"\"Neil; x\"", "ZK 12H9876", "\"uwaga; \"\"pilne\"\"\"", ";\";\"\"\";"}) {
            // Equality alone would also hold for two outputs that both lost the values. "  ZK 12
            // " and " H9876543 " trim to 5 and 8 characters, join to 13 and are cut to 10: "ZK
            // 12H9876". A stored 1,50 comes out as 1.50.
            EXPECT_TRUE(kept.contains(part)) << part;
        }
    }
}

TEST(RecordCsv, ListingsOfOneTableOrWithRepeatedRowsComeAsTheKeptResult) {
    fixture::Agency a;
    agency(a, 12);
    // Two instalments of one policy alike: the listing drops the second.
    store(a, {"rata", 1, "nrraty", " 1"});
    // The altered pair belongs to policy P0. On Numer raty alone it is a repeat, while with Kwota
    // raty the two rows still differ, 100.25 against 200.50.
    const std::vector<QStringList> listings = {
        {"Nazwisko klienta", "Data urodzenia"},
        {"Numer raty"},
        {"Numer polisy", "Numer raty", "Kwota raty"},
        {"Zielona Karta"},
        {"Uwagi do polisy", "Przypis"},
    };
    for (const QStringList& fields : listings) {
        SCOPED_TRACE(fields.join(QLatin1Char(',')).toStdString());
        // linesCsv also fails when a listing falls back to rows, so dropping repeats has to work
        // in the line form as well.
        EXPECT_EQ(linesCsv(a, fields), keptCsv(a, fields));
    }
}

} // namespace
