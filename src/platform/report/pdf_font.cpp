/*
 * Turns a TrueType font into the five PDF objects that embed it. The constructor copies the font's
 * tables, scales its metrics to thousandths of the type size and builds the glyph-to-character
 * map; it sets usable_ last, so an early return leaves the font unusable. markUsed() gathers the
 * glyphs drawn, and objects() embeds only those through subsetFile(), so every page's glyphs must
 * be marked before objects() is called.
 */
#include "platform/report/pdf_font.h"

#include "platform/report/pdf_deflate.h"

#include <QString>
#include <algorithm>
#include <array>
#include <map>

namespace report {

namespace {

// Reads past the end give 0, so a missing or short table reads as zeros, which the constructor's
// checks for zero rely on.
quint32 be16(const QByteArray& t, int at) {
    if (at + 2 > t.size())
        return 0;
    return (quint32(quint8(t[at])) << 8) | quint8(t[at + 1]);
}

qint16 sbe16(const QByteArray& t, int at) {
    return static_cast<qint16>(be16(t, at));
}

void put32(QByteArray& out, quint32 v) {
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

void put16(QByteArray& out, quint32 v) {
    out.append(char(v >> 8)).append(char(v));
}

// Sums the table as big-endian 32-bit words, wrapping on overflow. A last partial word is filled
// with zero bytes: 5 bytes make two words.
quint32 checksum(const QByteArray& t) {
    quint32 sum = 0;
    for (qsizetype i = 0; i < t.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < t.size() ? quint8(t[i + k]) : 0);
        sum += word;
    }
    return sum;
}

// The tables a PDF reader needs to draw TrueType glyphs, and those naming and mapping them.
constexpr std::array<const char*, 13> kTables = {"OS/2", "cmap", "cvt ", "fpgm", "glyf",
                                                 "head", "hhea", "hmtx", "loca", "maxp",
                                                 "name", "post", "prep"};

using Tables = std::vector<std::pair<QByteArray, QByteArray>>;

// Writes the table directory, then the tables in the same order. The directory must be sorted by
// tag, which holds because kTables is. For 13 tables, power is 8 and log2 is 3, so the search
// fields are 128, 3 and 80, and the first table starts at 12 + 16 * 13 = 220.
QByteArray fontFile(const Tables& tables) {
    const auto n = static_cast<quint32>(tables.size());
    quint32 power = 1, log2 = 0;
    while (power * 2 <= n) {
        power *= 2;
        ++log2;
    }
    QByteArray out;
    put32(out, 0x00010000);
    put16(out, n);
    put16(out, power * 16);
    put16(out, log2);
    put16(out, n * 16 - power * 16);
    quint32 offset = 12 + 16 * n;
    for (const auto& [tag, data] : tables) {
        out.append(tag);
        put32(out, checksum(data));
        put32(out, offset);
        put32(out, static_cast<quint32>(data.size()));
        // Rounds the size up to a multiple of 4, matching the padding written below: 5 bytes take
        // up 8.
        offset += (static_cast<quint32>(data.size()) + 3) & ~3u;
    }
    for (const auto& [tag, data] : tables) {
        out.append(data);
        while (out.size() % 4)
            out.append('\0');
    }
    return out;
}

quint32 be32(const QByteArray& t, qsizetype at) {
    return at + 4 > t.size()
               ? 0
               : (be16(t, static_cast<int>(at)) << 16) | be16(t, static_cast<int>(at + 2));
}

// Pads to four digits but doesn't cut longer numbers: 0x41 gives 0041.
QByteArray hex4(quint32 v) {
    return QByteArray::number(v, 16).rightJustified(4, '0').toUpper();
}

QByteArray number(double v) {
    return QByteArray::number(v, 'f', 3);
}

} // namespace

PdfFont::PdfFont(const QRawFont& font) {
    if (!font.isValid())
        return;
    const QByteArray head = font.fontTable("head");
    const QByteArray hhea = font.fontTable("hhea");
    const QByteArray hmtx = font.fontTable("hmtx");
    const QByteArray maxp = font.fontTable("maxp");
    const quint32 unitsPerEm = be16(head, 18);
    const quint32 glyphs = be16(maxp, 4);
    const quint32 metrics = be16(hhea, 34);
    // A font without a glyf table has no TrueType outlines to embed.
    if (unitsPerEm == 0 || glyphs == 0 || metrics == 0 || font.fontTable("glyf").isEmpty())
        return;
    // With 2048 units per em, an advance of 1024 units becomes 500.
    const double scale = 1000.0 / unitsPerEm;
    widths_.resize(glyphs);
    double last = 0;
    for (quint32 g = 0; g < glyphs; ++g) {
        // hmtx holds a four-byte entry for the first `metrics` glyphs only; the glyphs after them
        // share the last advance.
        if (g < metrics)
            last = be16(hmtx, static_cast<int>(g * 4)) * scale;
        widths_[g] = last;
    }
    bbox_[0] = sbe16(head, 36) * scale;
    bbox_[1] = sbe16(head, 38) * scale;
    bbox_[2] = sbe16(head, 40) * scale;
    bbox_[3] = sbe16(head, 42) * scale;
    ascent_ = sbe16(hhea, 4) * scale;
    descent_ = sbe16(hhea, 6) * scale;
    // The name is written unescaped after a slash, so spaces, PDF delimiters and non-ASCII
    // characters are dropped: "DejaVu Sans" with "Bold" gives DejaVuSansBold.
    for (QChar c : font.familyName() + font.styleName()) {
        if (c.unicode() > 32 && c.unicode() < 127 &&
            QByteArrayView("()<>[]{}/%#").indexOf(char(c.unicode())) < 0)
            name_.append(char(c.unicode()));
    }
    if (name_.isEmpty())
        name_ = "Font";
    for (const char* tag : kTables) {
        QByteArray data = font.fontTable(tag);
        if (!data.isEmpty())
            tables_.emplace_back(QByteArray(tag), std::move(data));
    }
    longOffsets_ = sbe16(head, 50) != 0;
    used_.assign(glyphs, false);
    used_[0] = true; // the missing glyph

    // Each glyph's character, the lowest one drawn by it.
    QString all;
    // Surrogates are left out so that each QChar is a whole character and indexes[i] belongs to
    // all[i].
    for (char32_t u = 0x20; u < 0xFFFE; ++u) {
        if (u < 0xD800 || u > 0xDFFF)
            all.append(QChar(static_cast<char16_t>(u)));
    }
    const QList<quint32> indexes = font.glyphIndexesForString(all);
    std::map<quint32, char16_t> chars;
    // Characters come in rising order and emplace keeps the first entry, so a glyph shared by
    // U+0020 and U+00A0 maps to U+0020. Glyph 0 stands for characters the font lacks and gets no
    // mapping.
    for (qsizetype i = 0; i < indexes.size() && i < all.size(); ++i) {
        if (indexes[i] != 0)
            chars.emplace(indexes[i], all[i].unicode());
    }
    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto it = chars.begin();
    while (it != chars.end()) {
        QByteArray block;
        int count = 0;
        // A bfchar block may hold at most 100 entries and starts with their count, so it is
        // gathered before its header is written: 250 glyphs make blocks of 100, 100 and 50.
        for (; it != chars.end() && count < 100; ++it, ++count)
            block += '<' + hex4(it->first) + "> <" + hex4(it->second) + ">\n";
        cmap += QByteArray::number(count) + " beginbfchar\n" + block + "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    toUnicode_ = cmap;
    usable_ = true;
}

// Marks add up over calls and are never cleared, so pages can be reported one after another.
void PdfFont::markUsed(const std::vector<bool>& glyphs) {
    for (size_t g = 0; g < glyphs.size() && g < used_.size(); ++g) {
        if (glyphs[g])
            used_[g] = true;
    }
}

// Works on a copy of the tables, so tables_ keeps the full font and a later call can include more
// glyphs.
QByteArray PdfFont::subsetFile() const {
    // The glyphs drawn and the parts of the composite ones among them; every other glyph is
    // left empty, its number kept, so that the pages' codes stay the font's glyph numbers.
    Tables tables = tables_;
    QByteArray* glyf = nullptr;
    QByteArray* loca = nullptr;
    for (auto& [tag, data] : tables) {
        if (tag == "glyf")
            glyf = &data;
        else if (tag == "loca")
            loca = &data;
    }
    if (!glyf || !loca)
        return fontFile(tables);
    const size_t count = used_.size();
    // Short offsets are stored halved, hence the doubling. Asking for g + 1 gives the end of glyph
    // g, as loca has one entry more than there are glyphs.
    auto start = [&](size_t g) -> quint32 {
        return longOffsets_ ? be32(*loca, static_cast<qsizetype>(g * 4))
                            : be16(*loca, static_cast<int>(g * 2)) * 2;
    };
    std::vector<bool> keep = used_;
    std::vector<size_t> pending;
    for (size_t g = 0; g < count; ++g) {
        if (keep[g])
            pending.push_back(g);
    }
    while (!pending.empty()) {
        const size_t g = pending.back();
        pending.pop_back();
        const quint32 at = start(g);
        // Equal offsets mean an empty glyph with no header to read. A contour count of zero or
        // more marks a simple glyph, which has no parts.
        if (start(g + 1) <= at || sbe16(*glyf, static_cast<int>(at)) >= 0)
            continue;
        // A composite glyph: flags and glyph number of each part, then its offsets and scale.
        quint32 p = at + 10;
        for (;;) {
            const quint32 flags = be16(*glyf, static_cast<int>(p));
            const quint32 part = be16(*glyf, static_cast<int>(p + 2));
            // Each glyph is queued only once, so the walk ends even if composites refer to each
            // other.
            if (part < count && !keep[part]) {
                keep[part] = true;
                pending.push_back(part);
            }
            // Steps over one part's record: flags and glyph number, offsets as words or bytes,
            // then one scale, two scales or a 2x2 matrix. Flags 0x29 mean word offsets, one scale
            // and more parts to come, so p moves by 4 + 4 + 2 = 10.
            p += 4 + ((flags & 0x1) ? 4 : 2);
            p += (flags & 0x8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (!(flags & 0x20) || p >= static_cast<quint32>(glyf->size()))
                break;
        }
    }
    // Built apart from the old tables, because start() still reads the old loca while glyphs are
    // copied.
    QByteArray newGlyf, newLoca;
    auto offset = [&](quint32 v) {
        if (longOffsets_)
            put32(newLoca, v);
        else
            put16(newLoca, v / 2);
    };
    for (size_t g = 0; g < count; ++g) {
        // Dropped glyphs get an offset too; the next glyph then starts at the same place, which
        // marks them empty.
        offset(static_cast<quint32>(newGlyf.size()));
        if (keep[g]) {
            const quint32 from = start(g), to = start(g + 1);
            if (to > from)
                newGlyf.append(glyf->mid(from, to - from));
            // The padding keeps every offset even, so halving it for the short format loses
            // nothing.
            while (newGlyf.size() % 4)
                newGlyf.append('\0');
        }
    }
    // The closing entry gives the end of the last glyph.
    offset(static_cast<quint32>(newGlyf.size()));
    *glyf = newGlyf;
    *loca = newLoca;
    return fontFile(tables);
}

// The order of the push_back calls must match the numbers given by ref(): font, descendant font,
// descriptor, font file, character map. With first = 7, the descriptor points to the font file as
// object 10.
std::vector<QByteArray> PdfFont::objects(int first) const {
    const auto ref = [&](int k) { return QByteArray::number(first + k) + " 0 R"; };
    // A single width list starting at glyph 0, so the position in it is the glyph number.
    QByteArray w = "[0 [";
    for (size_t g = 0; g < widths_.size(); ++g) {
        if (g)
            w += ' ';
        w += QByteArray::number(widths_[g], 'f', 1);
    }
    w += "]]";
    std::vector<QByteArray> out;
    out.push_back("<</Type /Font /Subtype /Type0 /BaseFont /" + name_ +
                  " /Encoding /Identity-H /DescendantFonts [" + ref(1) + "] /ToUnicode " + ref(4) +
                  ">>");
    out.push_back("<</Type /Font /Subtype /CIDFontType2 /BaseFont /" + name_ +
                  " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
                  " /FontDescriptor " +
                  ref(2) + " /CIDToGIDMap /Identity /W " + w + ">>");
    out.push_back("<</Type /FontDescriptor /FontName /" + name_ + " /Flags 32 /FontBBox [" +
                  number(bbox_[0]) + ' ' + number(bbox_[1]) + ' ' + number(bbox_[2]) + ' ' +
                  number(bbox_[3]) + "] /ItalicAngle 0 /Ascent " + number(ascent_) + " /Descent " +
                  number(descent_) + " /CapHeight " + number(ascent_) + " /StemV 80 /FontFile2 " +
                  ref(3) + ">>");
    // /Length1 needs the size before deflating, while pdfStream() adds the packed /Length itself.
    const QByteArray file = subsetFile();
    PdfDeflater deflater;
    out.push_back(pdfStream(" /Length1 " + QByteArray::number(file.size()), file, deflater));
    out.push_back(pdfStream({}, toUnicode_, deflater));
    return out;
}

} // namespace report
