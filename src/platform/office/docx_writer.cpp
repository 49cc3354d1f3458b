/*
 * Collects a document as an ordered list of blocks and packs them into a Word file. The add
 * methods append to blocks_, and one landscape flag goes with the whole list. documentXml()
 * renders the main part in one go, while save() gives the package a callback that yields it piece
 * by piece, next to the fixed parts and the pictures. Pictures are tied together by number:
 * relationship ids and media file names both count from 1, in the order picturesOf() returns.
 */
#include "platform/office/docx_writer.h"

#include "platform/office/document_xml.h"
#include "platform/office/font_metrics.h"
#include "platform/office/zip_writer.h"

#include <cmath>
#include <memory>

namespace office {

namespace {

// The png default covers the pictures however many there are; a part with a new extension or a
// type of its own needs an entry here.
const char contentTypesXml[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Default Extension="png" ContentType="image/png"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>
</Types>
)";

const char packageRelsXml[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>
)";

// A template: save() puts the font in %1 and the size in half-points in %2, so 11 points become
// 22. The 108 at each side of a cell is in twentieths of a point, so 216 of a column's width is
// margin. TableGrid resets the paragraph spacing (120 after, 259 a line), which would otherwise
// make rows taller.
const char stylesXml[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
<w:docDefaults>
<w:rPrDefault><w:rPr><w:rFonts w:ascii="%1" w:hAnsi="%1" w:eastAsia="%1" w:cs="%1"/><w:sz w:val="%2"/><w:szCs w:val="%2"/><w:lang w:val="pl-PL"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="120" w:line="259" w:lineRule="auto"/></w:pPr></w:pPrDefault>
</w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>
<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>
<w:style w:type="table" w:styleId="TableGrid"><w:name w:val="Table Grid"/><w:basedOn w:val="TableNormal"/><w:pPr><w:spacing w:after="0" w:line="240" w:lineRule="auto"/></w:pPr><w:tblPr><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/></w:tblBorders></w:tblPr></w:style>
</w:styles>
)";

// With no pictures only the styles relationship is left.
QByteArray documentRels(size_t pictures) {
    QByteArray out = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rIdStyles" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
)";
    for (size_t i = 1; i <= pictures; ++i)
        out += QStringLiteral("<Relationship Id=\"rIdImage%1\" "
                              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/image\" Target=\"media/image%1.png\"/>\n")
                   .arg(i)
                   .toUtf8();
    out += "</Relationships>\n";
    return out;
}

} // namespace

// Appending to a std::deque leaves references to its elements valid, so a caller can go on filling
// this paragraph after adding more blocks; a vector could move it.
Paragraph& DocxDocument::addParagraph(Alignment alignment) {
    Paragraph p;
    p.alignment = alignment;
    return std::get<Paragraph>(blocks_.emplace_back(std::move(p)));
}

Paragraph& DocxDocument::addParagraph(const QString& text, Alignment alignment, bool bold) {
    Paragraph& p = addParagraph(alignment);
    // Empty text adds no run, yet the paragraph still takes its place among the blocks.
    if (!text.isEmpty())
        p.text(text, bold);
    return p;
}

void DocxDocument::addTable(Table table) {
    blocks_.emplace_back(std::move(table));
}

void DocxDocument::addPageBreak() {
    blocks_.emplace_back(PageBreak{});
}

QByteArray DocxDocument::documentXml() const {
    return DocumentXml(blocks_, landscape_).whole();
}

// The generator sits in a shared_ptr, so copies of the callback share one position in the
// document.
void DocxDocument::save(const QString& path, const core::Progress& progress) const {
    // The document goes into the package as it is written, a piece at a time.
    auto xml = std::make_shared<DocumentXml>(blocks_, landscape_, progress);
    // Its size sets the number of relationships and its order the file numbers.
    const std::vector<QByteArray> media = picturesOf(blocks_);
    ZipPackage package;
    package.add(QStringLiteral("[Content_Types].xml"), contentTypesXml);
    package.add(QStringLiteral("_rels/.rels"), packageRelsXml);
    package.addPieces(QStringLiteral("word/document.xml"), [xml] { return xml->next(); });
    // The font whose metrics the tables were measured with.
    package.add(QStringLiteral("word/styles.xml"),
                QString::fromUtf8(stylesXml)
                    .arg(kDocumentFont, QString::number(std::lround(kDocumentPoints * 2)))
                    .toUtf8());
    package.add(QStringLiteral("word/_rels/document.xml.rels"), documentRels(media.size()));
    for (size_t i = 0; i < media.size(); ++i)
        package.add(QStringLiteral("word/media/image%1.png").arg(i + 1), media[i]);
    package.save(path, progress);
}

// Turning the page swaps its sides, so textWidth(true) equals textHeight(false).
int DocxDocument::textWidth(bool landscape) {
    return (landscape ? kA4Long : kA4Short) - 2 * kPageMargin;
}

int DocxDocument::textHeight(bool landscape) {
    return (landscape ? kA4Short : kA4Long) - 2 * kPageMargin;
}

// Reads just the fixed start of a PNG: 8 signature bytes, 4 of chunk length, the type at 12, the
// width at 16 and the height at 20. That is why 24 bytes are the least it accepts.
QSize pngSize(const QByteArray& png) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        return {};
    auto be32 = [&png](int at) {
        quint32 v = 0;
        // The cast stops bytes from 0x80 up being taken as negative, which would fill the upper
        // bits. Bytes 00 00 02 80 give 640.
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    // The upper limit also keeps both values within int for the casts below.
    const quint32 w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 100000 || h > 100000)
        return {};
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

} // namespace office
