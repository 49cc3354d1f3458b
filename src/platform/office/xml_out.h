#pragma once

#include <QByteArray>
#include <QStringView>
#include <string_view>
#include <vector>

namespace office {

// Appends the text escaped as XmlOut writes it, as characters or as an attribute's value.
void appendXmlEscaped(QByteArray& out, QStringView text, bool inAttribute);

// XML written straight as UTF-8 into bytes that can be taken as they grow, for parts too big
// to be held whole. What it writes is what QXmlStreamWriter writes (no formatting) for the
// same calls: an element without content closes itself ("<w:p/>"); &, <, > and " are
// escaped, and in attributes tabs and line ends too; characters XML cannot hold (controls
// other than tab and line ends, U+FFFE, U+FFFF, a lone surrogate) are left out.
//
// Element and attribute names are ASCII literals: they must outlive the writer.
class XmlOut {
public:
    // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
    void startDocument();
    void start(std::string_view name);
    // An element without content: attributes follow, then the next element or end().
    void empty(std::string_view name);
    void attribute(std::string_view name, QStringView value);
    // An ASCII value.
    void attribute(std::string_view name, std::string_view value);
    void attribute(std::string_view name, long long number);
    void characters(QStringView text);
    void end();
    // Ends every element still open, and the line.
    void endDocument();

    // What was written since the last take.
    QByteArray take();
    qsizetype size() const { return out_.size(); }

private:
    void closeStart();
    void append(std::string_view ascii) {
        out_.append(ascii.data(), static_cast<qsizetype>(ascii.size()));
    }
    void escaped(QStringView text, bool inAttribute);

    QByteArray out_;
    std::vector<std::string_view> open_;
    bool inStart_ = false; // the start tag of open_.back() still wants its '>'
    bool inEmpty_ = false; // ... or its "/>", as an empty element
};

} // namespace office
