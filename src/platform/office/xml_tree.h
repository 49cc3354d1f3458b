#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace office {

// A small element tree of an XML part, kept with the prefixes and namespace declarations as
// written, so that a part of a package can be changed and written back as it was.
struct XmlNode {
    enum class Kind { Element, Text, Comment, Instruction };
    Kind kind = Kind::Element;
    QString name; // qualified name of an element ("w:p"); target of an instruction
    std::vector<std::pair<QString, QString>> attributes;
    QString text; // of a text, comment or instruction
    std::vector<XmlNode> children;

    bool is(const char* qualifiedName) const {
        return kind == Kind::Element && name == QLatin1String(qualifiedName);
    }
    QString attribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    // The first child element of that name, or nullptr.
    const XmlNode* child(const char* qualifiedName) const;
    XmlNode* child(const char* qualifiedName);
    // The text of every text node below, in order.
    QString allText() const;

    static XmlNode element(const QString& name) { return XmlNode{Kind::Element, name, {}, {}, {}}; }
    static XmlNode textNode(const QString& text) { return XmlNode{Kind::Text, {}, {}, text, {}}; }
};

// The root element of a part; throws UserError naming `file` when the part is no XML.
XmlNode parseXml(const QByteArray& bytes, const QString& file);
QByteArray writeXml(const XmlNode& root);

} // namespace office
