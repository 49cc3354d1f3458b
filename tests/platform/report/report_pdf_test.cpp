/*
 * Writes reports to PDF files and reads them back with a small reader made for these tests. The
 * reader indexes the objects through the cross-reference table when built; its page methods then
 * go from the trailer to the page tree, and from each page to its fonts' character maps and its
 * content stream, to turn glyph codes into text. The tests compare that text with the headings,
 * rows and page numbers expected from a layout made separately at 300 dpi. They also check the
 * size of the embedded fonts and the baselines of wrapped lines.
 */
#include "platform/report/quick_report.h"

#include <QFile>
#include <QPdfWriter>
#include <QRawFont>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using report::QuickReport;

// Reads a PDF back as a viewer finds it: the objects through the cross-reference table, the
// pages in the page tree's order, each page's glyphs turned back into characters through the
// character maps of their fonts.
class PdfReadBack {
public:
    // A file without startxref, or whose offset does not lead to an xref table, leaves the reader
    // without objects instead of failing here; empty() tells such a file apart.
    explicit PdfReadBack(QByteArray bytes) : bytes_(std::move(bytes)) {
        const qsizetype start = bytes_.lastIndexOf("startxref");
        if (start < 0)
            return;
        const qsizetype xref = bytes_.mid(start + 9).trimmed().split('\n').value(0).toLongLong();
        const QList<QByteArray> lines = bytes_.mid(xref).split('\n');
        if (lines.value(0).trimmed() != "xref")
            return;
        const QList<QByteArray> range = lines.value(1).trimmed().split(' ');
        const int first = range.value(0).toInt(), count = range.value(1).toInt();
        for (int i = 0; i < count; ++i) {
            const QByteArray entry = lines.value(2 + i);
            // An entry is ten digits of offset, a blank, five digits of generation, a blank and
            // the letter at index 17: n for an object in use, f for a free one. The length test
            // also passes over lines that are not there.
            if (entry.size() < 18 || entry[17] != 'n')
                continue;
            const qsizetype at = entry.left(10).toLongLong();
            // The offset must land exactly on the object's header, such as 12 0 obj. One that
            // misses is recorded and its object left out, so a wrong table shows up in badOffsets.
            const QByteArray head = QByteArray::number(first + i) + " 0 obj";
            if (bytes_.mid(at, head.size()) != head) {
                badOffsets_.append(first + i);
                continue;
            }
            const qsizetype body = at + head.size();
            objects_[first + i] = bytes_.mid(body, bytes_.indexOf("endobj", body) - body);
        }
    }

    const QList<int>& badOffsets() const { return badOffsets_; }
    bool empty() const { return objects_.empty(); }

    // A text operation of a page: where its line stands and the characters it draws.
    struct Run {
        double y = 0;
        QString text;
    };
    // The text operations of each page, in the order they are drawn.
    std::vector<std::vector<Run>> pageRuns() const {
        std::vector<std::vector<Run>> out;
        // Follows Root to Pages to Kids; each kid is taken as a page, so the page tree is expected
        // to be flat.
        const QByteArray catalog = objectOf(refIn(trailerEntry("Root")));
        for (int page : refsIn(objectOf(refIn(catalog, "Pages")), "Kids")) {
            std::vector<Run> runs;
            pageText(objectOf(page), &runs);
            out.push_back(std::move(runs));
        }
        return out;
    }

    // The characters of each page, in the order they are drawn.
    QStringList pageTexts() const {
        QStringList out;
        const QByteArray catalog = objectOf(refIn(trailerEntry("Root")));
        for (int page : refsIn(objectOf(refIn(catalog, "Pages")), "Kids"))
            out.append(pageText(objectOf(page)));
        return out;
    }

private:
    QByteArray objectOf(int n) const {
        // An unknown number gives empty bytes, and refIn gives 0 when nothing matches, so an
        // absent link yields blank text further on rather than a crash.
        auto it = objects_.find(n);
        return it == objects_.end() ? QByteArray() : it->second;
    }
    QByteArray trailerEntry(const char* key) const {
        // Returns up to 400 bytes from the last trailer on with key appended; refIn called without
        // a key then finds the /Root reference in it.
        return bytes_.mid(bytes_.lastIndexOf("trailer")).mid(0, 400) + ' ' + key;
    }
    static int refIn(const QByteArray& text, const char* key = nullptr) {
        const QString pattern = key ? QStringLiteral("/%1\\s+(\\d+) 0 R").arg(QLatin1String(key))
                                    : QStringLiteral("/Root\\s+(\\d+) 0 R");
        return QRegularExpression(pattern).match(QString::fromLatin1(text)).captured(1).toInt();
    }
    static QList<int> refsIn(const QByteArray& text, const char* key) {
        const auto m =
            QRegularExpression(QStringLiteral("/%1\\s*\\[([^\\]]*)\\]").arg(QLatin1String(key)))
                .match(QString::fromLatin1(text));
        QList<int> out;
        auto it = QRegularExpression(QStringLiteral("(\\d+) 0 R")).globalMatch(m.captured(1));
        while (it.hasNext())
            out.append(it.next().captured(1).toInt());
        return out;
    }
    QByteArray streamOf(int n) const {
        const QByteArray obj = objectOf(n);
        qsizetype at = obj.indexOf("stream");
        if (at < 0)
            return {};
        // Steps over the word stream and the line end after it, as the data starts on the next
        // line; a leftover byte would spoil the decompression.
        at += 6;
        while (at < obj.size() && (obj[at] == '\r' || obj[at] == '\n'))
            ++at;
        QByteArray data = obj.mid(at, obj.lastIndexOf("endstream") - at);
        if (!obj.left(at).contains("/FlateDecode"))
            return data;
        // qUncompress wants a four-byte big-endian size before the zlib data, which a PDF stream
        // lacks. The length 4 is passed because the literal holds zero bytes.
        data.prepend(QByteArray("\x00\x01\x00\x00", 4)); // a first guess of the size
        return qUncompress(data);
    }
    // Builds the glyph-to-character table of a font from its ToUnicode map. Both forms are read:
    // single pairs between beginbfchar and endbfchar, and ranges between beginbfrange and
    // endbfrange.
    std::map<quint32, QString> charactersOf(int font) const {
        std::map<quint32, QString> out;
        const QString cmap = QString::fromLatin1(streamOf(refIn(objectOf(font), "ToUnicode")));
        auto single = QRegularExpression(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
        // The lazy match ends at the nearest endbf, so neighbouring blocks stay apart; the dot has
        // to match line breaks, as a block can span several lines.
        auto blocks = QRegularExpression(QStringLiteral("beginbf(char|range)(.*?)endbf"),
                                         QRegularExpression::DotMatchesEverythingOption)
                          .globalMatch(cmap);
        while (blocks.hasNext()) {
            const auto block = blocks.next();
            const QString body = block.captured(2);
            if (block.captured(1) == QLatin1String("char")) {
                auto it = single.globalMatch(body);
                while (it.hasNext()) {
                    const auto m = it.next();
                    out[m.captured(1).toUInt(nullptr, 16)] =
                        QChar(static_cast<char16_t>(m.captured(2).toUInt(nullptr, 16)));
                }
                continue;
            }
            // <first> <last> <character>, counting up, or <first> <last> [<c> <c> ...].
            auto it = QRegularExpression(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*"
                                                        "(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"))
                          .globalMatch(body);
            while (it.hasNext()) {
                const auto m = it.next();
                const quint32 from = m.captured(1).toUInt(nullptr, 16);
                const quint32 to = m.captured(2).toUInt(nullptr, 16);
                if (!m.captured(3).isEmpty()) {
                    // A range from 0003 to 0005 starting at 0041 turns codes 3, 4 and 5 into A, B
                    // and C.
                    const quint32 u = m.captured(3).toUInt(nullptr, 16);
                    for (quint32 g = from; g <= to; ++g)
                        out[g] = QChar(static_cast<char16_t>(u + (g - from)));
                    continue;
                }
                auto chars = QRegularExpression(QStringLiteral("<([0-9A-Fa-f]+)>"))
                                 .globalMatch(m.captured(4));
                // Here the characters are listed one by one; the loop ends with the range or the
                // list, whichever is shorter.
                for (quint32 g = from; g <= to && chars.hasNext(); ++g)
                    out[g] =
                        QChar(static_cast<char16_t>(chars.next().captured(1).toUInt(nullptr, 16)));
            }
        }
        // A viewer reads any blank as a space between words.
        for (auto& [glyph, text] : out) {
            if (text.size() == 1 && text[0].isSpace())
                text = QStringLiteral(" ");
        }
        return out;
    }
    QString pageText(const QByteArray& page, std::vector<Run>* runs = nullptr) const {
        // Resources may be an object of their own or stand inside the page; without a reference
        // the page itself is searched.
        QByteArray resources = objectOf(refIn(page, "Resources"));
        if (resources.isEmpty())
            resources = page;
        std::map<QString, std::map<quint32, QString>> fonts;
        const auto fontDict = QRegularExpression(QStringLiteral("/Font\\s*<<(.*?)>>"),
                                                 QRegularExpression::DotMatchesEverythingOption)
                                  .match(QString::fromLatin1(resources))
                                  .captured(1);
        auto names =
            QRegularExpression(QStringLiteral("/(\\w+)\\s+(\\d+) 0 R")).globalMatch(fontDict);
        while (names.hasNext()) {
            const auto m = names.next();
            fonts[m.captured(1)] = charactersOf(m.captured(2).toInt());
        }
        const QString content = QString::fromLatin1(streamOf(refIn(page, "Contents")));
        QString text;
        const std::map<quint32, QString>* font = nullptr;
        // Four alternatives, one captured group each: a font chosen by Tf, a hex string of glyph
        // codes, the last number before Tm (the vertical position), and the closing bracket of a
        // TJ. They are handled in the order they occur, so each string is read with the font and
        // position in force.
        auto tokens = QRegularExpression(QStringLiteral("/(\\w+)\\s+[\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>|"
                                                        "(-?[\\d.]+)\\s+Tm|(\\]\\s*TJ)"))
                          .globalMatch(content);
        // Kept across tokens: y lasts until the next Tm, while the text is emptied at each TJ.
        Run run;
        while (tokens.hasNext()) {
            const auto m = tokens.next();
            if (!m.captured(1).isEmpty()) {
                auto it = fonts.find(m.captured(1));
                font = it == fonts.end() ? nullptr : &it->second;
                continue;
            }
            if (!m.captured(3).isEmpty()) {
                run.y = m.captured(3).toDouble();
                continue;
            }
            if (!m.captured(4).isEmpty()) {
                if (runs)
                    runs->push_back(run);
                run.text.clear();
                continue;
            }
            const QString hex = m.captured(2);
            // Four hex digits make one glyph code, so 00030004 is codes 3 and 4. Strings before
            // any known font are passed over, and a code missing from the map becomes ? so that a
            // comparison fails visibly.
            for (qsizetype i = 0; font && i + 4 <= hex.size(); i += 4) {
                auto c = font->find(hex.mid(i, 4).toUInt(nullptr, 16));
                const QString ch = c == font->end() ? QStringLiteral("?") : c->second;
                text += ch;
                run.text += ch;
            }
        }
        return text;
    }

    QByteArray bytes_;
    std::map<int, QByteArray> objects_;
    QList<int> badOffsets_;
};

class ReportPdfTest : public ::testing::Test {
protected:
    static QByteArray written(const QuickReport& report) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("raport.pdf"));
        QString error;
        EXPECT_TRUE(report.writePdf(path, &error)) << error.toStdString();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Lays the report out on a writer of its own at 300 dpi; the page breaks found here are
    // compared with those of the written file.
    static QuickReport::Layout layoutOf(const QuickReport& report) {
        QTemporaryDir dir;
        QPdfWriter writer(dir.filePath(QStringLiteral("miara.pdf")));
        writer.setResolution(300);
        writer.setPageLayout(report.pageLayout());
        return report.layoutFor(writer);
    }
};

TEST_F(ReportPdfTest, EveryPageReadsBackAsItsHeadingsRowsAndPageNumber) {
    // Texts repeated down a column and texts met once, Polish letters, amounts aligned right,
    // empty cells; enough rows for pages shaped on several threads.
    const std::vector<QuickReport::Column> columns = {{QStringLiteral("NUMER"), false},
                                                      {QStringLiteral("NAZWISKO"), false},
                                                      {QStringLiteral("PRZYPIS"), true},
                                                      {QStringLiteral("AGENT"), false}};
    const QStringList agents = {QStringLiteral("11Biuro Kraków – Rynek Główny"),
                                QStringLiteral("04Grzegorzewska-Wójcik Bożena"), QString()};
    std::vector<QStringList> rows;
    for (int r = 0; r < 700; ++r)
        rows.push_back(
            {QStringLiteral("PL%1").arg(r * 7919, 8, 10, QLatin1Char('0')),
             QStringLiteral("Łukasiewicz-%1 Źdźbło").arg(r % 13),
             QStringLiteral("%1,%2").arg(r * 3 - 500).arg(r % 100, 2, 10, QLatin1Char('0')),
             agents[r % 3]});
    const QuickReport report(columns, rows);
    const QuickReport::Layout layout = layoutOf(report);
    ASSERT_GT(layout.pages.size(), 8u);

    const PdfReadBack pdf(written(report));
    ASSERT_FALSE(pdf.empty());
    EXPECT_TRUE(pdf.badOffsets().isEmpty()) << pdf.badOffsets().size() << " objects misplaced";
    const QStringList pages = pdf.pageTexts();
    ASSERT_EQ(pages.size(), static_cast<qsizetype>(layout.pages.size()));
    for (size_t p = 0; p < layout.pages.size(); ++p) {
        // No separators are put between cells, since the reader joins the drawn characters
        // directly. The headings must come on each page before its rows, and the page number last.
        QString expected;
        for (const auto& c : columns)
            expected += c.heading;
        for (int r = layout.pages[p].first; r < layout.pages[p].second; ++r)
            expected += rows[static_cast<size_t>(r)].join(QString());
        expected += QStringLiteral("Strona %1 z %2").arg(p + 1).arg(layout.pages.size());
        EXPECT_EQ(pages[static_cast<qsizetype>(p)], expected) << "page " << p + 1;
    }
}

TEST_F(ReportPdfTest, AShortReportEmbedsOnlyTheGlyphsItDraws) {
    const QuickReport report({{QStringLiteral("NAZWISKO"), false}, {QStringLiteral("KWOTA"), true}},
                             {{QStringLiteral("Kowalski"), QStringLiteral("12,50")}});
    // Latin-1 maps each byte to one character and back, so the binary file survives the regular
    // expression search and toLatin1 below.
    const QString bytes = QString::fromLatin1(written(report));
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath(QStringLiteral("miara.pdf")));
    writer.setResolution(300);
    // Size of the whole font's outline table; the unpacked length of each embedded font file must
    // stay under half of it. A font without a glyf table gives 0, which the assertion below rules
    // out.
    const qsizetype glyphs =
        QRawFont::fromFont(QFont(report.font(), &writer)).fontTable("glyf").size();
    ASSERT_GT(glyphs, 0);
    auto files = QRegularExpression(QStringLiteral("/Length1 (\\d+)")).globalMatch(bytes);
    int fonts = 0;
    while (files.hasNext()) {
        ++fonts;
        EXPECT_LT(files.next().captured(1).toLongLong(), glyphs / 2)
            << "a font file with the outlines of glyphs never drawn";
    }
    EXPECT_EQ(fonts, 2) << "the headings' bold font and the cells' font";
    EXPECT_EQ(PdfReadBack(bytes.toLatin1()).pageTexts(),
              QStringList{QStringLiteral("NAZWISKOKWOTAKowalski12,50Strona 1 z 1")});
}

TEST_F(ReportPdfTest, ATextOutsideTheReportsFontStillGivesEveryPage) {
    std::vector<QStringList> rows;
    // Row 60 alone holds characters outside the font. The test asks for the full number of pages
    // and the start of the first one; it does not compare that row's text.
    for (int r = 0; r < 120; ++r)
        rows.push_back({QStringLiteral("Kowalski %1").arg(r),
                        r == 60 ? QStringLiteral("東京 ✓") : QStringLiteral("Kraków")});
    const QuickReport report(
        {{QStringLiteral("NAZWISKO"), false}, {QStringLiteral("MIASTO"), false}}, rows);
    const QByteArray bytes = written(report);
    const QStringList pages = PdfReadBack(bytes).pageTexts();
    ASSERT_EQ(pages.size(), static_cast<qsizetype>(layoutOf(report).pages.size()));
    EXPECT_TRUE(pages.front().startsWith(QStringLiteral("NAZWISKOMIASTOKowalski 0Kraków")))
        << pages.front().left(60).toStdString();
}

TEST_F(ReportPdfTest, EveryLineOfAWrappedCellOrTitleStandsOnItsOwnBaseline) {
    // Eleven columns share a landscape page: a long name wraps in its column, as does a long
    // title across the page.
    std::vector<QuickReport::Column> columns;
    for (int c = 0; c < 11; ++c)
        columns.push_back({QStringLiteral("KOL%1").arg(c), c == 3});
    const QString name = QStringLiteral("Przedsiębiorstwo Budowlane Żuraw i Synowie spółka z "
                                        "ograniczoną odpowiedzialnością oddział w Krakowie "
                                        "przy ulicy Świętego Wawrzyńca, filia w Nowej Hucie");
    std::vector<QStringList> rows;
    for (int r = 0; r < 3; ++r) {
        QStringList row;
        for (int c = 0; c < 11; ++c)
            row.append(c == 1 ? name : QStringLiteral("%1,00").arg(r * c));
        rows.push_back(row);
    }
    QuickReport report(columns, rows);
    const QString title = QStringLiteral("Zestawienie klientów z Krakowa ").repeated(8).trimmed();
    report.setHeading(title, QStringLiteral("04-01-2027"));
    const QuickReport::Layout layout = layoutOf(report);
    ASSERT_GT(layout.rowHeight[0], 1.5 * layout.footerHeight / 2) << "the name is meant to wrap";

    const auto pages = PdfReadBack(written(report)).pageRuns();
    ASSERT_EQ(pages.size(), 1u);
    // The lines of a text: the runs of its characters, one baseline each, top to bottom.
    auto linesOf = [&](const QString& text) {
        // Blanks are removed on both sides, as the one at a line break need not be drawn.
        const QString letters = QString(text).remove(QLatin1Char(' '));
        std::vector<std::pair<double, QString>> lines;
        QString found;
        for (const auto& run : pages[0]) {
            const QString part = QString(run.text).remove(QLatin1Char(' '));
            // Passes over runs that are no part of the text, and those that come after it is
            // complete: the name stands in three rows, and the first one is enough.
            if (part.isEmpty() || !letters.contains(part) || found.size() >= letters.size())
                continue;
            if (!lines.empty() && lines.back().first == run.y)
                lines.back().second += part;
            else
                lines.emplace_back(run.y, part);
            found += part;
            // A part out of order ends the search, and the comparison below then shows what was
            // gathered.
            if (!letters.startsWith(found))
                break;
        }
        EXPECT_EQ(found, letters) << "read back: " << found.toStdString();
        return lines;
    };
    for (const QString& text : {name, title}) {
        const auto lines = linesOf(text);
        ASSERT_GE(lines.size(), 2u) << text.toStdString();
        // y grows down the page here, so each line must stand more than 20 units past the one
        // before; equal or close values would mean overprinted lines.
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_GT(lines[i].first, lines[i - 1].first + 20)
                << "line " << i + 1 << " of " << text.left(20).toStdString()
                << " drawn over the one before";
    }
}

} // namespace
