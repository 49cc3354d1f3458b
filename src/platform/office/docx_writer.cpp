#include "platform/office/docx_writer.h"

#include "platform/office/font_metrics.h"
#include "platform/office/zip_writer.h"

#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace office {

namespace {

// A4 with 2 cm margins, in twentieths of a point.
constexpr int kA4Short = 11906;
constexpr int kA4Long = 16838;
constexpr int kMargin = 1134;

const QString wordNs =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString relNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString drawingNs =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString mainDrawingNs =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString pictureNs =
    QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");

constexpr long long emuPerPixel = 9525; // at 96 dots per inch
constexpr double emuPerCm = 360000.0;

QString jc(Alignment a) {
    switch (a) {
    case Alignment::Center:
        return QStringLiteral("center");
    case Alignment::Right:
        return QStringLiteral("right");
    case Alignment::Left:
        break;
    }
    return QStringLiteral("left");
}

QString fieldInstruction(const QString& name) {
    const bool quote = std::any_of(name.begin(), name.end(), [](QChar c) { return c.isSpace(); });
    return QStringLiteral(" MERGEFIELD %1 ").arg(quote ? u'"' + name + u'"' : name);
}

// Writes word/document.xml and numbers the pictures in the order met; media() then holds them.
class DocumentXml {
public:
    // The rows of its tables are counted to `progress` (kTableWriteStage).
    explicit DocumentXml(bool landscape, core::Progress progress = {})
        : landscape_(landscape), progress_(progress) {}

    QByteArray write(const std::deque<DocxDocument::Block>& blocks) {
        QByteArray out;
        QXmlStreamWriter x(&out);
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeStartElement(QStringLiteral("w:document"));
        x.writeAttribute(QStringLiteral("xmlns:w"), wordNs);
        x.writeAttribute(QStringLiteral("xmlns:r"), relNs);
        x.writeAttribute(QStringLiteral("xmlns:wp"), drawingNs);
        x.writeAttribute(QStringLiteral("xmlns:a"), mainDrawingNs);
        x.writeAttribute(QStringLiteral("xmlns:pic"), pictureNs);
        x.writeStartElement(QStringLiteral("w:body"));
        for (const auto& block : blocks) {
            if (const auto* p = std::get_if<Paragraph>(&block))
                paragraph(x, *p);
            else if (const auto* t = std::get_if<Table>(&block))
                table(x, *t);
            else
                pageBreak(x);
        }
        section(x);
        x.writeEndElement(); // body
        x.writeEndElement(); // document
        x.writeEndDocument();
        return out;
    }

    const std::vector<QByteArray>& media() const { return media_; }

private:
    static void val(QXmlStreamWriter& x, const QString& element, const QString& value) {
        x.writeEmptyElement(element);
        x.writeAttribute(QStringLiteral("w:val"), value);
    }

    // Bold and a size in points (0: the document's).
    static void runProperties(QXmlStreamWriter& x, bool bold, double points) {
        if (!bold && points <= 0)
            return;
        x.writeStartElement(QStringLiteral("w:rPr"));
        if (bold)
            x.writeEmptyElement(QStringLiteral("w:b"));
        if (points > 0) {
            const QString halfPoints = QString::number(std::lround(points * 2));
            val(x, QStringLiteral("w:sz"), halfPoints);
            val(x, QStringLiteral("w:szCs"), halfPoints);
        }
        x.writeEndElement();
    }

    static void textRun(QXmlStreamWriter& x, const QString& text, bool bold, double points = 0) {
        x.writeStartElement(QStringLiteral("w:r"));
        runProperties(x, bold, points);
        QString pending;
        auto flush = [&] {
            if (pending.isEmpty())
                return;
            x.writeStartElement(QStringLiteral("w:t"));
            x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            x.writeCharacters(pending);
            x.writeEndElement();
            pending.clear();
        };
        for (QChar c : text) {
            if (c == u'\t' || c == u'\n') {
                flush();
                x.writeEmptyElement(c == u'\t' ? QStringLiteral("w:tab") : QStringLiteral("w:br"));
            } else if (c != u'\r') {
                pending += c;
            }
        }
        flush();
        x.writeEndElement();
    }

    static void fieldChar(QXmlStreamWriter& x, const QString& type) {
        x.writeStartElement(QStringLiteral("w:r"));
        x.writeEmptyElement(QStringLiteral("w:fldChar"));
        x.writeAttribute(QStringLiteral("w:fldCharType"), type);
        x.writeEndElement();
    }

    static void mergeField(QXmlStreamWriter& x, const MergeField& f) {
        const QString shown = QStringLiteral("«%1»").arg(f.name);
        if (f.form == MergeField::Form::Simple) {
            x.writeStartElement(QStringLiteral("w:fldSimple"));
            x.writeAttribute(QStringLiteral("w:instr"), fieldInstruction(f.name));
            textRun(x, shown, false);
            x.writeEndElement();
            return;
        }
        fieldChar(x, QStringLiteral("begin"));
        x.writeStartElement(QStringLiteral("w:r"));
        x.writeStartElement(QStringLiteral("w:instrText"));
        x.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        x.writeCharacters(fieldInstruction(f.name));
        x.writeEndElement();
        x.writeEndElement();
        fieldChar(x, QStringLiteral("separate"));
        textRun(x, shown, false);
        fieldChar(x, QStringLiteral("end"));
    }

    void picture(QXmlStreamWriter& x, const InlinePicture& p) {
        const QSize px = pngSize(p.png);
        if (px.isEmpty())
            return;
        media_.push_back(p.png);
        const int number = static_cast<int>(media_.size());
        long long cx = px.width() * emuPerPixel;
        long long cy = px.height() * emuPerPixel;
        const auto widest = static_cast<long long>(p.maxWidthCm * emuPerCm);
        if (widest > 0 && cx > widest) {
            cy = static_cast<long long>(std::llround(double(cy) * double(widest) / double(cx)));
            cx = widest;
        }
        const auto highest = static_cast<long long>(p.maxHeightCm * emuPerCm);
        if (highest > 0 && cy > highest) {
            cx = static_cast<long long>(std::llround(double(cx) * double(highest) / double(cy)));
            cy = highest;
        }
        const QString name = QStringLiteral("Obraz %1").arg(number);
        x.writeStartElement(QStringLiteral("w:r"));
        x.writeStartElement(QStringLiteral("w:drawing"));
        x.writeStartElement(QStringLiteral("wp:inline"));
        for (const char* d : {"distT", "distB", "distL", "distR"})
            x.writeAttribute(QString::fromLatin1(d), QStringLiteral("0"));
        x.writeEmptyElement(QStringLiteral("wp:extent"));
        x.writeAttribute(QStringLiteral("cx"), QString::number(cx));
        x.writeAttribute(QStringLiteral("cy"), QString::number(cy));
        x.writeEmptyElement(QStringLiteral("wp:docPr"));
        x.writeAttribute(QStringLiteral("id"), QString::number(number));
        x.writeAttribute(QStringLiteral("name"), name);
        x.writeStartElement(QStringLiteral("a:graphic"));
        x.writeStartElement(QStringLiteral("a:graphicData"));
        x.writeAttribute(QStringLiteral("uri"), pictureNs);
        x.writeStartElement(QStringLiteral("pic:pic"));
        x.writeStartElement(QStringLiteral("pic:nvPicPr"));
        x.writeEmptyElement(QStringLiteral("pic:cNvPr"));
        x.writeAttribute(QStringLiteral("id"), QString::number(number));
        x.writeAttribute(QStringLiteral("name"), name);
        x.writeEmptyElement(QStringLiteral("pic:cNvPicPr"));
        x.writeEndElement(); // nvPicPr
        x.writeStartElement(QStringLiteral("pic:blipFill"));
        x.writeEmptyElement(QStringLiteral("a:blip"));
        x.writeAttribute(QStringLiteral("r:embed"), QStringLiteral("rIdImage%1").arg(number));
        x.writeStartElement(QStringLiteral("a:stretch"));
        x.writeEmptyElement(QStringLiteral("a:fillRect"));
        x.writeEndElement();
        x.writeEndElement(); // blipFill
        x.writeStartElement(QStringLiteral("pic:spPr"));
        x.writeStartElement(QStringLiteral("a:xfrm"));
        x.writeEmptyElement(QStringLiteral("a:off"));
        x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        x.writeEmptyElement(QStringLiteral("a:ext"));
        x.writeAttribute(QStringLiteral("cx"), QString::number(cx));
        x.writeAttribute(QStringLiteral("cy"), QString::number(cy));
        x.writeEndElement(); // xfrm
        x.writeStartElement(QStringLiteral("a:prstGeom"));
        x.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
        x.writeEmptyElement(QStringLiteral("a:avLst"));
        x.writeEndElement();
        x.writeEndElement(); // spPr
        x.writeEndElement(); // pic
        x.writeEndElement(); // graphicData
        x.writeEndElement(); // graphic
        x.writeEndElement(); // inline
        x.writeEndElement(); // drawing
        x.writeEndElement(); // r
    }

    void paragraph(QXmlStreamWriter& x, const Paragraph& p) {
        x.writeStartElement(QStringLiteral("w:p"));
        if (p.alignment != Alignment::Left) {
            x.writeStartElement(QStringLiteral("w:pPr"));
            val(x, QStringLiteral("w:jc"), jc(p.alignment));
            x.writeEndElement();
        }
        for (const auto& part : p.parts) {
            if (const auto* run = std::get_if<TextRun>(&part))
                textRun(x, run->text, run->bold);
            else if (const auto* field = std::get_if<MergeField>(&part))
                mergeField(x, *field);
            else
                picture(x, std::get<InlinePicture>(part));
        }
        x.writeEndElement();
    }

    struct CellLook {
        QString shading;
        bool bold = false;
        Alignment alignment = Alignment::Left;
        int width = 0;
        double points = 0;
        bool keepWithNext = false;
    };

    static void cell(QXmlStreamWriter& x, const QString& text, const CellLook& look) {
        const QString& shading = look.shading;
        const int width = look.width;
        const double points = look.points;
        const Alignment alignment = look.alignment;
        x.writeStartElement(QStringLiteral("w:tc"));
        if (!shading.isEmpty() || width > 0) {
            x.writeStartElement(QStringLiteral("w:tcPr"));
            if (width > 0) {
                x.writeEmptyElement(QStringLiteral("w:tcW"));
                x.writeAttribute(QStringLiteral("w:w"), QString::number(width));
                x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("dxa"));
            }
            if (!shading.isEmpty()) {
                x.writeEmptyElement(QStringLiteral("w:shd"));
                x.writeAttribute(QStringLiteral("w:val"), shading);
                x.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
                x.writeAttribute(QStringLiteral("w:fill"), QStringLiteral("auto"));
            }
            x.writeEndElement();
        }
        // A cell holds at least one paragraph, also when it is empty; its mark takes the
        // cell's size, so an empty cell's line is as high as its neighbours'.
        x.writeStartElement(QStringLiteral("w:p"));
        if (alignment != Alignment::Left || points > 0 || look.keepWithNext) {
            x.writeStartElement(QStringLiteral("w:pPr"));
            if (look.keepWithNext)
                x.writeEmptyElement(QStringLiteral("w:keepNext"));
            if (alignment != Alignment::Left)
                val(x, QStringLiteral("w:jc"), jc(alignment));
            if (points > 0)
                runProperties(x, false, points);
            x.writeEndElement();
        }
        if (!text.isEmpty())
            textRun(x, text, look.bold, points);
        x.writeEndElement();
        x.writeEndElement();
    }

    void table(QXmlStreamWriter& x, const Table& t) const {
        size_t columns = 0;
        for (const auto& row : t.rows)
            columns = std::max(columns, row.size());
        if (columns == 0)
            return;
        progress_.stage(kTableWriteStage, static_cast<std::int64_t>(t.rows.size()));
        x.writeStartElement(QStringLiteral("w:tbl"));
        x.writeStartElement(QStringLiteral("w:tblPr"));
        val(x, QStringLiteral("w:tblStyle"), QStringLiteral("TableGrid"));
        const bool sized = t.columnWidths.size() == columns;
        auto widthOf = [&](size_t c) { return sized ? t.columnWidths[c] : 0; };
        x.writeEmptyElement(QStringLiteral("w:tblW"));
        x.writeAttribute(
            QStringLiteral("w:w"),
            QString::number(sized ? std::accumulate(t.columnWidths.begin(), t.columnWidths.end(), 0)
                                  : 0));
        x.writeAttribute(QStringLiteral("w:type"),
                         sized ? QStringLiteral("dxa") : QStringLiteral("auto"));
        x.writeStartElement(QStringLiteral("w:tblBorders"));
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
            x.writeEmptyElement(QStringLiteral("w:") + QString::fromLatin1(side));
            x.writeAttribute(QStringLiteral("w:val"), QStringLiteral("single"));
            x.writeAttribute(QStringLiteral("w:sz"), QStringLiteral("4"));
            x.writeAttribute(QStringLiteral("w:space"), QStringLiteral("0"));
            x.writeAttribute(QStringLiteral("w:color"), QStringLiteral("auto"));
        }
        x.writeEndElement(); // tblBorders
        if (sized) {
            x.writeEmptyElement(QStringLiteral("w:tblLayout"));
            x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("fixed"));
        }
        x.writeEndElement(); // tblPr
        x.writeStartElement(QStringLiteral("w:tblGrid"));
        for (size_t c = 0; c < columns; ++c) {
            x.writeEmptyElement(QStringLiteral("w:gridCol"));
            if (sized)
                x.writeAttribute(QStringLiteral("w:w"), QString::number(widthOf(c)));
        }
        x.writeEndElement();
        for (size_t r = 0; r < t.rows.size(); ++r) {
            const bool heading = t.headingRow && r == 0;
            x.writeStartElement(QStringLiteral("w:tr"));
            x.writeStartElement(QStringLiteral("w:trPr"));
            x.writeEmptyElement(QStringLiteral("w:cantSplit"));
            if (heading)
                x.writeEmptyElement(QStringLiteral("w:tblHeader"));
            x.writeEndElement();
            for (size_t c = 0; c < columns; ++c) {
                const QString text = c < t.rows[r].size() ? t.rows[r][c] : QString();
                const Alignment a = !heading && c < t.columnAlignments.size()
                                        ? t.columnAlignments[c]
                                        : Alignment::Left;
                cell(x, text,
                     {heading ? t.headingShading : QString(), heading && t.headingBold, a,
                      widthOf(c), t.fontPoints, t.keepTogether && r + 1 < t.rows.size()});
            }
            x.writeEndElement(); // tr
            progress_.tick(static_cast<std::int64_t>(r + 1));
        }
        x.writeEndElement(); // tbl
    }

    static void pageBreak(QXmlStreamWriter& x) {
        x.writeStartElement(QStringLiteral("w:p"));
        x.writeStartElement(QStringLiteral("w:r"));
        x.writeEmptyElement(QStringLiteral("w:br"));
        x.writeAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
        x.writeEndElement();
        x.writeEndElement();
    }

    void section(QXmlStreamWriter& x) const {
        const QString shortSide = QString::number(kA4Short), longSide = QString::number(kA4Long);
        x.writeStartElement(QStringLiteral("w:sectPr"));
        x.writeEmptyElement(QStringLiteral("w:pgSz"));
        x.writeAttribute(QStringLiteral("w:w"), landscape_ ? longSide : shortSide);
        x.writeAttribute(QStringLiteral("w:h"), landscape_ ? shortSide : longSide);
        if (landscape_)
            x.writeAttribute(QStringLiteral("w:orient"), QStringLiteral("landscape"));
        x.writeEmptyElement(QStringLiteral("w:pgMar"));
        for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"})
            x.writeAttribute(QString::fromLatin1(side), QString::number(kMargin));
        for (const char* side : {"w:header", "w:footer"})
            x.writeAttribute(QString::fromLatin1(side), QStringLiteral("708"));
        x.writeAttribute(QStringLiteral("w:gutter"), QStringLiteral("0"));
        x.writeEndElement();
    }

    bool landscape_;
    core::Progress progress_;
    std::vector<QByteArray> media_;
};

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

Paragraph& DocxDocument::addParagraph(Alignment alignment) {
    Paragraph p;
    p.alignment = alignment;
    return std::get<Paragraph>(blocks_.emplace_back(std::move(p)));
}

Paragraph& DocxDocument::addParagraph(const QString& text, Alignment alignment, bool bold) {
    Paragraph& p = addParagraph(alignment);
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
    return DocumentXml(landscape_).write(blocks_);
}

void DocxDocument::save(const QString& path, const core::Progress& progress) const {
    DocumentXml xml(landscape_, progress);
    const QByteArray document = xml.write(blocks_);
    ZipPackage package;
    package.add(QStringLiteral("[Content_Types].xml"), contentTypesXml);
    package.add(QStringLiteral("_rels/.rels"), packageRelsXml);
    package.add(QStringLiteral("word/document.xml"), document);
    // The font whose metrics the tables were measured with.
    package.add(QStringLiteral("word/styles.xml"),
                QString::fromUtf8(stylesXml)
                    .arg(kDocumentFont, QString::number(std::lround(kDocumentPoints * 2)))
                    .toUtf8());
    package.add(QStringLiteral("word/_rels/document.xml.rels"), documentRels(xml.media().size()));
    for (size_t i = 0; i < xml.media().size(); ++i)
        package.add(QStringLiteral("word/media/image%1.png").arg(i + 1), xml.media()[i]);
    package.save(path, progress);
}

int DocxDocument::textWidth(bool landscape) {
    return (landscape ? kA4Long : kA4Short) - 2 * kMargin;
}

int DocxDocument::textHeight(bool landscape) {
    return (landscape ? kA4Short : kA4Long) - 2 * kMargin;
}

QSize pngSize(const QByteArray& png) {
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (png.size() < 24 || !png.startsWith(signature) || png.mid(12, 4) != "IHDR")
        return {};
    auto be32 = [&png](int at) {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(png[at + i]);
        return v;
    };
    const quint32 w = be32(16), h = be32(20);
    if (w == 0 || h == 0 || w > 100000 || h > 100000)
        return {};
    return QSize(static_cast<int>(w), static_cast<int>(h));
}

} // namespace office
