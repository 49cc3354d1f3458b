/*
 * Builds Word documents in memory, saves them into a temporary folder and checks what was written.
 * For layout, text, fields and pictures the saved file goes through readBack, which returns JSON
 * to compare. The large-table tests instead unpack the file with readZip and hold its main part
 * against documentXml(), or stop the save through a core::Job and look at what is left on disk.
 * Blocks appear in a document in the order they are added, so the expected lists follow the order
 * of the calls.
 */
#include "platform/core/job.h"
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/docx_writer.h"
#include "platform/office/font_metrics.h"
#include "platform/office/zip_reader.h"
#include "png_fixture.h"
#include "support/read_back.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_read_back::readBack;

TEST(DocxWriter, ParagraphsTablePictureAndBreaksReadBackByPythonDocx) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dokument.docx"));
    office::DocxDocument doc;
    doc.addParagraph(QStringLiteral("Tytuł wykresu"), office::Alignment::Center, true);
    doc.addParagraph(QStringLiteral("Za okres: 01-01-2010 - 31-12-2010"),
                     office::Alignment::Center);
    doc.addParagraph(office::Alignment::Center).picture(pngOf(800, 400), 16.0);
    office::Table table;
    table.rows = {{QString(), QStringLiteral("Przypis"), QStringLiteral("-")},
                  {QStringLiteral("Łódź & <Kraków>"), QStringLiteral("1235"), QString()},
                  {QStringLiteral("Wrocław"), QStringLiteral("12"), QStringLiteral("3")}};
    table.headingShading = QStringLiteral("pct10");
    doc.addTable(table);
    doc.addParagraph();
    doc.addPageBreak();
    doc.addParagraph(QStringLiteral("Tab\tpo tabie\nnowa linia"), office::Alignment::Right);
    doc.save(path);

    const QJsonObject read = readBack("docx", path);
    // The table is a block but not a paragraph, so seven blocks leave six paragraphs and the last
    // text has index 5. The picture, the empty line and the page break each take a paragraph of
    // their own.
    EXPECT_EQ(read[QStringLiteral("blocks")].toArray(),
              (QJsonArray{"p", "p", "p", "tbl", "p", "p", "p"}));
    const QJsonArray paragraphs = read[QStringLiteral("paragraphs")].toArray();
    ASSERT_EQ(paragraphs.size(), 6);
    const QJsonObject title = paragraphs[0].toObject();
    EXPECT_EQ(title[QStringLiteral("text")].toString(), QStringLiteral("Tytuł wykresu"));
    EXPECT_EQ(title[QStringLiteral("alignment")].toString(), QStringLiteral("CENTER (1)"));
    EXPECT_EQ(title[QStringLiteral("bold")].toArray(), QJsonArray{true});
    EXPECT_EQ(paragraphs[1].toObject()[QStringLiteral("bold")].toArray(), QJsonArray{false});
    EXPECT_EQ(paragraphs[5].toObject()[QStringLiteral("text")].toString(),
              QStringLiteral("Tab\tpo tabie\nnowa linia"));
    EXPECT_EQ(paragraphs[5].toObject()[QStringLiteral("alignment")].toString(),
              QStringLiteral("RIGHT (2)"));
    EXPECT_EQ(read[QStringLiteral("pageBreaks")].toInt(), 1);

    const QJsonArray tables = read[QStringLiteral("tables")].toArray();
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject t = tables[0].toObject();
    EXPECT_EQ(t[QStringLiteral("rows")].toArray(),
              (QJsonArray{QJsonArray{"", "Przypis", "-"}, QJsonArray{"Łódź & <Kraków>", "1235", ""},
                          QJsonArray{"Wrocław", "12", "3"}}));
    EXPECT_EQ(t[QStringLiteral("headingShading")].toArray(),
              (QJsonArray{"pct10", "pct10", "pct10"}));

    // 800 x 400 pixels at 96 dpi is 21.2 cm wide: shrunk to 16 cm, proportions kept.
    const QJsonArray pictures = read[QStringLiteral("pictures")].toArray();
    ASSERT_EQ(pictures.size(), 1);
    const QJsonObject picture = pictures[0].toObject();
    EXPECT_EQ(picture[QStringLiteral("contentType")].toString(), QStringLiteral("image/png"));
    // Lengths come back in EMU, 360000 to the centimetre. The picture is twice as wide as high, so
    // 16 cm of width leaves 8 cm of height.
    EXPECT_EQ(picture[QStringLiteral("width")].toDouble(), 16 * 360000.0);
    EXPECT_EQ(picture[QStringLiteral("height")].toDouble(), 8 * 360000.0);
}

TEST(DocxWriter, MergeFieldsInBothFormsAndPicturesAtNaturalSize) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.docx"));
    office::DocxDocument doc;
    // The first field asks for the simple form; the second names no form and is expected back as
    // complex.
    doc.addParagraph()
        .text(QStringLiteral("Szanowny Panie "))
        .field(QStringLiteral("Nazwisko"), office::MergeField::Form::Simple)
        .text(QStringLiteral(", polisa "))
        .field(QStringLiteral("Data polisy"));
    doc.addParagraph().picture(pngOf(96, 48)).picture(pngOf(10, 10));
    doc.save(path);

    const QJsonObject read = readBack("docx", path);
    // The name with a blank needs quotation marks, as the field instruction would otherwise end
    // the name at the blank.
    EXPECT_EQ(
        read[QStringLiteral("fields")].toArray(),
        (QJsonArray{QJsonObject{{"form", "simple"}, {"instr", "MERGEFIELD Nazwisko"}},
                    QJsonObject{{"form", "complex"}, {"instr", "MERGEFIELD \"Data polisy\""}}}));
    EXPECT_EQ(read[QStringLiteral("paragraphs")]
                  .toArray()[0]
                  .toObject()[QStringLiteral("allText")]
                  .toString(),
              QStringLiteral("Szanowny Panie «Nazwisko», polisa «Data polisy»"));
    const QJsonArray pictures = read[QStringLiteral("pictures")].toArray();
    ASSERT_EQ(pictures.size(), 2);
    // Without a limit the size follows the pixels at 96 dpi, 9525 EMU each: 96 of them make
    // 914400, and 48 half of that.
    EXPECT_EQ(pictures[0].toObject()[QStringLiteral("width")].toDouble(), 96 * 9525.0); // one inch
    EXPECT_EQ(pictures[0].toObject()[QStringLiteral("height")].toDouble(), 48 * 9525.0);
    EXPECT_NE(pictures[0].toObject()[QStringLiteral("bytes")],
              pictures[1].toObject()[QStringLiteral("bytes")]);
}

// Rows are never split over pages, the heading row repeats on every page, a table set in a
// smaller size says so in every cell, and the document names the font it was measured with.
TEST(DocxWriter, TablesKeepTheirRowsWholeAndRepeatTheirHeading) {
    const struct {
        const char* name;
        double points;
        bool keepTogether;
        bool landscape;
    } cases[] = {
        {"the document's size, portrait", 0, false, false},
        {"nine points kept on a page, landscape", 9, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tabela.docx"));
        office::DocxDocument doc;
        doc.setLandscape(c.landscape);
        office::Table table;
        table.rows = {{QStringLiteral("Numer polisy"), QStringLiteral("Kwota")},
                      {QStringLiteral("PL00024757"), QString()},
                      {QStringLiteral("PL00024760"), QStringLiteral("45,59")}};
        // Zero stands for the document's own size, so a null is expected below in place of a
        // number.
        table.fontPoints = c.points;
        table.keepTogether = c.keepTogether;
        doc.addTable(table);
        doc.addParagraph();
        doc.save(path);

        const QJsonObject read = readBack("docx", path);
        EXPECT_EQ(read[QStringLiteral("defaultFont")].toString(), office::kDocumentFont);
        EXPECT_EQ(read[QStringLiteral("defaultSize")].toDouble(), 11);
        EXPECT_EQ(read[QStringLiteral("landscape")].toBool(), c.landscape);
        // The table fitting takes its room from textWidth too, so a page that disagreed with it
        // would make fitted tables overflow or fall short.
        EXPECT_EQ(read[QStringLiteral("textWidth")].toInt(),
                  office::DocxDocument::textWidth(c.landscape));
        EXPECT_EQ(read[QStringLiteral("textHeight")].toInt(),
                  office::DocxDocument::textHeight(c.landscape));
        const QJsonObject t = read[QStringLiteral("tables")].toArray()[0].toObject();
        EXPECT_EQ(t[QStringLiteral("cantSplit")].toArray(), (QJsonArray{true, true, true}));
        EXPECT_EQ(t[QStringLiteral("headerRows")].toArray(), QJsonArray{0});
        // Three rows of two cells give a single entry, so the sizes are listed without repeats.
        EXPECT_EQ(t[QStringLiteral("fontSizes")].toArray(),
                  c.points > 0 ? QJsonArray{c.points} : QJsonArray{QJsonValue()});
        // Row 2 is left out: tying the last row to what follows would pull the next paragraph
        // along with the table.
        EXPECT_EQ(t[QStringLiteral("keptWithNext")].toArray(),
                  c.keepTogether ? (QJsonArray{0, 1}) : QJsonArray());
    }
}

TEST(DocxWriter, PicturesShrinkToTheirLongestSide) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("obrazy.docx"));
    office::DocxDocument doc;
    // 800 x 600 pixels is 21.2 x 15.9 cm: the height limit of 12 cm holds it, proportions kept.
    doc.addParagraph().picture(pngOf(800, 600), 25.0, 12.0);
    // Here the width limit holds the picture: scaled by 16/21.2, the height of 15.9 cm becomes 12.
    // Both pictures end at the same size through different limits.
    doc.addParagraph().picture(pngOf(800, 600), 16.0, 30.0);
    doc.save(path);
    const QJsonArray pictures = readBack("docx", path)[QStringLiteral("pictures")].toArray();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[0].toObject()[QStringLiteral("height")].toDouble(), 12 * 360000.0);
    EXPECT_EQ(pictures[0].toObject()[QStringLiteral("width")].toDouble(), 16 * 360000.0);
    EXPECT_EQ(pictures[1].toObject()[QStringLiteral("width")].toDouble(), 16 * 360000.0);
    EXPECT_EQ(pictures[1].toObject()[QStringLiteral("height")].toDouble(), 12 * 360000.0);
}

TEST(DocxWriter, RefusesWithTheFileNamed) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder.docx"));
    // The first path lies in a folder that does not exist and the second is itself a folder, so
    // neither can be written as a file.
    for (const QString& path : {dir.filePath(QStringLiteral("brak/charts.docx")),
                                dir.filePath(QStringLiteral("folder.docx"))}) {
        office::DocxDocument doc;
        doc.addParagraph(QStringLiteral("x"));
        try {
            doc.save(path);
            // Reached when save returns normally, which would pass off a lost document as a saved
            // one.
            ADD_FAILURE() << path.toStdString() << ": no error";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path)))
                << e.message().toStdString();
        }
    }
}

TEST(DocxWriter, PngSizeComesFromTheHeaderOnly) {
    EXPECT_EQ(office::pngSize(pngOf(123, 45)), QSize(123, 45));
    EXPECT_TRUE(office::pngSize(QByteArray("GIF89a....................")).isEmpty());
    // A PNG header has its width in bytes 16 to 19 and its height in 20 to 23, so the first twenty
    // bytes hold the width but not the height.
    EXPECT_TRUE(office::pngSize(pngOf(5, 5).left(20)).isEmpty());
}

// A table of more rows than are written in one batch: a row of its own text each.
office::DocxDocument bigTable(int rows) {
    office::DocxDocument doc;
    doc.addParagraph(QStringLiteral("Zestawienie"));
    office::Table t;
    t.rows.push_back({QStringLiteral("Nr"), QStringLiteral("Nazwisko"), QStringLiteral("Kwota")});
    // The heading counts as one of the rows, so the loop starts at 1 and bigTable(1) is a heading
    // alone. Row 3 reads 3, Kowalski & <3> and 21,00.
    for (int r = 1; r < rows; ++r)
        t.rows.push_back({QString::number(r), QStringLiteral("Kowalski & <%1>").arg(r),
                          QStringLiteral("%1,00").arg(r * 7)});
    t.columnWidths = {800, 4000, 1500};
    t.keepTogether = rows < 2000; // each row kept with the next but the last
    doc.addTable(std::move(t));
    doc.addParagraph(QStringLiteral("Koniec"));
    return doc;
}

// The saved document holds what documentXml() makes, its rows in order, however the rows are
// cut into batches and the document into pieces.
TEST(DocxWriter, ABigTableIsSavedRowByRowAsTheWholeDocumentReads) {
    QTemporaryDir dir;
    // One row is a heading alone, 1024 and 1025 lie a row apart, and 5000 is the one count for
    // which bigTable leaves keepTogether off.
    for (int rows : {1, 1024, 1025, 5000}) {
        SCOPED_TRACE(rows);
        const office::DocxDocument doc = bigTable(rows);
        const QString path = dir.filePath(QStringLiteral("%1.docx").arg(rows));
        doc.save(path);
        const QByteArray whole = doc.documentXml();
        QByteArray saved;
        for (const auto& [name, bytes] : office::readZip(path))
            if (name == QStringLiteral("word/document.xml"))
                saved = bytes;
        // Compared inside EXPECT_TRUE, a mismatch prints two sizes and not two whole documents.
        EXPECT_TRUE(saved == whole) << saved.size() << " bytes saved, " << whole.size() << " made";
        EXPECT_EQ(whole.count("<w:tr>"), rows);
        qsizetype at = whole.indexOf("Koniec");
        // Searches backwards from the closing paragraph: lastIndexOf takes the nearest match at or
        // before the given position, and each find becomes the next starting point. A row standing
        // after its successor is thus not found and gives -1. The number is matched together with
        // its escaped brackets, so row 1 is not mistaken for row 11.
        for (int r = rows - 1; r >= 1; --r) {
            const qsizetype row = whole.lastIndexOf(
                QStringLiteral("Kowalski &amp; &lt;%1&gt;</w:t>").arg(r).toUtf8(), at);
            ASSERT_GE(row, 0) << "row " << r << " missing or out of order";
            at = row;
        }
    }
}

// Stopping the job while the table's rows are written leaves the old file and no temporary
// file; the rows were counted up to there.
TEST(DocxWriter, AJobStoppedInTheTableLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.docx"));
    {
        // The inner scope closes the file, flushing its text to disk, before the save tries to
        // replace it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old document");
    }
    const office::DocxDocument doc = bigTable(20000);
    std::int64_t counted = 0;
    core::Job job([&](const core::Progress& progress) { doc.save(path, progress); });
    job.setWatcher([&](core::Job& j, const core::JobReport& report) {
        // Reports of other stages are passed over, so counted holds table rows alone. The total of
        // 20000 takes in the heading row.
        if (report.stage == office::kTableWriteStage) {
            EXPECT_EQ(report.total, 20000);
            counted = report.done;
            // Waiting for 4096 rows puts the stop in the middle of the table and not before its
            // first row.
            if (report.done >= 4096)
                j.cancel();
        }
    });
    job.run();
    EXPECT_EQ(job.outcome(), core::Job::Outcome::Cancelled);
    // The last report seen may be the one that cancelled or a later one, hence a lower bound.
    // Staying under 20000 shows that the writing did not run to its end.
    EXPECT_GE(counted, 4096);
    EXPECT_LT(counted, 20000);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old document"));
    EXPECT_FALSE(core::hasTemporaryFile(path));
}

} // namespace
