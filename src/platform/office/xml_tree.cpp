/*
 * Reads an XML part into a tree of nodes held by value and writes such a tree back. parseXml()
 * keeps a stack of the elements still open and moves each finished one into its parent, so the
 * last one closed is the root. Callers look up and change nodes through the XmlNode methods, and
 * writeXml() walks the tree recursively. Only what lies inside the root element is kept.
 */
#include "platform/office/xml_tree.h"

#include "platform/core/user_error.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace office {

// A missing name gives a null string, which parseXml() relies on to tell whether a name is already
// there.
QString XmlNode::attribute(const QString& attributeName) const {
    for (const auto& [n, v] : attributes)
        if (n == attributeName)
            return v;
    return {};
}

// An existing attribute keeps its place among the others; a new one goes last.
void XmlNode::setAttribute(const QString& attributeName, const QString& value) {
    for (auto& [n, v] : attributes) {
        if (n == attributeName) {
            v = value;
            return;
        }
    }
    attributes.emplace_back(attributeName, value);
}

// Looks at direct children only. The pointer leads into the children vector, so adding or removing
// children can leave it dangling.
const XmlNode* XmlNode::child(const char* qualifiedName) const {
    for (const XmlNode& c : children)
        if (c.is(qualifiedName))
            return &c;
    return nullptr;
}

XmlNode* XmlNode::child(const char* qualifiedName) {
    for (XmlNode& c : children)
        if (c.is(qualifiedName))
            return &c;
    return nullptr;
}

QString XmlNode::allText() const {
    if (kind == Kind::Text)
        return text;
    // Comments and instructions have no children here and so add nothing: runs "ab" and "c" with a
    // comment between them give "abc".
    QString out;
    for (const XmlNode& c : children)
        out += c.allText();
    return out;
}

XmlNode parseXml(const QByteArray& bytes, const QString& file) {
    QXmlStreamReader x(bytes);
    // Prefixes stay part of the names as written, and a prefix without a declaration is no error.
    x.setNamespaceProcessing(false);
    std::vector<XmlNode> stack;
    XmlNode root;
    bool haveRoot = false;
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement: {
            XmlNode e = XmlNode::element(x.qualifiedName().toString());
            // Declarations become ordinary attributes, "xmlns" or "xmlns:" with the prefix, so
            // write() needs no separate handling for them.
            for (const auto& d : x.namespaceDeclarations())
                e.attributes.emplace_back(d.prefix().isEmpty()
                                              ? QStringLiteral("xmlns")
                                              : QStringLiteral("xmlns:") + d.prefix().toString(),
                                          d.namespaceUri().toString());
            for (const auto& a : x.attributes()) {
                const QString name = a.qualifiedName().toString();
                // A name already taken from the declarations is not added again, as an element may
                // not carry the same attribute twice.
                if (e.attribute(name).isNull())
                    e.attributes.emplace_back(name, a.value().toString());
            }
            stack.push_back(std::move(e));
            break;
        }
        case QXmlStreamReader::EndElement: {
            // The reader reports an end only for an element it has started, so the stack is not
            // empty here.
            XmlNode done = std::move(stack.back());
            stack.pop_back();
            if (stack.empty()) {
                root = std::move(done);
                haveRoot = true;
            } else {
                stack.back().children.push_back(std::move(done));
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Outside the root there is no node to hold text, and the line ends around it are
            // dropped; comments and instructions there go the same way.
            if (!stack.empty())
                stack.back().children.push_back(XmlNode::textNode(x.text().toString()));
            break;
        case QXmlStreamReader::Comment:
            if (!stack.empty())
                stack.back().children.push_back(
                    XmlNode{XmlNode::Kind::Comment, {}, {}, x.text().toString(), {}});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!stack.empty())
                stack.back().children.push_back(XmlNode{XmlNode::Kind::Instruction,
                                                        x.processingInstructionTarget().toString(),
                                                        {},
                                                        x.processingInstructionData().toString(),
                                                        {}});
            break;
        // An invalid token also lands here: atEnd() then ends the loop and the error is handled
        // below.
        default:
            break;
        }
    }
    // An error after the root has closed still refuses the whole part.
    if (x.hasError() || !haveRoot) {
        // Qt's own texts of the fault are English: the kind and the line are enough.
        const QString why =
            !x.hasError() || x.error() == QXmlStreamReader::PrematureEndOfDocumentError
                ? QStringLiteral("treść urywa się przed końcem")
                : QStringLiteral("błędny zapis w wierszu %1, kolumnie %2")
                      .arg(x.lineNumber())
                      .arg(x.columnNumber());
        // Both values go in with one arg() call, so a "%2" in the file name is not taken for a
        // placeholder.
        throw UserError(QStringLiteral("Plik %1 jest uszkodzony albo nie jest dokumentem Word "
                                       "(.docx): %2.\t")
                            .arg(file, why));
    }
    return root;
}

namespace {

void write(QXmlStreamWriter& x, const XmlNode& n) {
    switch (n.kind) {
    case XmlNode::Kind::Text:
        x.writeCharacters(n.text);
        return;
    case XmlNode::Kind::Comment:
        x.writeComment(n.text);
        return;
    case XmlNode::Kind::Instruction:
        x.writeProcessingInstruction(n.name, n.text);
        return;
    case XmlNode::Kind::Element:
        break;
    }
    // An element read with separate start and end tags but nothing between them is written back in
    // the short form.
    if (n.children.empty())
        x.writeEmptyElement(n.name);
    else
        x.writeStartElement(n.name);
    for (const auto& [name, value] : n.attributes)
        x.writeAttribute(name, value);
    // An empty element needs no end call; writeEndElement() here would close its parent instead.
    if (n.children.empty())
        return;
    for (const XmlNode& c : n.children)
        write(x, c);
    x.writeEndElement();
}

} // namespace

QByteArray writeXml(const XmlNode& root) {
    QByteArray out;
    QXmlStreamWriter x(&out);
    // The second argument writes standalone="yes" into the declaration.
    x.writeStartDocument(QStringLiteral("1.0"), true);
    write(x, root);
    x.writeEndDocument();
    return out;
}

} // namespace office
