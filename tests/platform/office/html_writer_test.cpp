/*
 * Checks the HTML builder and its encoding to Windows-1250, first on strings in memory and then
 * through files parsed again by readBack. A builder is filled by open, text, empty and element
 * calls; finish gives the markup as one string, and encodeHtml or writeHtmlFile turns that into
 * bytes by a code page. Expected bytes are spelled out as escapes, so the encoder is not checked
 * against itself.
 */
#include "platform/office/html_writer.h"
#include "platform/table/code_page.h"
#include "support/read_back.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testing_read_back::readBack;

// Both p and b are still open when finish is called, which closes the innermost first; br has no
// end tag to write.
TEST(HtmlWriter, EscapesTextAndAttributesAndClosesWhatIsOpen) {
    office::HtmlBuilder html;
    html.open(QStringLiteral("p"), {{QStringLiteral("title"), QStringLiteral("a \"b\" & c")}})
        .text(QStringLiteral("1 < 2 & 3 > 2"))
        .empty(QStringLiteral("br"))
        .open(QStringLiteral("b"))
        .text(QStringLiteral("x"));
    EXPECT_EQ(html.finish(),
              QStringLiteral(
                  "<p title=\"a &quot;b&quot; &amp; c\">1 &lt; 2 &amp; 3 &gt; 2<br><b>x</b></p>"));
}

TEST(HtmlWriter, Windows1250BytesAndReferencesForCharactersOutsideThePage) {
    const table::CodePage page = table::CodePage::windows1250();
    // The expected literal is split after \xF3 because a C++ hex escape takes in every hex digit
    // that follows, and the d of the text would join it. The emoji is two UTF-16 units in the
    // string but must give one reference, 128512 (0x1F600).
    const QByteArray bytes = office::encodeHtml(QStringLiteral("Łódź ą € ☃ 😀"), page);
    // Ł 0xA3, ó 0xF3, d, ź 0x9F; ą 0xB9; € 0x80; the snowman and the emoji have no byte.
    EXPECT_EQ(bytes, QByteArray("\xA3\xF3"
                                "d\x9F \xB9 \x80 &#9731; &#128512;"));
}

// The bytes Windows-1250 leaves undefined read as the C1 controls of their values; each is
// written as the replacement character, never as its byte, which a strict reader refuses.
TEST(HtmlWriter, BytesThePageLeavesUndefinedAreWrittenAsTheReplacementCharacter) {
    const table::CodePage page = table::CodePage::windows1250();
    // The last byte, 0x80, is one the page defines (€), so it has to come through as itself right
    // after five that do not.
    const QString read = page.decode("<p>a\x81\x83\x88\x90\x98\x80z</p>");
    EXPECT_EQ(office::encodeHtml(read, page),
              QByteArray("<p>a&#65533;&#65533;&#65533;&#65533;&#65533;\x80z</p>"));
    // The control U+009F and the letter ź, whose byte is 0x9F, must not be confused: the first
    // becomes a reference, the second the byte.
    EXPECT_EQ(office::encodeHtml(QStringLiteral("\u009Fź\u0085"), page),
              QByteArray("&#65533;\x9F&#65533;"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raport.html"));
    office::HtmlBuilder html;
    html.open(QStringLiteral("html")).open(QStringLiteral("head"));
    html.empty(QStringLiteral("meta"),
               {{QStringLiteral("http-equiv"), QStringLiteral("Content-Type")},
                {QStringLiteral("content"), QStringLiteral("text/html; charset=Windows-1250")}});
    // The text holds tags of its own; element escapes them, so they read back as part of the
    // title.
    html.element(QStringLiteral("title"), read);
    office::writeHtmlFile(path, html.finish(), page);
    EXPECT_EQ(readBack("html", path)[QStringLiteral("title")].toString(),
              QStringLiteral("<p>a\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD€z</p>"));
}

TEST(HtmlWriter, FileReadsBackInItsDeclaredCharset) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raport.html"));
    office::HtmlBuilder html;
    html.open(QStringLiteral("html")).open(QStringLiteral("head"));
    html.empty(QStringLiteral("meta"),
               {{QStringLiteral("http-equiv"), QStringLiteral("Content-Type")},
                {QStringLiteral("content"), QStringLiteral("text/html; charset=Windows-1250")}});
    html.element(QStringLiteral("title"), QStringLiteral("Zażółć"));
    // The title is closed already, so this close ends head and body opens inside html.
    html.close().open(QStringLiteral("body"));
    html.open(QStringLiteral("table"), {{QStringLiteral("class"), QStringLiteral("border")}})
        .open(QStringLiteral("tr"))
        .element(QStringLiteral("th"), QStringLiteral("Gęślą jaźń"))
        .element(QStringLiteral("td"), QStringLiteral("12,5"));
    office::writeHtmlFile(path, html.finish(), table::CodePage::windows1250());

    const QJsonObject read = readBack("html", path);
    EXPECT_EQ(read[QStringLiteral("charset")].toString(), QStringLiteral("Windows-1250"));
    // Comes back right when the bytes match the declared charset: ż is the single byte 0xBF, which
    // is not valid UTF-8 by itself.
    EXPECT_EQ(read[QStringLiteral("title")].toString(), QStringLiteral("Zażółć"));
    const QJsonArray row = read[QStringLiteral("tables")]
                               .toArray()[0]
                               .toObject()[QStringLiteral("rows")]
                               .toArray()[0]
                               .toArray();
    ASSERT_EQ(row.size(), 2);
    EXPECT_EQ(row[0].toObject()[QStringLiteral("text")].toString(), QStringLiteral("Gęślą jaźń"));
    EXPECT_EQ(row[1].toObject()[QStringLiteral("tag")].toString(), QStringLiteral("td"));
}

} // namespace
