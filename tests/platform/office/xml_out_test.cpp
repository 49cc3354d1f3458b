/*
 * Feeds the same calls to XmlOut and to QXmlStreamWriter and requires identical bytes, so Qt's
 * writer serves as the reference. The calls come from a seeded random generator, under a few rules
 * that keep each sequence acceptable to both writers. What XmlOut has written is collected through
 * take() in pieces and joined before comparing. A second test compares against literal bytes
 * instead, for text holding unpaired surrogates.
 */
#include "platform/office/xml_out.h"

#include <QRandomGenerator>
#include <QXmlStreamWriter>
#include <array>
#include <gtest/gtest.h>
#include <string_view>

namespace {

using office::XmlOut;

// Units that XML escapes, holds only in some places or cannot hold, and characters of one
// to four UTF-8 bytes.
const std::array<char16_t, 27> kUnits = {
    u'a',  u'Z',  u' ',    u'<',      u'>',      u'&',      u'"',      u'\'',     u'\t',
    u'\n', u'\r', u'\x01', u'\x0b',   u'\x1f',   u'\x7f',   u'\x80',   u'\xa0',   u'ł',
    u'Ż',  u'€',  u'«',    u'\xfffd', u'\xfffe', u'\xffff', u'\x0800', u'\x07ff', u'0'};

// Gives 0 to 11 characters, so empty attribute values and empty text occur as well. About one in
// twenty is a surrogate pair, which counts as two units of the QString. Pairs are appended whole
// and kUnits holds no surrogates, so the comparison never meets a lone half.
QString randomText(QRandomGenerator& random) {
    QString s;
    const int length = random.bounded(12);
    for (int i = 0; i < length; ++i) {
        if (random.bounded(20) == 0)
            s += QString::fromUcs4(U"\U0001F600"); // a surrogate pair
        else
            s += QChar(kUnits[random.bounded(int(kUnits.size()))]);
    }
    return s;
}

// Both writers given the same calls: random elements, empty elements, attributes of text,
// ASCII and numbers, and characters, taken in random bites along the way.
TEST(XmlOut, WritesWhatQXmlStreamWriterWritesForTheSameCalls) {
    static constexpr std::string_view kNames[] = {"w:p", "w:r", "w:t", "w:tc", "a:ext"};
    // The fixed seed gives the same documents on each run, so the number printed on failure finds
    // the same document again. Adding or removing a draw changes all that follow it.
    QRandomGenerator random(27);
    for (int document = 0; document < 3000; ++document) {
        QByteArray expected;
        QXmlStreamWriter qt(&expected);
        XmlOut ours;
        QByteArray taken;
        const bool whole = random.bounded(2) == 0;
        if (whole) {
            qt.writeStartDocument(QStringLiteral("1.0"), true);
            ours.startDocument();
        }
        int depth = 0;
        // An attribute can only be written while a start tag is still open: after a start or an
        // empty element, until text or an end closes it. Taking the output does not clear this
        // flag, so a bite may fall between a tag and its attributes.
        bool attributesAllowed = false;
        for (int step = 0; step < 40; ++step) {
            const std::string_view name = kNames[random.bounded(int(std::size(kNames)))];
            const QString qname = QString::fromLatin1(name.data(), qsizetype(name.size()));
            switch (random.bounded(7)) {
            case 0:
                qt.writeStartElement(qname);
                ours.start(name);
                ++depth;
                attributesAllowed = true;
                break;
            case 1:
                if (depth == 0)
                    break;
                qt.writeEmptyElement(qname);
                ours.empty(name);
                attributesAllowed = true;
                break;
            case 2:
                if (!attributesAllowed)
                    break;
                // Each of the three forms of value gets a third of the draws: 1/3 numbers, then
                // half of the remaining 2/3 for ASCII and half for text. The numbers run from
                // -100000 to 99999, so signs are covered.
                if (random.bounded(3) == 0) {
                    const long long n = random.bounded(200000) - 100000;
                    qt.writeAttribute(qname, QString::number(n));
                    ours.attribute(name, n);
                } else if (random.bounded(2) == 0) {
                    qt.writeAttribute(qname, QStringLiteral("dxa \"x\" <&>"));
                    ours.attribute(name, std::string_view("dxa \"x\" <&>"));
                } else {
                    const QString value = randomText(random);
                    qt.writeAttribute(qname, value);
                    ours.attribute(name, value);
                }
                break;
            case 3:
                if (depth == 0)
                    break;
                {
                    const QString text = randomText(random);
                    qt.writeCharacters(text);
                    ours.characters(text);
                }
                attributesAllowed = false;
                break;
            case 4:
            case 5:
                if (depth == 0)
                    break;
                qt.writeEndElement();
                ours.end();
                --depth;
                attributesAllowed = false;
                break;
            default:
                taken += ours.take();
                break;
            }
        }
        // writeEndDocument() closes the elements still open by itself, so depth is not run down
        // here. Without a document start the loop below has to end them one by one.
        if (whole) {
            qt.writeEndDocument();
            ours.endDocument();
        } else {
            for (; depth > 0; --depth) {
                qt.writeEndElement();
                ours.end();
            }
        }
        taken += ours.take();
        ASSERT_EQ(taken.toStdString(), expected.toStdString()) << "document " << document;
    }
}

// A half of a surrogate pair alone is no character: it is left out, its neighbours kept.
TEST(XmlOut, LeavesOutHalvesOfSurrogatePairs) {
    XmlOut out;
    out.empty("e");
    out.attribute("a", QStringView(u"x\xd800y"));
    out.start("t");
    // The leading low half and the trailing high half are dropped, while d83d de00 in the middle
    // is a proper pair, U+1F600, and comes out as the four bytes F0 9F 98 80. The element t is
    // left open for endDocument() to close, which also adds the final newline.
    out.characters(QStringView(u"\xdc00z\xd83d\xde00\xd83d"));
    out.endDocument();
    EXPECT_EQ(out.take(), QByteArray("<e a=\"xy\"/><t>z\xF0\x9F\x98\x80</t>\n"));
}

} // namespace
