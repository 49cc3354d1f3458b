#include "platform/office/docx_merge.h"

#include "platform/core/user_error.h"
#include "platform/office/xml_tree.h"
#include "platform/office/zip_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>

namespace office {

namespace {

const QString kDocumentPart = QStringLiteral("word/document.xml");
const QString kSettingsPart = QStringLiteral("word/settings.xml");
const QString kDocumentRels = QStringLiteral("word/_rels/document.xml.rels");
const QString kSettingsRels = QStringLiteral("word/_rels/settings.xml.rels");
const QString kContentTypes = QStringLiteral("[Content_Types].xml");
const QString kRelNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWordNs =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// The blanks between the words of a field's instruction: ASCII ones; a no-break space is part
// of a name.
bool isInstructionBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

qsizetype firstBlank(QStringView s) {
    for (qsizetype i = 0; i < s.size(); ++i)
        if (isInstructionBlank(s[i]))
            return i;
    return -1;
}

} // namespace

QString mergeFieldName(QStringView instruction) {
    const QStringView t = instruction.trimmed();
    const qsizetype space = firstBlank(t);
    if (space < 0 || t.left(space).compare(QLatin1String("MERGEFIELD"), Qt::CaseInsensitive) != 0)
        return {};
    const QStringView rest = t.mid(space).trimmed();
    if (rest.startsWith(u'"')) {
        const qsizetype close = rest.indexOf(u'"', 1);
        return (close < 0 ? rest.mid(1) : rest.mid(1, close - 1)).toString();
    }
    const qsizetype end = firstBlank(rest);
    return (end < 0 ? rest : rest.left(end)).toString();
}

namespace {

QString fldCharType(const XmlNode& run) {
    const XmlNode* c = run.child("w:fldChar");
    return c ? c->attribute(QStringLiteral("w:fldCharType")) : QString();
}

// A run showing the text, with the run properties given (may be null).
XmlNode valueRun(const XmlNode* properties, const QString& text) {
    XmlNode run = XmlNode::element(QStringLiteral("w:r"));
    if (properties)
        run.children.push_back(*properties);
    QString pending;
    auto flush = [&] {
        if (pending.isEmpty())
            return;
        XmlNode t = XmlNode::element(QStringLiteral("w:t"));
        t.setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
        t.children.push_back(XmlNode::textNode(pending));
        run.children.push_back(std::move(t));
        pending.clear();
    };
    for (QChar c : text) {
        if (c == u'\t' || c == u'\n') {
            flush();
            run.children.push_back(
                XmlNode::element(c == u'\t' ? QStringLiteral("w:tab") : QStringLiteral("w:br")));
        } else if (c != u'\r') {
            pending += c;
        }
    }
    flush();
    return run;
}

const XmlNode* firstRunProperties(const XmlNode& n) {
    if (n.is("w:r"))
        return n.child("w:rPr");
    for (const XmlNode& c : n.children)
        if (const XmlNode* p = firstRunProperties(c))
            return p;
    return nullptr;
}

// Called with every merge field's name; a value replaces the field, nothing leaves it.
using Filler = std::function<std::optional<QString>(const QString& name)>;

void mergeChildren(std::vector<XmlNode>& kids, const Filler& fill) {
    for (size_t i = 0; i < kids.size(); ++i) {
        XmlNode& k = kids[i];
        if (k.kind != XmlNode::Kind::Element)
            continue;
        if (k.is("w:fldSimple")) {
            const QString name = mergeFieldName(k.attribute(QStringLiteral("w:instr")));
            if (!name.isEmpty()) {
                if (auto value = fill(name)) {
                    XmlNode run = valueRun(firstRunProperties(k), *value);
                    kids[i] = std::move(run);
                    continue;
                }
            }
            mergeChildren(k.children, fill);
            continue;
        }
        if (k.is("w:r") && fldCharType(k) == QLatin1String("begin")) {
            // A complex field: its runs up to the matching end, the instruction possibly split
            // over several of them.
            int depth = 0;
            bool separated = false;
            QString instruction;
            const XmlNode* resultProps = nullptr;
            std::optional<size_t> end;
            for (size_t j = i; j < kids.size() && !end; ++j) {
                const XmlNode& r = kids[j];
                if (!r.is("w:r"))
                    continue;
                for (const XmlNode& c : r.children) {
                    if (c.is("w:fldChar")) {
                        const QString type = c.attribute(QStringLiteral("w:fldCharType"));
                        if (type == QLatin1String("begin"))
                            ++depth;
                        else if (type == QLatin1String("separate") && depth == 1)
                            separated = true;
                        else if (type == QLatin1String("end") && --depth == 0)
                            end = j;
                    } else if (c.is("w:instrText") && depth == 1 && !separated) {
                        instruction += c.allText();
                    } else if (c.is("w:t") && separated && depth == 1 && !resultProps) {
                        resultProps = r.child("w:rPr");
                    }
                }
            }
            if (!end)
                continue; // a field running on past its paragraph is left as it is
            const QString name = mergeFieldName(instruction);
            std::optional<QString> value;
            if (!name.isEmpty())
                value = fill(name);
            if (value) {
                if (!resultProps)
                    resultProps = k.child("w:rPr");
                XmlNode run = valueRun(resultProps, *value);
                kids.erase(kids.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                           kids.begin() + static_cast<std::ptrdiff_t>(*end) + 1);
                kids[i] = std::move(run);
            } else {
                i = *end;
            }
            continue;
        }
        mergeChildren(k.children, fill);
    }
}

struct Package {
    std::map<QString, QByteArray> parts;
    std::vector<QString> order;

    explicit Package(const ZipParts& zip) {
        for (const auto& [name, bytes] : zip) {
            order.push_back(name);
            parts[name] = bytes;
        }
    }
    bool has(const QString& name) const { return parts.count(name) > 0; }
    void set(const QString& name, QByteArray bytes) {
        if (!has(name))
            order.push_back(name);
        parts[name] = std::move(bytes);
    }
    void save(const QString& path) const {
        ZipPackage zip;
        for (const QString& name : order)
            zip.add(name, parts.at(name));
        zip.save(path);
    }
};

XmlNode partXml(const Package& p, const QString& part, const QString& file) {
    auto found = p.parts.find(part);
    if (found == p.parts.end())
        throw UserError(QStringLiteral("Plik %1 nie jest dokumentem Word (.docx): brak części "
                                       "%2.\t")
                            .arg(QDir::toNativeSeparators(file), part));
    return parseXml(found->second, QDir::toNativeSeparators(file));
}

XmlNode* bodyOf(XmlNode& document) {
    return document.child("w:body");
}

void stripBookmarks(std::vector<XmlNode>& kids) {
    std::erase_if(
        kids, [](const XmlNode& n) { return n.is("w:bookmarkStart") || n.is("w:bookmarkEnd"); });
    for (XmlNode& k : kids)
        stripBookmarks(k.children);
}

void renumberDrawings(XmlNode& n, int& next) {
    if (n.is("wp:docPr"))
        n.setAttribute(QStringLiteral("id"), QString::number(next++));
    for (XmlNode& c : n.children)
        renumberDrawings(c, next);
}

XmlNode pageBreakParagraph() {
    XmlNode br = XmlNode::element(QStringLiteral("w:br"));
    br.setAttribute(QStringLiteral("w:type"), QStringLiteral("page"));
    XmlNode run = XmlNode::element(QStringLiteral("w:r"));
    run.children.push_back(std::move(br));
    XmlNode p = XmlNode::element(QStringLiteral("w:p"));
    p.children.push_back(std::move(run));
    return p;
}

QString localName(const QString& qualified) {
    const qsizetype colon = qualified.indexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

// Adds a relationship to a .rels part (made when missing), replacing one of the same id.
QByteArray withRelationship(const Package& p, const QString& part, const QString& id,
                            const QString& type, const QString& target, bool external) {
    XmlNode rels = p.has(part) ? parseXml(p.parts.at(part), part)
                               : XmlNode::element(QStringLiteral("Relationships"));
    if (!p.has(part))
        rels.setAttribute(QStringLiteral("xmlns"),
                          QStringLiteral("http://schemas.openxmlformats.org/package/2006/"
                                         "relationships"));
    std::erase_if(rels.children,
                  [&](const XmlNode& n) { return n.attribute(QStringLiteral("Id")) == id; });
    XmlNode r = XmlNode::element(QStringLiteral("Relationship"));
    r.setAttribute(QStringLiteral("Id"), id);
    r.setAttribute(QStringLiteral("Type"), type);
    r.setAttribute(QStringLiteral("Target"), target);
    if (external)
        r.setAttribute(QStringLiteral("TargetMode"), QStringLiteral("External"));
    rels.children.push_back(std::move(r));
    return writeXml(rels);
}

// Settings elements that come before w:mailMerge in the settings' sequence.
bool beforeMailMerge(const QString& local) {
    static const QStringList names = {QStringLiteral("writeProtection"),
                                      QStringLiteral("view"),
                                      QStringLiteral("zoom"),
                                      QStringLiteral("removePersonalInformation"),
                                      QStringLiteral("removeDateAndTime"),
                                      QStringLiteral("doNotDisplayPageBoundaries"),
                                      QStringLiteral("displayBackgroundShape"),
                                      QStringLiteral("printPostScriptOverText"),
                                      QStringLiteral("printFractionalCharacterWidth"),
                                      QStringLiteral("printFormsData"),
                                      QStringLiteral("embedTrueTypeFonts"),
                                      QStringLiteral("embedSystemFonts"),
                                      QStringLiteral("saveSubsetFonts"),
                                      QStringLiteral("saveFormsData"),
                                      QStringLiteral("mirrorMargins"),
                                      QStringLiteral("alignBordersAndEdges"),
                                      QStringLiteral("bordersDoNotSurroundHeader"),
                                      QStringLiteral("bordersDoNotSurroundFooter"),
                                      QStringLiteral("gutterAtTop"),
                                      QStringLiteral("hideSpellingErrors"),
                                      QStringLiteral("hideGrammaticalErrors"),
                                      QStringLiteral("activeWritingStyle"),
                                      QStringLiteral("proofState"),
                                      QStringLiteral("formsDesign"),
                                      QStringLiteral("attachedTemplate"),
                                      QStringLiteral("linkStyles"),
                                      QStringLiteral("stylePaneFormatFilter"),
                                      QStringLiteral("stylePaneSortMethod"),
                                      QStringLiteral("documentType")};
    return names.contains(local);
}

XmlNode valElement(const char* name, const QString& value) {
    XmlNode e = XmlNode::element(QString::fromLatin1(name));
    e.setAttribute(QStringLiteral("w:val"), value);
    return e;
}

} // namespace

MergeDocument MergeDocument::open(const QString& path) {
    MergeDocument d;
    d.path_ = path;
    d.parts_ = readZip(path);
    const Package p(d.parts_);
    XmlNode document = partXml(p, kDocumentPart, path);
    if (!bodyOf(document))
        throw UserError(QStringLiteral("Plik %1 nie jest dokumentem Word (.docx).\t")
                            .arg(QDir::toNativeSeparators(path)));
    return d;
}

QStringList MergeDocument::fieldNames() const {
    XmlNode document = partXml(Package(parts_), kDocumentPart, path_);
    QStringList names;
    mergeChildren(bodyOf(document)->children, [&](const QString& name) -> std::optional<QString> {
        if (!names.contains(name))
            names.append(name);
        return std::nullopt;
    });
    return names;
}

void MergeDocument::saveLetters(const QStringList& columns, const std::vector<QStringList>& rows,
                                const QString& path) const {
    Package p(parts_);
    XmlNode document = partXml(p, kDocumentPart, path_);
    XmlNode* body = bodyOf(document);
    std::vector<XmlNode> content = body->children;
    std::optional<XmlNode> section;
    while (!content.empty() && content.back().kind != XmlNode::Kind::Element)
        content.pop_back();
    if (!content.empty() && content.back().is("w:sectPr")) {
        section = content.back();
        content.pop_back();
    }
    std::map<QString, int> byName;
    for (int c = 0; c < columns.size(); ++c)
        byName.emplace(columns[c].toLower(), c);

    body->children.clear();
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            body->children.push_back(pageBreakParagraph());
        std::vector<XmlNode> letter = content;
        mergeChildren(letter, [&](const QString& name) -> std::optional<QString> {
            auto found = byName.find(name.toLower());
            if (found == byName.end())
                return std::nullopt;
            return rows[r].value(found->second);
        });
        if (rows.size() > 1)
            stripBookmarks(letter); // names must stay unique in one document
        for (XmlNode& n : letter)
            body->children.push_back(std::move(n));
    }
    if (section)
        body->children.push_back(*section);
    int next = 1;
    renumberDrawings(document, next);
    p.set(kDocumentPart, writeXml(document));
    // The letters are no main document of a merge any more.
    if (p.has(kSettingsPart)) {
        XmlNode settings = parseXml(p.parts.at(kSettingsPart), kSettingsPart);
        std::erase_if(settings.children, [](const XmlNode& n) { return n.is("w:mailMerge"); });
        p.set(kSettingsPart, writeXml(settings));
    }
    p.save(path);
}

void MergeDocument::saveWithDataSource(const QString& path, const QString& csvPath) const {
    Package p(parts_);
    XmlNode settings = XmlNode::element(QStringLiteral("w:settings"));
    if (p.has(kSettingsPart)) {
        settings = parseXml(p.parts.at(kSettingsPart), kSettingsPart);
    } else {
        settings.setAttribute(QStringLiteral("xmlns:w"), kWordNs);
        p.set(kDocumentRels, withRelationship(p, kDocumentRels, QStringLiteral("rIdSettings"),
                                              kRelNs + QStringLiteral("/settings"),
                                              QStringLiteral("settings.xml"), false));
        XmlNode types = partXml(p, kContentTypes, path_);
        XmlNode o = XmlNode::element(QStringLiteral("Override"));
        o.setAttribute(QStringLiteral("PartName"), QStringLiteral("/word/settings.xml"));
        o.setAttribute(QStringLiteral("ContentType"),
                       QStringLiteral("application/vnd.openxmlformats-officedocument."
                                      "wordprocessingml.settings+xml"));
        types.children.push_back(std::move(o));
        p.set(kContentTypes, writeXml(types));
    }
    if (settings.attribute(QStringLiteral("xmlns:r")).isEmpty())
        settings.setAttribute(QStringLiteral("xmlns:r"), kRelNs);
    std::erase_if(settings.children, [](const XmlNode& n) { return n.is("w:mailMerge"); });

    const QString native = QDir::toNativeSeparators(QFileInfo(csvPath).absoluteFilePath());
    XmlNode merge = XmlNode::element(QStringLiteral("w:mailMerge"));
    merge.children.push_back(valElement("w:mainDocumentType", QStringLiteral("formLetters")));
    merge.children.push_back(XmlNode::element(QStringLiteral("w:linkToQuery")));
    merge.children.push_back(valElement("w:dataType", QStringLiteral("textFile")));
    merge.children.push_back(valElement("w:connectString", QString()));
    merge.children.push_back(valElement("w:query", QStringLiteral("SELECT * FROM ") + native));
    XmlNode source = XmlNode::element(QStringLiteral("w:dataSource"));
    source.setAttribute(QStringLiteral("r:id"), QStringLiteral("rIdMergeSource"));
    merge.children.push_back(std::move(source));

    size_t at = 0;
    for (size_t i = 0; i < settings.children.size(); ++i)
        if (settings.children[i].kind == XmlNode::Kind::Element &&
            beforeMailMerge(localName(settings.children[i].name)))
            at = i + 1;
    settings.children.insert(settings.children.begin() + static_cast<std::ptrdiff_t>(at),
                             std::move(merge));
    p.set(kSettingsPart, writeXml(settings));
    p.set(kSettingsRels,
          withRelationship(p, kSettingsRels, QStringLiteral("rIdMergeSource"),
                           kRelNs + QStringLiteral("/mailMergeSource"),
                           QUrl::fromLocalFile(QFileInfo(csvPath).absoluteFilePath()).toString(),
                           true));
    p.save(path);
}

QByteArray mergeCsv(const QStringList& columns, const std::vector<QStringList>& rows) {
    auto field = [](const QString& text) {
        if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
            !text.contains(u'\r'))
            return text;
        QString q = text;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + q + QLatin1Char('"');
    };
    QString out;
    QStringList heading;
    for (const QString& c : columns)
        heading.append(field(c));
    out += heading.join(u',') + QStringLiteral("\r\n");
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& c : row)
            cells.append(field(c));
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

} // namespace office
