/*
 * Cancels listing exports and mail merges at chosen progress reports and checks what is left on
 * disk and on screen. A Stop names a report by stage and count; the scripted dialogs press cancel
 * when it arrives, and then record the job's outcome, its reports, messages and status. The tests
 * compare these with the contents of the output folders and with the files handed to the opener.
 * The fixture is shared by all passes of a loop, so a pass has to clear the dialogs, set its press
 * again and remove the files it made. Successful runs follow cancelled ones to show that nothing
 * carries over.
 */
#include "agency_fixture.h"
#include "listings/listing_files.h"
#include "listings/listing_outputs.h"
#include "listings/listing_sheets.h"
#include "listings/mail_merge.h"
#include "listings/word_table.h"
#include "platform/office/docx_merge.h"
#include "platform/office/docx_writer.h"
#include "platform/office/xlsx_writer.h"
#include "platform/office/zip_reader.h"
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
#include <ostream>
#include <thread>

namespace {

using core::JobReport;
using listings::OutputKind;
using table::Column;
using table::Value;
using Outcome = core::Job::Outcome;

// Longer than a few batches of rows, so that "Anuluj" can come between two of them.
constexpr int kRows = 3000;

// Row r holds "Klient r", r * 1.5 and the date r days after 1 January 2024, so row 2 is Klient 2,
// 3.00, 3 January. The last row is Klient 2999, the name the tests look for to prove that a file
// is complete.
struct LongListing {
    table::WorkTable result{QStringLiteral("wynik"),
                            {Column::character(QStringLiteral("nazwisko"), 20),
                             Column::numeric(QStringLiteral("przyp"), 12, 2),
                             Column::date(QStringLiteral("sdata"))}};
    listings::ListingColumns columns{
        {QStringLiteral("Nazwisko"), QStringLiteral("Przypis"), QStringLiteral("Data polisy")},
        QStringLiteral("CND")};

    LongListing() {
        for (int r = 0; r < kRows; ++r)
            result.appendRow({Value::text(QStringLiteral("Klient %1").arg(r)),
                              Value::number(r * 1.5), Value::date(QDate(2024, 1, 1).addDays(r))});
    }
    listings::ListingData data() const { return {result, columns, QStringLiteral("Raty")}; }
};

// Where "Anuluj" is pressed: at the report of `stage` with `done` of its units done (0: as
// the stage begins).
struct Stop {
    QString stage;
    std::int64_t done = 0;
};

// It stands in the same namespace as Stop so that googletest finds it and prints a readable stage
// and count in traces instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Stop& s) {
    return out << s.stage.toStdString() << " at " << s.done;
}

// The count is compared for equality, so a stop has to name a count that is really reported. A
// stop at 1000 would be passed over when reports come at 1024 and 2048, and the job would finish.
// The stop is captured by value because callers pass temporaries that are gone before the job
// runs.
void pressAnulujAt(ui::ScriptedDialogs& dialogs, const Stop& stop) {
    dialogs.pressCancelWhen(
        [stop](const JobReport& r) { return r.stage == stop.stage && r.done == stop.done; });
}

QByteArray contentsOf(const QString& path) {
    QFile f(path);
    // The marker keeps a file that cannot be opened apart from an empty one, which would also give
    // an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder) {
    // Hidden and system entries are included so that a leftover temporary file with a leading dot
    // is seen too.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// The counts of `stage` in the reports, in order.
std::vector<std::int64_t> countsOf(const std::vector<JobReport>& reports, const QString& stage) {
    std::vector<std::int64_t> out;
    for (const JobReport& r : reports) {
        if (r.stage == stage)
            out.push_back(r.done);
    }
    return out;
}

struct Case {
    OutputKind kind;
    Stop stop;
};

std::ostream& operator<<(std::ostream& out, const Case& c) {
    return out << listings::listingOutput(c.kind).name.toStdString() << ", " << c.stop;
}

// Every stage of every file output: where the rows are laid out or measured, where they are
// written and while the file is packed.
std::vector<Case> fileCases() {
    // A stop given by its stage alone has a count of 0 and so hits the stage's first report. The
    // others use multiples of 1024, the steps in which rows are reported, below the 3000 rows of
    // the listing.
    return {
        {OutputKind::FormattedSheet, {listings::kColumnWidthsStage}},
        {OutputKind::FormattedSheet, {office::kSheetWriteStage, 2048}},
        {OutputKind::FormattedSheet, {office::kWorkbookCloseStage}},
        {OutputKind::PlainSheet, {listings::kColumnWidthsStage}},
        {OutputKind::PlainSheet, {office::kSheetWriteStage, 1024}},
        {OutputKind::PlainSheet, {office::kWorkbookCloseStage}},
        {OutputKind::WordTable, {listings::kTableRowsStage, 1024}},
        {OutputKind::WordTable, {listings::kColumnWidthsStage}},
        {OutputKind::WordTable, {office::kTableWriteStage, 2048}},
        {OutputKind::WordTable, {office::kPackageStage}},
    };
}

class CancelledOutputs : public ::testing::Test {
protected:
    testing_user_folders::UserFolders user;
    fixture::Agency agency;
    ui::ScriptedDialogs dialogs;
    ui::RecordingOpener opener;
    LongListing listing;
};

TEST_F(CancelledOutputs, AnulujAtAnyStageOfAFileLeavesNoFileAndTheOldTargetAsItWas) {
    for (const Case& c : fileCases()) {
        SCOPED_TRACE(::testing::PrintToString(c));
        QTemporaryDir out;
        // The output's file description is dereferenced here, so the cases may contain only kinds
        // that write a file.
        const QString target = out.filePath(QStringLiteral("zestawienie.") +
                                            listings::listingOutput(c.kind).file->extension);
        {
            // The inner block closes the file, which flushes its text to disk before the listing
            // is written over the same path.
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("poprzednie zestawienie");
        }
        dialogs.clear();
        pressAnulujAt(dialogs, c.stop);
        EXPECT_FALSE(listings::writeListingFile(c.kind, listing.data(), target, dialogs));
        // This must stop the test on failure: the next step takes the last report, and there may
        // be none if no job ran.
        ASSERT_EQ(dialogs.jobOutcomes(), std::vector<Outcome>{Outcome::Cancelled});
        // Stopped where it was pressed, not a stage later.
        const JobReport last = dialogs.progress().back();
        EXPECT_EQ(last.stage, c.stop.stage);
        EXPECT_EQ(last.done, c.stop.done);
        // The old text can survive only if the new file takes the target's place after the work is
        // complete, not while rows are being written.
        EXPECT_EQ(contentsOf(target), QByteArray("poprzednie zestawienie"));
        EXPECT_EQ(entries(out.path()), QStringList{QFileInfo(target).fileName()})
            << "no temporary file left";
        // A cancel is the user's own choice, so it leaves neither a status line nor a message box.
        EXPECT_FALSE(dialogs.status().has_value());
        EXPECT_TRUE(dialogs.messages().empty());

        // Where the window writes it: no new file in the kept files' folder, nothing opened.
        dialogs.clear();
        pressAnulujAt(dialogs, c.stop);
        // No target is passed here: the function picks the file itself, so the check looks at the
        // kept files' folder instead of the temporary one.
        listings::sendListingFile(c.kind, listing.data(), agency.program, dialogs, &opener);
        EXPECT_EQ(dialogs.jobOutcomes(), std::vector<Outcome>{Outcome::Cancelled});
        EXPECT_EQ(user.keptFiles(), QStringList());
        EXPECT_TRUE(opener.opened().empty());
    }
}

// A big sheet goes row by row to the library's working files beside the target: stopped in
// the middle, they go too.
TEST_F(CancelledOutputs, AStreamedSheetStoppedInTheMiddleLeavesNoWorkingFile) {
    // Both ways of holding cells are tried, since they may leave different things behind when
    // stopped at the same row.
    for (auto writing :
         {office::XlsxWorkbook::CellWriting::Held, office::XlsxWorkbook::CellWriting::Streamed}) {
        SCOPED_TRACE(static_cast<int>(writing));
        QTemporaryDir out;
        const QString target = out.filePath(QStringLiteral("zestawienie.xlsx"));
        office::XlsxWorkbook book =
            listings::formattedSheet(listing.result, listing.columns, QStringLiteral("Raty"));
        book.setCellWriting(writing);
        core::Job job([&](const core::Progress& progress) { book.save(target, progress); });
        // The watcher cancels from within a report, while save is still running. At 2048 of 3005
        // rows part of the sheet has been written and part has not.
        job.setWatcher([](core::Job& j, const JobReport& r) {
            if (r.stage == office::kSheetWriteStage && r.done == 2048)
                j.cancel();
        });
        job.run();
        EXPECT_EQ(job.outcome(), Outcome::Cancelled);
        // No earlier file stood at the target, so the folder must be completely empty, unlike the
        // test above where the old one remains.
        EXPECT_EQ(entries(out.path()), QStringList());
    }
}

// The next run after "Anuluj" writes the whole file, and its reports count the rows up to
// the listing's.
TEST_F(CancelledOutputs, TheOutputAfterACancelledOneIsWholeAndCountsItsRows) {
    struct Counted {
        OutputKind kind;
        QString layOut; // the stage laying the rows out before they are written, if any
        QString write;
        // The expected counts start at 0, go up by 1024 and end at the exact total. That total is
        // 3000 plus the rows around the data: 5 for the formatted sheet, 1 heading for the other
        // two.
        std::vector<std::int64_t> written;
    };
    // The sheets count the rows of the sheet (the formatted one's title, gap and heading
    // before the data, its totals after them), the Word table those of its table.
    const std::vector<Counted> outputs = {
        {OutputKind::FormattedSheet, {}, office::kSheetWriteStage, {0, 1024, 2048, 3005}},
        {OutputKind::PlainSheet, {}, office::kSheetWriteStage, {0, 1024, 2048, 3001}},
        {OutputKind::WordTable,
         listings::kTableRowsStage,
         office::kTableWriteStage,
         {0, 1024, 2048, 3001}},
    };
    for (const Counted& o : outputs) {
        SCOPED_TRACE(listings::listingOutput(o.kind).name.toStdString());
        dialogs.clear();
        pressAnulujAt(dialogs, {o.write, 1024});
        listings::sendListingFile(o.kind, listing.data(), agency.program, dialogs, &opener);
        // Stopping here keeps a leftover of the cancelled run from being taken for the file of the
        // next one.
        ASSERT_EQ(user.keptFiles(), QStringList());

        dialogs.clear();
        // The same call passes the report at 1024 again, this time without a press, so it must run
        // to its end.
        listings::sendListingFile(o.kind, listing.data(), agency.program, dialogs, &opener);
        EXPECT_EQ(dialogs.jobOutcomes(), std::vector<Outcome>{Outcome::Done});
        if (!o.layOut.isEmpty()) {
            // Laying out counts data rows and ends at 3000, while writing ends at 3001 because the
            // heading row is counted there.
            EXPECT_EQ(countsOf(dialogs.progress(), o.layOut),
                      (std::vector<std::int64_t>{0, 1024, 2048, kRows}));
        }
        EXPECT_EQ(countsOf(dialogs.progress(), o.write), o.written);
        for (const JobReport& r : dialogs.progress())
            EXPECT_EQ(r.step, listings::listingOutput(o.kind).file->status);
        ASSERT_EQ(opener.opened().size(), 1u);
        const QString file = opener.opened().back();
        EXPECT_EQ(user.keptFiles(), QStringList{QFileInfo(file).fileName()});
        if (o.kind == OutputKind::WordTable) {
            // Read as parts: a reader of the whole document takes minutes over its rows.
            QByteArray xml;
            for (const auto& [name, bytes] : office::readZip(file)) {
                if (name == QStringLiteral("word/document.xml"))
                    xml = bytes;
            }
            // Both spellings of the row tag are counted, with and without attributes. Searching
            // for the bare prefix would also count tags such as w:trPr. The sum is 3000 rows and
            // the heading.
            EXPECT_EQ(xml.count("<w:tr>") + xml.count("<w:tr "), kRows + 1);
            EXPECT_TRUE(xml.contains("Klient 2999"));
        } else {
            const QJsonObject back = testing_read_back::readBack("xlsx", file);
            // The formatted sheet has three rows above its data, so the last client is in row
            // 3003; the plain one has a heading only, which gives row 3001. With the column below,
            // the cells are B3003 and A3001.
            const int last = o.kind == OutputKind::FormattedSheet ? kRows + 3 : kRows + 1;
            const int column = o.kind == OutputKind::FormattedSheet ? 1 : 0;
            const QString address = QString(QChar(u'A' + column)) + QString::number(last);
            EXPECT_EQ(back[QStringLiteral("cells")]
                          .toObject()[address]
                          .toObject()[QStringLiteral("value")]
                          .toString(),
                      QStringLiteral("Klient 2999"));
        }
        // The next kind expects an empty folder after its cancelled run and a single opened file,
        // so both the file and the opener's record are cleared here.
        QFile::remove(file);
        opener = {};
    }
}

class CancelledMerge : public CancelledOutputs {
protected:
    // Field names of the three listing columns, in column order. They carry no spaces: the heading
    // "Data polisy" becomes Datapolisy.
    const QStringList names = {QStringLiteral("Nazwisko"), QStringLiteral("Przypis"),
                               QStringLiteral("Datapolisy")};

    // Which document is merged is not an argument: the tests set docwyb and docnaz in
    // agency.program before calling this.
    std::optional<listings::MergeFiles> merge() {
        return listings::mailMerge(listing.result, names, listing.columns, agency.program, dialogs,
                                   &opener, {}, QStringLiteral("Raty"));
    }
};

// Letters stopped while they are made or packed: no letters, the rows' file as it was, the
// user's own document untouched and a form letter made for the merge removed again.
TEST_F(CancelledMerge, AnulujLeavesNoLettersAndTheDocumentsAsTheyWere) {
    QTemporaryDir own;
    const QString document = own.filePath(QStringLiteral("pismo.docx"));
    {
        office::DocxDocument letter;
        // The field is one of the merged names, so the letter gives no cause for a message and the
        // message checks below can expect none.
        letter.addParagraph().text(QStringLiteral("Szanowny Panie ")).field(names[0]);
        letter.save(document);
    }
    // Taken before the first merge, since a completed merge changes the document, as the end of
    // this test shows.
    const QByteArray documentBytes = contentsOf(document);
    const QString dataSource = user.temp(QStringLiteral("yy.csv"));
    struct MergeCase {
        int docwyb;
        Stop stop;
    };
    const std::vector<MergeCase> cases = {
        {listings::kNewDocument, {office::kLettersStage, 1024}},
        {listings::kNewDocument, {office::kPackageStage}},
        {listings::kExistingDocument, {office::kLettersStage, 2048}},
        {listings::kExistingDocument, {office::kPackageStage}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.stop) + (c.docwyb ? " own" : " new"));
        agency.program.docwyb = c.docwyb;
        agency.program.docnaz = document;
        // Removing the rows' file first makes its absence after the merge meaningful: a cancelled
        // pass must not have created it.
        QFile::remove(dataSource);
        dialogs.clear();
        pressAnulujAt(dialogs, c.stop);
        EXPECT_FALSE(merge());
        ASSERT_EQ(dialogs.jobOutcomes(), std::vector<Outcome>{Outcome::Cancelled});
        EXPECT_EQ(dialogs.progress().back().stage, c.stop.stage);
        // This covers both the letters and, in the new-document cases, the form letter made for
        // the merge.
        EXPECT_EQ(user.keptFiles(), QStringList());
        EXPECT_FALSE(QFile::exists(dataSource));
        EXPECT_EQ(contentsOf(document), documentBytes);
        EXPECT_EQ(entries(own.path()), QStringList{QStringLiteral("pismo.docx")});
        EXPECT_TRUE(opener.opened().empty());
        EXPECT_TRUE(dialogs.messages().empty());
        EXPECT_FALSE(dialogs.status().has_value());
    }

    // The merge after them makes every letter, counted.
    agency.program.docwyb = listings::kExistingDocument;
    dialogs.clear();
    const auto merged = merge();
    ASSERT_TRUE(merged);
    EXPECT_EQ(countsOf(dialogs.progress(), office::kLettersStage),
              (std::vector<std::int64_t>{0, 1024, 2048, kRows}));
    // The letters are the one thing opened; the form letter and the rows' file are not handed to
    // the opener.
    EXPECT_EQ(opener.opened(), std::vector<QString>{merged->letters});
    EXPECT_TRUE(QFile::exists(dataSource));
    EXPECT_NE(contentsOf(document), documentBytes) << "connected to its rows";
}

// "Anuluj" while the working copy is written: no merge follows; the next one merges.
TEST_F(CancelledMerge, AnulujWhileTheWorkingCopyIsWrittenMergesNothing) {
    // Stands in for the user's choice of document by setting it in the program directly, so no
    // dialog is needed.
    const listings::DocumentChoice newLetter = [](data::Program& p, const listings::MergeFields&) {
        p.docwyb = listings::kNewDocument;
    };
    // Matches the step and not a stage or count, so the press comes at the first report of the
    // working copy.
    dialogs.pressCancelWhen(
        [](const JobReport& r) { return r.step == listings::kWorkingCopyStatus; });
    listings::korespondencja(listing.data(), names, agency.program, dialogs, &opener, newLetter);
    // A single outcome shows that the merge's job was never started. The uncancelled run below
    // gives two, one for the copy and one for the merge.
    EXPECT_EQ(dialogs.jobOutcomes(), std::vector<Outcome>{Outcome::Cancelled});
    EXPECT_EQ(user.keptFiles(), QStringList());
    EXPECT_TRUE(opener.opened().empty());

    dialogs.clear();
    listings::korespondencja(listing.data(), names, agency.program, dialogs, &opener, newLetter);
    EXPECT_EQ(dialogs.jobOutcomes(), (std::vector<Outcome>{Outcome::Done, Outcome::Done}));
    EXPECT_EQ(opener.opened().size(), 1u);
    EXPECT_EQ(user.keptFiles().size(), 2) << "the letters and the new form letter";
}

// The boxes a merge shows come after its work, from the thread that asked for it.
TEST_F(CancelledMerge, ItsMessagesComeFromTheCallersThread) {
    // Notes the calling thread before passing the message on, so the base class still records and
    // answers it as usual.
    class ThreadDialogs : public ui::ScriptedDialogs {
    public:
        ui::Answer message(const ui::Message& m) override {
            threads.push_back(std::this_thread::get_id());
            return ScriptedDialogs::message(m);
        }
        std::vector<std::thread::id> threads;
    };
    ThreadDialogs threadDialogs;
    QTemporaryDir own;
    const QString document = own.filePath(QStringLiteral("pismo.docx"));
    {
        office::DocxDocument letter;
        // The listing has no column Kolor, so the merge has something to tell the user and shows
        // the one message this test needs.
        letter.addParagraph().text(QStringLiteral("Kolor: ")).field(QStringLiteral("Kolor"));
        letter.save(document);
    }
    agency.program.docwyb = listings::kExistingDocument;
    agency.program.docnaz = document;
    ASSERT_TRUE(listings::mailMerge(listing.result, names, listing.columns, agency.program,
                                    threadDialogs, nullptr));
    ASSERT_EQ(threadDialogs.messages().size(), 1u);
    EXPECT_TRUE(threadDialogs.messages()[0].text.contains(QStringLiteral("Kolor")));
    EXPECT_EQ(threadDialogs.jobOutcomes(), std::vector<Outcome>{Outcome::Done});
    // Comparing whole lists checks two things at once: one message was shown, and it came from the
    // thread running this test.
    EXPECT_EQ(threadDialogs.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
}

} // namespace
