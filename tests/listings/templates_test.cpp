/*
 * Drives the listing window's state, ListingState, and its template table, Szablon, against a real
 * program folder, with scripted dialogs standing in for the user. The usual path is: choose fields
 * and criteria in one window, queue the answer to the name prompt, save, then open a second window
 * and pick the saved row, so that what is checked has gone through the file. Stored memos are also
 * read straight from the table, apart from the loading code under test. The last tests need no
 * template: they check the window's own rules for moving fields, editing criteria, sorting and
 * choosing an output.
 */
#include "agency_fixture.h"
#include "listings/listing_state.h"
#include "listings/memo_lines.h"
#include "listings/run.h"
#include "listings/szablon.h"
#include "platform/table/dbf_reader.h"
#include "platform/table/table_error.h"
#include "platform/ui/scripted_dialogs.h"
#include "support/qt_printers.h"
#include "support/replace_bytes.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using listings::ListingState;
using listings::OutputKind;
using listings::Szablon;
using table::Value;

TEST(MemoLines, SplitAtEveryLineEndKeepingEmptyLines) {
    struct Case {
        QString memo;
        QStringList lines;
    };
    // A line end closes a line, so a final one opens no further empty line: "a\r" is one line,
    // while "AND\r\r" is two, the second empty. CR followed by LF counts as one line end, but LF
    // followed by CR counts as two, which is why "a\n\r" gives an extra empty line.
    const std::vector<Case> cases = {
        {QString(), {}},
        {QStringLiteral("a\r"), L({"a"})},
        {QStringLiteral("a"), L({"a"})},
        {QStringLiteral("a\rb\r"), L({"a", "b"})},
        {QStringLiteral("a\r\rb\r"), L({"a", "", "b"})},
        {QStringLiteral("AND\r\r"), L({"AND", ""})},
        {QStringLiteral("\r"), L({""})},
        {QStringLiteral("a\r\nb\nc\r"), L({"a", "b", "c"})},
        {QStringLiteral("a\n\r"), L({"a", ""})},
    };
    // The trace names the memo, since one assertion serves the whole table of cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        EXPECT_EQ(listings::memoLines(c.memo), c.lines);
    }
    // The way back: each line is trimmed and closed with a CR, the last one too, so an empty line
    // in the middle survives as a bare CR. No lines give an empty memo rather than a single CR,
    // which would read back as one empty line.
    EXPECT_EQ(listings::memoText(L({" a ", "", "OR"})), QStringLiteral("a\r\rOR\r"));
    EXPECT_EQ(listings::memoText({}), QString());
}

// The listing window's state over a program folder, saving through scripted dialogs.
struct Window {
    fixture::Agency agency;
    ui::ScriptedDialogs dialogs;

    // The folder has to be filled before open() or szablon() is called, as both read from it.
    Window() { fixture::standardAgency(agency); }

    // Each call loads the field list from the folder again, so a window opened after
    // agency.daneEx(fields) works with the changed list. Two windows share nothing but the files,
    // which makes a second one a fair check of what was saved.
    std::unique_ptr<ListingState> open() const {
        return std::make_unique<ListingState>(listings::DaneEx::load(
            agency.program.mypath, agency.program.environment->sharedCollation()));
    }
    Szablon szablon() const { return Szablon(agency.program.mypath); }
    QByteArray bytes(const QString& programFile) const {
        return testfiles::fileBytes(agency.program.mypath + programFile);
    }

    // The stored memos of a template row, exactly as in the file.
    std::map<QString, QString> storedMemos(std::int64_t record) const {
        // Reads through DbfReader and not through Szablon, so a mistake made alike in saving and
        // loading cannot hide. Nothing is trimmed here: callers compare the CRs exactly and trim
        // the title themselves.
        table::DbfReader r(agency.programFile(listings::kSzablon));
        std::map<QString, QString> out;
        QByteArray buf;
        // readRecord gives false for a row marked deleted, so this helper is only for live rows.
        EXPECT_TRUE(r.readRecord(record, buf));
        for (const char* f : {"tytul", "dd", "pole", "znak", "wart", "logicz"})
            out[QString::fromLatin1(f)] =
                r.value(buf.constData(), r.requireField(QString::fromLatin1(f))).toText();
        return out;
    }
};

// The full round trip: three fields and three criteria of different types are saved, checked as
// raw memos, then loaded into a fresh window and compared with the first one.
TEST(Templates, SaveAsNewWritesEveryLineWithACarriageReturnAndLoadsBack) {
    Window w;
    auto s = w.open();
    s->setTitle(QStringLiteral("Polisy OC 2024   "));
    s->choose(L({"Numer polisy", "Nazwisko klienta", "Przypis"}));
    s->addCriterion(QStringLiteral("Przypis"), QStringLiteral(">="), Value::number(12.5));
    s->setLogicz(0, QStringLiteral("AND"));
    s->addCriterion(QStringLiteral("Data sprzedaży"), QStringLiteral("<="),
                    Value::date(QDate(2010, 12, 31)));
    s->setLogicz(1, QStringLiteral("OR"));
    // A value of spaces only. It must still take up a line in the memo, or the values after it
    // would slide onto the wrong criterion.
    s->addCriterion(QStringLiteral("Miasto"), QStringLiteral("="),
                    Value::text(QStringLiteral("  ")));
    // The last criterion has no operator.
    Szablon sz = w.szablon();
    // Scripted answers are used up in order, so the answer must be queued before the call that
    // raises the prompt.
    w.dialogs.answerPromptNext(QStringLiteral("Polisy OC 2024"));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
    auto prompts = w.dialogs.prompts();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].prompt, QStringLiteral("Podaj"));
    EXPECT_EQ(prompts[0].title, QStringLiteral("Zapisywanie nazwy szablonu zestawienia"));
    // The window's title was set with three trailing spaces; the name proposed comes without them.
    EXPECT_EQ(prompts[0].proposed, QStringLiteral("Polisy OC 2024"));
    ASSERT_TRUE(s->currentTemplate().has_value());
    EXPECT_TRUE(s->pickerOnNowe()); // the picker's entry does not change
    EXPECT_FALSE(s->canDelete());

    // currentTemplate() holds the record number of the row just written, which is what storedMemos
    // takes.
    auto memos = w.storedMemos(*s->currentTemplate());
    EXPECT_EQ(memos["tytul"].trimmed(), QStringLiteral("Polisy OC 2024"));
    EXPECT_EQ(memos["dd"], QStringLiteral("Numer polisy\rNazwisko klienta\rPrzypis\r"));
    // The four criteria memos run in parallel: line i of pole, znak, wart and logicz together make
    // criterion i. All four therefore hold three lines here, with an empty line wherever a
    // criterion has no value or no operator.
    EXPECT_EQ(memos["pole"], QStringLiteral("Przypis\rData sprzedaży\rMiasto\r"));
    EXPECT_EQ(memos["znak"], QStringLiteral(">=\r<=\r=\r"));
    // 12.5 in N(12,2) is 12,50; the date dd-mm-yyyy; the empty text an empty line.
    EXPECT_EQ(memos["wart"], QStringLiteral("12,50\r31-12-2010\r\r"));
    EXPECT_EQ(memos["logicz"], QStringLiteral("AND\rOR\r\r"));

    auto rows = sz.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].isNowe());
    // A fresh window, so everything below comes from the table and nothing from the state of s.
    auto t = w.open();
    t->pickTemplate(rows[1]);
    EXPECT_FALSE(t->pickerOnNowe());
    EXPECT_TRUE(t->canDelete());
    EXPECT_EQ(t->title(), QStringLiteral("Polisy OC 2024"));
    EXPECT_EQ(t->chosen(), L({"Numer polisy", "Nazwisko klienta", "Przypis"}));
    EXPECT_FALSE(t->offered().contains(QStringLiteral("Przypis")));
    // A chosen field leaves the offered list, so three chosen fields leave three fewer on offer.
    EXPECT_EQ(t->offered().size(), static_cast<qsizetype>(fixture::standardFields().size() - 3));
    EXPECT_EQ(t->sprawdz().rowCount(), 3);
    ASSERT_EQ(t->wybor().rowCount(), 3);
    // Loading a template makes its first criterion the current one; with no criteria the index is
    // -1, as the next test shows.
    EXPECT_EQ(t->currentCriterion(), 0);
    auto cell = [&](int r, const char* c) {
        return t->wybor().value(r, QString::fromLatin1(c)).toText().trimmed();
    };
    EXPECT_EQ(cell(0, "pole"), QStringLiteral("przyp"));
    EXPECT_EQ(cell(0, "dec"), QStringLiteral("2"));
    EXPECT_EQ(cell(0, "kryt"), QStringLiteral("12,50"));
    EXPECT_EQ(cell(1, "kryt"), QStringLiteral("31-12-2010"));
    // The memo holds only text, so the date in krytD has to be rebuilt from "31-12-2010" on
    // loading.
    EXPECT_EQ(t->wybor().value(1, QStringLiteral("krytD")).toDate(), QDate(2010, 12, 31));
    EXPECT_EQ(cell(2, "kryt"), QString());
    EXPECT_EQ(cell(2, "logicz"), QString());
    EXPECT_EQ(cell(1, "logicz"), QStringLiteral("OR"));
    EXPECT_EQ(t->definition().wart, s->definition().wart);
}

// No criteria must be stored as empty memos, not as a lone CR: memoLines reads "\r" as one empty
// line, and that would load as a criterion without a field.
TEST(Templates, WithoutCriteriaTheCriteriaMemosStayEmpty) {
    Window w;
    auto s = w.open();
    s->choose(L({"Nazwisko klienta"}));
    Szablon sz = w.szablon();
    w.dialogs.answerPromptNext(QStringLiteral("Klienci"));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
    auto memos = w.storedMemos(*s->currentTemplate());
    for (const char* f : {"pole", "znak", "wart", "logicz"})
        EXPECT_TRUE(memos[QString::fromLatin1(f)].isEmpty()) << f;
    auto t = w.open();
    t->load(sz.rows().back());
    EXPECT_EQ(t->wybor().rowCount(), 0);
    EXPECT_EQ(t->currentCriterion(), -1);
}

// A name of spaces counts as empty, and nullopt stands for a cancelled prompt. Both make saveAsNew
// return false, and the single row left at the end is "Nowe".
TEST(Templates, AnEmptyOrCancelledNameSavesNothing) {
    Window w;
    auto s = w.open();
    Szablon sz = w.szablon();
    w.dialogs.answerPromptNext(QStringLiteral("   "));
    w.dialogs.answerPromptNext(std::nullopt);
    EXPECT_FALSE(s->saveAsNew(sz, w.dialogs));
    EXPECT_FALSE(s->saveAsNew(sz, w.dialogs));
    EXPECT_EQ(sz.rows().size(), 1u);
}

// Names are not keys: a second save under the same name adds a row instead of replacing the first,
// and nr tells the two apart.
TEST(Templates, TwoTemplatesMayShareANameAndKeepThePickerOrder) {
    Window w;
    auto s = w.open();
    s->choose(L({"Nazwisko klienta"}));
    Szablon sz = w.szablon();
    w.dialogs.answerPromptNext(QStringLiteral("Klienci"));
    w.dialogs.answerPromptNext(QStringLiteral("Klienci"));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
    // choose adds to the fields already chosen, so the second template holds both fields while the
    // stored first one keeps its single field.
    s->choose(L({"Miasto"}));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
    auto rows = sz.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].tytul, QStringLiteral("Nowe"));
    EXPECT_EQ(rows[1].tytul, QStringLiteral("Klienci"));
    EXPECT_EQ(rows[2].tytul, QStringLiteral("Klienci"));
    EXPECT_EQ(rows[1].definition.dd, L({"Nazwisko klienta"}));
    EXPECT_EQ(rows[2].definition.dd, L({"Nazwisko klienta", "Miasto"}));
    EXPECT_LT(rows[1].nr, rows[2].nr);
}

// The name begins with "Nowe" on purpose: a comparison by prefix would take this template for the
// reset entry and load nothing from it.
TEST(Templates, OnlyTheEntryTitledExactlyNoweResets) {
    Window w;
    auto s = w.open();
    s->choose(L({"Miasto"}));
    Szablon sz = w.szablon();
    w.dialogs.answerPromptNext(QStringLiteral("Nowe polisy"));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
    auto t = w.open();
    t->pickTemplate(sz.rows().back());
    EXPECT_FALSE(t->pickerOnNowe());
    EXPECT_EQ(t->chosen(), L({"Miasto"}));
    EXPECT_EQ(t->title(), QStringLiteral("Nowe polisy"));
    t->pickTemplate(sz.rows().front());
    EXPECT_TRUE(t->pickerOnNowe());
    EXPECT_TRUE(t->chosen().isEmpty());
    EXPECT_TRUE(t->title().isEmpty());
}

// Corrections overwrite the picked row in place and raise no prompt. The new title typed in the
// window does not reach the stored name, the cleared criteria empty their memos, and the number of
// rows stays at two.
TEST(Templates, CorrectionsReplaceTheDefinitionAndKeepTheName) {
    Window w;
    auto s = w.open();
    s->choose(L({"Nazwisko klienta"}));
    s->addCriterion(QStringLiteral("Miasto"), QStringLiteral("="),
                    Value::text(QStringLiteral("Kraków")));
    Szablon sz = w.szablon();
    w.dialogs.answerPromptNext(QStringLiteral("Klienci"));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
    auto t = w.open();
    t->pickTemplate(sz.rows().back());
    t->setTitle(QStringLiteral("Inny tytuł"));
    t->clearCriteria();
    t->choose(L({"Imię klienta"}));
    t->saveCorrections(sz);
    auto row = sz.rows().back();
    EXPECT_EQ(row.tytul, QStringLiteral("Klienci"));
    EXPECT_EQ(row.definition.dd, L({"Nazwisko klienta", "Imię klienta"}));
    EXPECT_TRUE(row.definition.pole.isEmpty());
    EXPECT_EQ(sz.rows().size(), 2u);
}

// The table would keep a "?" for a character its code page lacks and cut a name longer than
// its field: such a template is refused saying which characters or how long, and the files
// stay as they were; what fits is kept exactly.
TEST(Templates, WhatTheTableCannotHoldIsRefusedSayingWhyAndNothingIsWritten) {
    // Exactly 60 characters, 20 typed and 40 times "x", which is the most the name field holds.
    // The Polish letters and the euro sign are in windows-1250, so this name must be stored
    // unchanged.
    const QString fits60 = QStringLiteral("Zażółć gęślą jaźń € ") + QString(40, QLatin1Char('x'));
    const QString page = QStringLiteral("windows-1250 tabeli szablonów");
    struct Case {
        QString name;
        QString value; // of a criterion on Miasto
        QString refusal;
    };
    // A repeated character is named once, in order of first appearance: the second name has two
    // arrows but the message lists one. The emoji is two UTF-16 units in a QString and must still
    // be shown whole. The length cases cover the Polish plural forms: 61 - 60 = 1 znak, 62 - 60 =
    // 2 znaki, 89 - 60 = 29 znaków.
    const Case cases[] = {
        {QStringLiteral("Przypis ≥ 1000"), QStringLiteral("Kraków"),
         QStringLiteral("Nazwa szablonu zawiera znaki, których nie ma w stronie kodowej %1: "
                        "\"≥\". Proszę je zastąpić innymi.")
             .arg(page)},
        {QStringLiteral("Raty → Kraków ≥ → 😀"), QStringLiteral("Kraków"),
         QStringLiteral("Nazwa szablonu zawiera znaki, których nie ma w stronie kodowej %1: "
                        "\"→\", \"≥\", \"😀\". Proszę je zastąpić innymi.")
             .arg(page)},
        {QString(89, QLatin1Char('a')), QStringLiteral("Kraków"),
         QStringLiteral("Nazwa szablonu ma 89 znaków, a tabela szablonów mieści najwyżej 60 "
                        "znaków. Proszę skrócić nazwę o 29 znaków.")},
        {QString(61, QLatin1Char('a')), QStringLiteral("Kraków"),
         QStringLiteral("Nazwa szablonu ma 61 znaków, a tabela szablonów mieści najwyżej 60 "
                        "znaków. Proszę skrócić nazwę o 1 znak.")},
        {QString(62, QLatin1Char('a')), QStringLiteral("Kraków"),
         QStringLiteral("Nazwa szablonu ma 62 znaki, a tabela szablonów mieści najwyżej 60 "
                        "znaków. Proszę skrócić nazwę o 2 znaki.")},
        {QStringLiteral("Klienci"), QStringLiteral("≥ 5"),
         QStringLiteral("Wartość kryterium na polu \"Miasto\" zawiera znaki, których nie ma w "
                        "stronie kodowej %1: \"≥\". Proszę je zastąpić innymi.")
             .arg(page)},
        {fits60, QStringLiteral("Łódź"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A new folder for each case, so that the row count and the file bytes compared below owe
        // nothing to an earlier case.
        Window w;
        auto s = w.open();
        s->choose(L({"Nazwisko klienta"}));
        s->addCriterion(QStringLiteral("Miasto"), QStringLiteral("="), Value::text(c.value));
        Szablon sz = w.szablon();
        // Both files are read after Szablon is opened and just before the save, so any difference
        // found later comes from the refused save itself. The memo file matters too: text could be
        // added there even if the table row were never written.
        const QByteArray dbf = w.bytes(listings::kSzablon + ".dbf");
        const QByteArray fpt = w.bytes(listings::kSzablon + ".fpt");
        w.dialogs.answerPromptNext(c.name);
        // An empty refusal marks a case that must be saved and kept character for character.
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
            const auto stored = w.storedMemos(*s->currentTemplate());
            EXPECT_EQ(stored.at("tytul").trimmed(), c.name.trimmed());
            EXPECT_EQ(stored.at("wart"), c.value + QLatin1Char('\r'));
            continue;
        }
        try {
            s->saveAsNew(sz, w.dialogs);
            // Reached when saveAsNew returns at all, whether true or false: a refusal has to
            // arrive as an exception carrying the message.
            ADD_FAILURE() << "saved";
        } catch (const listings::TemplateRefusal& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        EXPECT_TRUE(w.bytes(listings::kSzablon + ".dbf") == dbf) << "the table was written";
        EXPECT_TRUE(w.bytes(listings::kSzablon + ".fpt") == fpt) << "the memo file was written";
        EXPECT_EQ(sz.rows().size(), 1u);
    }

    // Corrections too: the stored definition stays.
    Window w;
    auto s = w.open();
    s->choose(L({"Nazwisko klienta"}));
    Szablon sz = w.szablon();
    w.dialogs.answerPromptNext(QStringLiteral("Klienci"));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
    // saveAsNew leaves the picker on "Nowe", so the saved row is picked first, as a user would do
    // before correcting it.
    s->pickTemplate(sz.rows().back());
    s->addCriterion(QStringLiteral("Miasto"), QStringLiteral("="),
                    Value::text(QStringLiteral("≠ Kraków")));
    EXPECT_THROW(s->saveCorrections(sz), listings::TemplateRefusal);
    EXPECT_TRUE(sz.rows().back().definition.pole.isEmpty());
}

// Covers deletion from both sides: the window declines quietly with false, while the table, called
// directly with the record of "Nowe", throws.
TEST(Templates, DeleteMarksTheRowAndNoweIsNeverChanged) {
    Window w;
    auto s = w.open();
    s->choose(L({"Nazwisko klienta"}));
    Szablon sz = w.szablon();
    w.dialogs.answerPromptNext(QStringLiteral("Do usunięcia"));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
    const auto nowe = sz.rows().front();
    const auto doomed = sz.rows().back();

    // On "Nowe" the window offers neither deletion nor corrections; the table refuses both.
    s->pickTemplate(nowe);
    EXPECT_FALSE(s->canDelete());
    EXPECT_FALSE(s->deleteCurrent(sz, w.dialogs));
    EXPECT_THROW(sz.remove(nowe.record), table::TableError);
    EXPECT_THROW(sz.saveCorrections(nowe.record, s->definition()), table::TableError);

    s->pickTemplate(doomed);
    // Answering No keeps the row. The box is shown again for Yes, so two messages are recorded and
    // the checks below look at the second.
    w.dialogs.answerNext(ui::Answer::No);
    EXPECT_FALSE(s->deleteCurrent(sz, w.dialogs));
    EXPECT_EQ(sz.rows().size(), 2u);
    w.dialogs.answerNext(ui::Answer::Yes);
    EXPECT_TRUE(s->deleteCurrent(sz, w.dialogs));
    auto boxes = w.dialogs.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Usunąć szblon zestawienia: Do usunięcia\t"));
    EXPECT_EQ(boxes[1].title, QStringLiteral("UWAGA"));
    EXPECT_EQ(boxes[1].icon, ui::Icon::Question);
    EXPECT_EQ(boxes[1].buttons, ui::Buttons::YesNo);
    // After a deletion the window falls back to "Nowe" with nothing chosen, so it no longer shows
    // a template that is gone.
    EXPECT_TRUE(s->pickerOnNowe());
    EXPECT_TRUE(s->chosen().isEmpty());

    auto rows = sz.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].isNowe());
    // The row is still in the file, marked deleted: the table is never packed.
    table::DbfReader r(w.agency.programFile(listings::kSzablon));
    EXPECT_EQ(r.recordCount(), 2);
    QByteArray buf;
    EXPECT_FALSE(r.readRecord(doomed.record, buf));
}

TEST(Templates, AFieldRemovedFromTheListStaysChosenButTakesNoPart) {
    Window w;
    auto s = w.open();
    s->choose(L({"Nazwisko klienta", "Marka pojazdu"}));
    s->addCriterion(QStringLiteral("Marka pojazdu"), QStringLiteral("="),
                    Value::text(QStringLiteral("Toyota")));
    Szablon sz = w.szablon();
    w.dialogs.answerPromptNext(QStringLiteral("Pojazdy"));
    ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));

    auto fields = fixture::standardFields();
    std::erase_if(fields, [](const fixture::DaneExRow& e) {
        return QString::fromUtf8(e.opis) == QStringLiteral("Marka pojazdu");
    });
    // Rewrites the field list after the template was saved, so the template now names a field that
    // the next window cannot find.
    w.agency.daneEx(fields);
    auto t = w.open();
    t->pickTemplate(sz.rows().back());
    EXPECT_EQ(t->chosen(), L({"Nazwisko klienta", "Marka pojazdu"}));
    // chosen() keeps both descriptions as stored, while sprawdz holds just the fields still in the
    // list: one of the two.
    EXPECT_EQ(t->sprawdz().rowCount(), 1);
    ASSERT_EQ(t->wybor().rowCount(), 1);
    EXPECT_EQ(t->wybor().value(0, QStringLiteral("opis")).toText().trimmed(),
              QStringLiteral("Marka pojazdu"));
    // The run leaves the field out of the columns and refuses the criterion by name.
    ui::ScriptedDialogs d;
    EXPECT_EQ(listings::run(*t, w.agency.program, d), listings::RunStatus::Refused);
    EXPECT_EQ(t->lastRun().gg1, 1);
    ASSERT_EQ(d.messages().size(), 1u);
    EXPECT_TRUE(d.messages()[0].text.contains(QStringLiteral("Marka pojazdu")));
    // With the criterion gone the same template runs: a missing column is left out, whereas a
    // missing criterion stops the run, since dropping it would let more rows through.
    t->clearCriteria();
    EXPECT_EQ(listings::run(*t, w.agency.program, d), listings::RunStatus::Done);
    EXPECT_EQ(t->lastRun().result->columnCount(), 1);
}

// A template keeps its chosen descriptions one a line: a description holding a line break or
// a tab is read without it, so it is saved and loaded as one line and keeps its column.
TEST(Templates, ADescriptionWithAControlCharacterKeepsItsColumn) {
    // All three spellings must come out as "Miastoklienta". Kept as it stands, the CR in the first
    // would split the description over two memo lines, and loading would look for "Miasto" and
    // "klienta".
    for (const char* opis : {"Miasto\rklienta", "Miasto\r\nklienta", "Miasto\tklienta"}) {
        SCOPED_TRACE(opis);
        Window w;
        auto fields = fixture::standardFields();
        fields.push_back({opis, "kl", "miasto", "C", "25", " 0"});
        w.agency.daneEx(fields);
        auto s = w.open();
        EXPECT_TRUE(s->offered().contains(QStringLiteral("Miastoklienta")));
        s->choose(L({"Nazwisko klienta", "Miastoklienta"}));
        Szablon sz = w.szablon();
        w.dialogs.answerPromptNext(QStringLiteral("Miasta"));
        ASSERT_TRUE(s->saveAsNew(sz, w.dialogs));
        EXPECT_EQ(w.storedMemos(*s->currentTemplate())["dd"],
                  QStringLiteral("Nazwisko klienta\rMiastoklienta\r"));

        auto t = w.open();
        t->pickTemplate(sz.rows().back());
        EXPECT_EQ(t->chosen(), L({"Nazwisko klienta", "Miastoklienta"}));
        ui::ScriptedDialogs d;
        ASSERT_EQ(listings::run(*t, w.agency.program, d), listings::RunStatus::Done);
        ASSERT_EQ(t->lastRun().result->columnCount(), 2);
        QStringList cities;
        // Reads the second column of the result to show that the cleaned description still leads
        // to the data of its field, not just to a heading.
        for (int r = 0; r < t->lastRun().result->rowCount(); ++r)
            cities.append(t->lastRun().result->value(r, 1).toText().trimmed());
        EXPECT_TRUE(cities.contains(QStringLiteral("Kraków"))) << cities.join(',').toStdString();
    }
}

// Matching is by prefix, so the line "Nazwisko" fits both "Nazwisko" and "Nazwisko klienta", and
// the order of the list decides.
TEST(Templates, LoadingTakesTheFirstOfferedDescriptionThatBeginsWithTheLine) {
    Window w;
    auto fields = fixture::standardFields();
    // Added at the end of the field list, so it can come before "Nazwisko klienta" only if the
    // descriptions are sorted.
    fields.push_back({"Nazwisko", "kl", "nazwisko", "C", "30", " 0"});
    w.agency.daneEx(fields);
    listings::TemplateRow row;
    row.tytul = QStringLiteral("Ręczny");
    row.definition.dd = L({"Nazwisko", "Imię klienta"});
    auto s = w.open();
    // load takes a row built in memory; no template has to be stored for this.
    s->load(row);
    // "Nazwisko" comes before "Nazwisko klienta" in description order: it is the one taken.
    EXPECT_TRUE(s->offered().contains(QStringLiteral("Nazwisko klienta")));
    EXPECT_FALSE(s->offered().contains(QStringLiteral("Nazwisko")));
    EXPECT_FALSE(s->offered().contains(QStringLiteral("Imię klienta")));
    // Offered in Polish description order.
    EXPECT_EQ(s->offered().indexOf(QStringLiteral("Miasto")) <
                  s->offered().indexOf(QStringLiteral("Nazwisko klienta")),
              true);
}

TEST(ListingWindowModel, MoverCriteriaAndSortListFollowTheWindowsRules) {
    Window w;
    auto s = w.open();
    EXPECT_EQ(s->offered(), w.open()->daneEx().descriptions());
    s->choose(L({"Nazwisko klienta", "Miasto", "Przypis"}));
    // Moves the entry at index 2 to index 0 and shifts the others down; sprawdz has to follow, as
    // the next check on its first row shows.
    s->moveChosen(2, 0);
    EXPECT_EQ(s->chosen(), L({"Przypis", "Nazwisko klienta", "Miasto"}));
    EXPECT_EQ(s->sprawdz().value(0, QStringLiteral("opis")).toText().trimmed(),
              QStringLiteral("Przypis"));

    // Picker row 1 is "Nazwisko klienta" after the move above. The sort list takes the same field
    // twice without complaint.
    s->setSortPickerRow(1);
    s->addSortEntry();
    s->addSortEntry(); // the same field twice
    EXPECT_EQ(s->sprawdz2().rowCount(), 2);
    s->unchooseAll();
    EXPECT_EQ(s->sprawdz().rowCount(), 0);
    EXPECT_EQ(s->sortPickerRow(), -1);
    EXPECT_EQ(s->sprawdz2().rowCount(), 2); // the sort list survives
    EXPECT_TRUE(s->chosen().isEmpty());

    // Criterion values by type; a picked field that is not in the list adds nothing.
    EXPECT_FALSE(s->addCriterion(QString(), QStringLiteral("="), Value::text(QStringLiteral("x"))));
    // The value is rounded to the decimals of the field: 2018.6 in a field without decimals
    // becomes 2019. An empty date, added next, still leaves its dashes in the text.
    s->addCriterion(QStringLiteral("Rok produkcji"), QStringLiteral("="), Value::number(2018.6));
    s->addCriterion(QStringLiteral("Data sprzedaży"), QStringLiteral("="), Value::date(QDate()));
    EXPECT_EQ(s->wybor().value(0, QStringLiteral("kryt")).toText().trimmed(),
              QStringLiteral("2019"));
    EXPECT_EQ(s->wybor().value(1, QStringLiteral("kryt")).toText().trimmed(),
              QStringLiteral("-  -"));
    // A sign that is not accepted gives false; ">=" on the same row is taken.
    EXPECT_FALSE(s->setSign(0, QStringLiteral("<>")));
    EXPECT_TRUE(s->setSign(0, QStringLiteral(">=")));
    // Typed text is read as dd-mm-yyyy, so 01-02-2024 is 1 February, and krytD is updated along
    // with it.
    s->setValueText(1, QStringLiteral("01-02-2024"));
    EXPECT_EQ(s->wybor().value(1, QStringLiteral("krytD")).toDate(), QDate(2024, 2, 1));
    // removeCriterion acts on the current criterion, so the index is set first.
    s->setCurrentCriterion(0);
    s->removeCriterion();
    EXPECT_EQ(s->wybor().rowCount(), 1);

    s->chooseOption(listings::OutputKind::WordTable);
    EXPECT_FALSE(s->sheetBoxesVisible());
    // Ticking the formatted box leaves the plain one unticked, and unticking it does not tick the
    // plain one in return: both may be off at once.
    s->setArkuszSformatowany(true);
    EXPECT_FALSE(s->arkuszNiesformatowany());
    s->setArkuszSformatowany(false);
    EXPECT_FALSE(s->arkuszNiesformatowany());
}

// The option button and the sheet boxes choose the output of a run.
TEST(ListingWindowModel, TheOptionAndTheSheetBoxesChooseTheOutput) {
    struct Case {
        OutputKind option;
        bool formatted, plain;
        OutputKind output;
    };
    // The boxes count only under the sheet option. There the formatted box alone decides, so with
    // both boxes off the output is the plain sheet; for the other options the boxes are set as
    // well, to show that they change nothing.
    const Case cases[] = {
        {OutputKind::FormattedSheet, true, false, OutputKind::FormattedSheet},
        {OutputKind::FormattedSheet, false, true, OutputKind::PlainSheet},
        {OutputKind::FormattedSheet, false, false, OutputKind::PlainSheet},
        {OutputKind::WordTable, true, false, OutputKind::WordTable},
        {OutputKind::MailMerge, false, true, OutputKind::MailMerge},
        {OutputKind::Preview, true, false, OutputKind::Preview},
        {OutputKind::PrintedReport, false, false, OutputKind::PrintedReport},
    };
    // One window serves all the cases, so each case sets the option and both boxes and leaves
    // nothing over from the one before.
    Window w;
    auto s = w.open();
    for (const Case& c : cases) {
        s->chooseOption(c.option);
        s->setArkuszSformatowany(c.formatted);
        s->setArkuszNiesformatowany(c.plain);
        EXPECT_EQ(s->outputKind(), c.output)
            << static_cast<int>(c.option) << c.formatted << c.plain;
    }
}

TEST(ListingWindowModel, SortEntriesNamedByDescription) {
    Window w;
    auto s = w.open();
    s->choose(L({"Nazwisko klienta", "Przypis"}));
    // Spaces around the description are ignored when it is looked up.
    EXPECT_TRUE(s->addSortEntry(QStringLiteral(" Przypis ")));
    EXPECT_EQ(s->sortPickerRow(), 1); // the chosen field became the sort picker's row
    EXPECT_TRUE(s->addSortEntry(QStringLiteral("Miasto"))); // not chosen: kept, skipped later
    // No field has this description, so the call gives false and the list stays at two entries.
    EXPECT_FALSE(s->addSortEntry(QStringLiteral("Kolor")));
    ASSERT_EQ(s->sprawdz2().rowCount(), 2);
    EXPECT_EQ(s->sprawdz2().value(0, QStringLiteral("opis")).toText().trimmed(),
              QStringLiteral("Przypis"));
    EXPECT_EQ(s->sprawdz2().value(1, QStringLiteral("opis")).toText().trimmed(),
              QStringLiteral("Miasto"));
    // The column name is filled in from the field list even though "Miasto" was never chosen.
    EXPECT_EQ(s->sprawdz2().value(1, QStringLiteral("pole")).toText().trimmed(),
              QStringLiteral("miasto"));
}

} // namespace
