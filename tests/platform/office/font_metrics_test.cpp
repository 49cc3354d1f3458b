/*
 * Holds text widths computed from font files against Qt's own font engine, and checks what happens
 * when no usable font is at hand. A family name leads to a regular and a bold file, whose data
 * give the widths. When measured() is false the widths are estimates, and these must not be
 * narrower than the real ones. The last test uses the same widths to find the widest piece of a
 * text that cannot be broken.
 */
#include "platform/office/font_metrics.h"

#include <QFile>
#include <QFileInfo>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fonts the documents name are installed with the programs (scripts/packages.txt, the
// package's Recommends); without them these tests say what is missing.
office::FontMetrics calibri() {
    office::FontMetrics font = office::FontMetrics::forFamily(office::kDocumentFont);
    EXPECT_TRUE(font.measured()) << "no Calibri nor Carlito: install fonts-crosextra-carlito";
    return font;
}

// The width Qt's own font engine gives the same file, glyph by glyph without kerning (the
// size taken as pixels, as the widths are in points).
double qtWidth(const QString& file, const QString& text, double points) {
    const QRawFont raw(file, points);
    EXPECT_TRUE(raw.isValid()) << file.toStdString();
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    double width = 0;
    for (const QPointF& advance : raw.advancesForGlyphIndexes(glyphs))
        width += advance.x();
    return width;
}

// Two tests share these texts, the comparison with Qt and the one on estimates, so a new entry is
// checked both ways.
const QStringList kTexts = {
    QStringLiteral("PL00024757"),
    QStringLiteral("21-01-2019"),
    QStringLiteral("1 245 333,17"),
    QStringLiteral("Piekarnia Świeży Chleb s.c."),
    QStringLiteral("Zażółć gęślą jaźń ŻÓŁĆ ĘŚĄ"),
    QStringLiteral("+48 855 412 407"),
    QStringLiteral("RAZEM Zestawienie Wartosciowo:"),
};

TEST(FontMetrics, WidthsAreThoseOfTheFontFileAsQtDrawsIt) {
    const office::FontMetrics font = calibri();
    ASSERT_FALSE(font.regularFile().isEmpty());
    ASSERT_FALSE(font.boldFile().isEmpty());
    for (const bool bold : {false, true}) {
        const QString file = bold ? font.boldFile() : font.regularFile();
        for (const double points : {7.0, 10.0, 11.0}) {
            // The tolerance grows with the text, a 64th for each character: a date of ten
            // characters may differ by 10/64, about 0.16 of a point.
            for (const QString& text : kTexts) {
                SCOPED_TRACE(text.toStdString() + (bold ? " bold " : " ") + std::to_string(points));
                // Qt keeps each advance to a 64th of a pixel.
                EXPECT_NEAR(font.width(text, points, bold), qtWidth(file, text, points),
                            text.size() / 64.0);
            }
        }
    }
    // Calibri's digits are 1038 of its 2048 units wide.
    EXPECT_NEAR(font.digitWidth(11), 11 * 1038.0 / 2048.0, 1e-9);
}

TEST(FontMetrics, FamiliesFindTheirMetricTwins) {
    const struct {
        const char* family;
        const char* regular; // the file's name, either the family's own or its twin's
        const char* twin;
    } cases[] = {
        {"Calibri", "calibri.ttf", "carlito-regular.ttf"},
        {"Arial", "arial.ttf", "liberationsans-regular.ttf"},
        {"Times New Roman", "times.ttf", "liberationserif-regular.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const office::FontMetrics font =
            office::FontMetrics::forFamily(QString::fromLatin1(c.family));
        ASSERT_TRUE(font.measured()) << "install fonts-crosextra-carlito and fonts-liberation2";
        const QString name = QFileInfo(font.regularFile()).fileName().toLower();
        EXPECT_TRUE(name == QLatin1String(c.regular) || name == QLatin1String(c.twin))
            << name.toStdString();
        // Equal paths or widths would mean that bold text is measured with the regular file and
        // comes out too narrow.
        EXPECT_NE(font.boldFile(), font.regularFile());
        EXPECT_GT(font.width(u"Kowalski Łódź", 10, true), font.width(u"Kowalski Łódź", 10, false));
    }
}

TEST(FontMetrics, WithoutAFontWidthsAreEstimatedOnTheWideSide) {
    QTemporaryDir empty;
    // The second argument names the folders to search; an empty one stands for a machine without
    // the font.
    const office::FontMetrics estimated =
        office::FontMetrics::forFamily(office::kDocumentFont, {empty.path()});
    EXPECT_FALSE(estimated.measured());
    EXPECT_TRUE(estimated.regularFile().isEmpty());
    const office::FontMetrics real = calibri();
    for (const QString& text : kTexts)
        for (const bool bold : {false, true})
            EXPECT_GE(estimated.width(text, 11, bold), real.width(text, 11, bold))
                << text.toStdString() << bold;
}

TEST(FontMetrics, DamagedFontFilesGiveEstimatesAndNeverReadOutside) {
    const office::FontMetrics real = calibri();
    QFile file(real.regularFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    // A font file has a 12-byte header, then records of 16 bytes with the offset at byte 8. For
    // the first record that is bytes 20 to 23, for the eighth 132 to 135. Writing to the copy
    // leaves good untouched for the cases below.
    QByteArray hugeOffsets = good;
    // Every table record's offset pointed far past the end.
    for (int t = 0; t < 8; ++t)
        for (int b = 0; b < 4; ++b)
            hugeOffsets[12 + 16 * t + 8 + b] = char(0x7f);
    // The first 100 bytes hold five whole records and half of the sixth, as 12 + 5 * 16 is 92.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(12)},
        {"cut in the table records", good.left(100)},
        {"cut in the middle", good.left(good.size() / 2)},
        {"offsets past the end", hugeOffsets},
        {"not a font", QByteArray(4096, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const office::FontMetrics font = office::FontMetrics::fromFonts(c.bytes, c.bytes);
        const double w = font.width(u"Zażółć 12-01-2024", 11);
        EXPECT_GT(w, 0);
        // The comparison with the real font applies to estimates; a positive width is required
        // either way.
        if (!font.measured()) {
            EXPECT_GE(w, real.width(u"Zażółć 12-01-2024", 11));
        }
    }
    // A missing bold file does not turn the font into an estimated one.
    EXPECT_TRUE(office::FontMetrics::fromFonts(good, QByteArray()).measured());
}

TEST(FontMetrics, LinesBreakOnlyAtBlanks) {
    const office::FontMetrics font = calibri();
    const struct {
        const char* text;
        const char* widest;
    } cases[] = {
        {"11-01-2024", "11-01-2024"},                            // a date is one piece
        {"PL0691784/0 Kowalski", "PL0691784/0"},                 // so is a policy number
        {"1\u00a0245\u00a0333,17 zł", "1\u00a0245\u00a0333,17"}, // a no-break space joins
        {"Termin płatności rat", "płatności"},
        {"  ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The expected width is that of the widest piece alone, without the blanks around it. In
        // the amount, the ordinary blank before zł ends the piece. A text of blanks has no piece
        // and gives the width of an empty text.
        EXPECT_DOUBLE_EQ(font.widestUnbroken(QString::fromUtf8(c.text), 11),
                         font.width(QString::fromUtf8(c.widest), 11));
    }
}

} // namespace
