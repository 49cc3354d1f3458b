// What each output of a listing holds, at the edges of its limits, and the refusal's words.
#include "listings/counted.h"
#include "listings/listing_outputs.h"

#include <gtest/gtest.h>

namespace {

using listings::ChoosingIn;
using listings::OutputKind;

// Checks the list of listing outputs through its lookups and through tooBigFor, which gives an
// empty optional when a listing fits and a Polish refusal when it does not. The first two tests
// feed that function tables of cases, one for the verdict alone and one for the full wording. The
// others pin the noun forms seen in those refusals, the names and option buttons by which an
// output is chosen, and the parts an entry must carry. The tests share no state, so their order
// does not matter.
TEST(ListingOutputs, EachOutputTakesAListingUpToItsLimitCountingItsOwnRowsAndColumns) {
    struct Case {
        OutputKind kind;
        // Needs 64 bits, since the 3500000000 used below does not fit a 32-bit int. With -1 here
        // the columns alone decide: 16383 still fits the formatted sheet and 16384 does not.
        std::int64_t rows;
        int columns;
        bool fits;
    };
    // The cases come mostly in pairs on either side of a limit. For the formatted sheet 1048572 +
    // 4 rows of its own make exactly 1048576, and 16383 + 1 column make 16384; the plain sheet
    // spends one row and no column, so it takes 1048575 rows and all 16384 columns.
    const Case cases[] = {
        // A1 title, A2 empty, row 3 headings, the totals under the data; column A "Lp".
        {OutputKind::FormattedSheet, 1048572, 1, true},
        {OutputKind::FormattedSheet, 1048573, 1, false},
        {OutputKind::FormattedSheet, 10, 16383, true},
        {OutputKind::FormattedSheet, 10, 16384, false},
        {OutputKind::FormattedSheet, -1, 16384, false},
        {OutputKind::FormattedSheet, -1, 16383, true},
        // Row 1 the headings.
        {OutputKind::PlainSheet, 1048575, 16384, true},
        {OutputKind::PlainSheet, 1048576, 1, false},
        {OutputKind::PlainSheet, 10, 16385, false},
        // The heading row of the table counts.
        {OutputKind::WordTable, 99999, 63, true},
        {OutputKind::WordTable, 100000, 1, false},
        {OutputKind::WordTable, 10, 64, false},
        // Letters are streamed: no count is too many.
        {OutputKind::MailMerge, 3500000000, 255, true},
        {OutputKind::MailMerge, 10, 256, false},
        {OutputKind::Preview, 100000, 1000, true},
        {OutputKind::Preview, 100001, 1, false},
        {OutputKind::PrintedReport, 3500000000, 255, true},
        {OutputKind::PrintedReport, 10, 256, false},
        {OutputKind::Csv, 3500000000, 5000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(listings::listingOutput(c.kind).caption.toStdString() + " " +
                     std::to_string(c.rows) + "x" + std::to_string(c.columns));
        // The place of choosing may change only the words of a refusal, never whether there is
        // one.
        for (ChoosingIn where : {ChoosingIn::Window, ChoosingIn::CommandLine})
            EXPECT_EQ(!listings::tooBigFor(c.kind, c.rows, c.columns, where), c.fits);
    }
}

TEST(ListingOutputs, TheRefusalGivesTheCountTheLimitAndTheOutputsThatTakeIt) {
    struct Case {
        OutputKind kind;
        std::int64_t rows;
        int columns;
        // Decides how the alternatives are named: by quoted captions in the window, by --wyjscie
        // values on the command line. CSV has no button, so the window's text points to
        // ridarud-cli for it.
        ChoosingIn where;
        const char* text;
    };
    // The alternatives are worked out from the size, not fixed per output. 1048574 rows are two
    // too many for the formatted sheet but fit the plain one, which is therefore offered; at
    // 3500000 rows both sheets drop out. With 16384 columns the outputs limited to 255 drop out,
    // while the plain sheet and Formatka stay.
    const Case cases[] = {
        {OutputKind::FormattedSheet, 3500000, 9, ChoosingIn::Window,
         "Zestawienie ma 3 500 000 wierszy; arkusz Excela mieści najwyżej 1 048 576 wierszy "
         "razem z tytułem, pustym wierszem, nagłówkiem i wierszem sum, czyli 1 048 572 wiersze "
         "zestawienia.\rZestawienie tej wielkości przyjmą: \"Korespondencja Word\", \"Raport "
         "Qt\", plik CSV z ridarud-cli (--wyjscie csv).\t"},
        {OutputKind::PlainSheet, 3500000, 9, ChoosingIn::CommandLine,
         "Zestawienie ma 3 500 000 wierszy; arkusz Excela mieści najwyżej 1 048 576 wierszy "
         "razem z nagłówkiem, czyli 1 048 575 wierszy zestawienia.\rZestawienie tej wielkości "
         "przyjmą: --wyjscie korespondencja, --wyjscie pdf, --wyjscie csv.\t"},
        {OutputKind::FormattedSheet, 1048574, 2, ChoosingIn::Window,
         "Zestawienie ma 1 048 574 wiersze; arkusz Excela mieści najwyżej 1 048 576 wierszy "
         "razem z tytułem, pustym wierszem, nagłówkiem i wierszem sum, czyli 1 048 572 wiersze "
         "zestawienia.\rZestawienie tej wielkości przyjmą: \"EXCEL, arkusz niesformatowany\", "
         "\"Korespondencja Word\", \"Raport Qt\", plik CSV z ridarud-cli (--wyjscie csv).\t"},
        {OutputKind::WordTable, -1, 64, ChoosingIn::CommandLine,
         "Zestawienie ma 64 kolumny; tabela dokumentu Word mieści najwyżej 63 kolumny.\r"
         "Zestawienie tej wielkości przyjmą: --wyjscie xlsx, --wyjscie xlsx-prosty, --wyjscie "
         "korespondencja, --wyjscie pdf, --wyjscie csv.\t"},
        {OutputKind::Preview, 100001, 3, ChoosingIn::Window,
         "Zestawienie ma 100 001 wierszy; Formatka mieści najwyżej 100 000 wierszy.\r"
         "Zestawienie tej wielkości przyjmą: \"EXCEL, arkusz sformatowany\", \"EXCEL, arkusz "
         "niesformatowany\", \"Korespondencja Word\", \"Raport Qt\", plik CSV z ridarud-cli "
         "(--wyjscie csv).\t"},
        {OutputKind::FormattedSheet, 5, 16384, ChoosingIn::Window,
         "Zestawienie ma 16 384 kolumny; arkusz Excela mieści najwyżej 16 384 kolumny razem z "
         "kolumną Lp, czyli 16 383 kolumny zestawienia.\rZestawienie tej wielkości przyjmą: "
         "\"EXCEL, arkusz niesformatowany\", \"Formatka\", plik CSV z ridarud-cli (--wyjscie "
         "csv).\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The whole text is compared, control characters included, so any change of wording must
        // be made here too.
        EXPECT_EQ(listings::tooBigFor(c.kind, c.rows, c.columns, c.where),
                  std::optional<QString>(QString::fromUtf8(c.text)));
    }
}

// The singular is for exactly 1, so 101 takes "wierszy". Numbers ending in 2, 3 or 4 take
// "wiersze", unless they end in 12, 13 or 14: 22 gives "wiersze", 12 and 112 give "wierszy". Zero
// goes with the last form, and thousands are set apart in groups of three.
TEST(ListingOutputs, CountsTakeThePolishFormOfTheirNoun) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1, "1 wiersz"},
        {2, "2 wiersze"},
        {4, "4 wiersze"},
        {5, "5 wierszy"},
        {12, "12 wierszy"},
        {14, "14 wierszy"},
        {22, "22 wiersze"},
        {101, "101 wierszy"},
        {112, "112 wierszy"},
        {1234, "1 234 wiersze"},
        {1048576, "1 048 576 wierszy"},
        {0, "0 wierszy"},
    };
    for (const auto& [n, text] : cases)
        EXPECT_EQ(listings::counted(n, "wiersz", "wiersze", "wierszy"), QString::fromUtf8(text));
}

TEST(ListingOutputs, TheCommandLineNamesItsOutputsAndTheWindowItsChoices) {
    EXPECT_EQ(listings::outputNamed(QStringLiteral("xlsx")), OutputKind::FormattedSheet);
    EXPECT_EQ(listings::outputNamed(QStringLiteral("xlsx-prosty")), OutputKind::PlainSheet);
    EXPECT_EQ(listings::outputNamed(QStringLiteral("docx")), OutputKind::WordTable);
    EXPECT_EQ(listings::outputNamed(QStringLiteral("korespondencja")), OutputKind::MailMerge);
    EXPECT_EQ(listings::outputNamed(QStringLiteral("pdf")), OutputKind::PrintedReport);
    EXPECT_EQ(listings::outputNamed(QStringLiteral("csv")), OutputKind::Csv);
    // Formatka can be chosen in the window only, so its caption must not work as a command line
    // name.
    EXPECT_FALSE(listings::outputNamed(QStringLiteral("formatka")).has_value());
    // An entry may lack a name, and an empty argument must not select it.
    EXPECT_FALSE(listings::outputNamed(QString()).has_value());
}

// The window's option buttons and the command line's names come from the one list.
TEST(ListingOutputs, TheWindowOffersOneOptionButtonPerChoiceAndTheCommandLineItsNames) {
    QStringList options;
    for (const listings::ListingOutput* o : listings::windowOptions())
        options.append(o->option);
    EXPECT_EQ(options,
              (QStringList{"EXCEL", "WORD", "Korespondencja Word", "Formatka", "Raport Qt"}));
    // The sheets share "EXCEL": its button stands for the first of them.
    EXPECT_EQ(listings::windowOptions().front()->kind, OutputKind::FormattedSheet);
    // Both sheets appear here, unlike among the buttons, because each has its own name.
    EXPECT_EQ(listings::outputNames(),
              (QStringList{"csv", "xlsx", "xlsx-prosty", "docx", "korespondencja", "pdf"}));
}

// What an entry of the list needs to be chosen, refused by name and written: an output added
// without one of them would be offered and then do nothing, or be refused without a name.
TEST(ListingOutputs, EveryOutputIsOfferedSomewhereAndHasAWayToBeWritten) {
    // Collects the names met so far; a repeated one would leave outputNamed with two entries to
    // choose from.
    QStringList names;
    for (const listings::ListingOutput& o : listings::listingOutputs()) {
        SCOPED_TRACE(o.name.toStdString() + " / " + o.option.toStdString());
        EXPECT_TRUE(!o.name.isEmpty() || !o.option.isEmpty());
        if (!o.option.isEmpty()) {
            EXPECT_FALSE(o.caption.isEmpty());
        }
        if (!o.name.isEmpty()) {
            EXPECT_FALSE(names.contains(o.name));
            names.append(o.name);
            EXPECT_FALSE(o.help.isEmpty());
        }
        // Compares addresses, not contents: the lookup must return the list's own entry, and two
        // entries of the same kind would fail here.
        EXPECT_EQ(&listings::listingOutput(o.kind), &o);
        // An output is either written to a file or sent, not both. A file output needs its writer,
        // a status text and an extension.
        if (o.file) {
            EXPECT_TRUE(bool(o.file->write));
            EXPECT_FALSE(o.file->status.isEmpty());
            EXPECT_FALSE(o.file->extension.isEmpty());
            EXPECT_FALSE(bool(o.send));
        } else {
            // CSV alone is written as the rows come, by ridarud-cli's stream.
            EXPECT_EQ(bool(o.send), o.kind != OutputKind::Csv);
        }
    }
}

} // namespace
