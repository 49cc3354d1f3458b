#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace table {
class CodePage;
}

// HTML text built element by element with escaping, and written in a chosen code page.
namespace office {

using HtmlAttributes = std::vector<std::pair<QString, QString>>;

class HtmlBuilder {
public:
    HtmlBuilder& open(const QString& tag, const HtmlAttributes& attributes = {});
    HtmlBuilder& close(); // the innermost open element
    HtmlBuilder& text(const QString& text);
    // An element holding only text: <tag ...>text</tag>.
    HtmlBuilder& element(const QString& tag, const QString& text,
                         const HtmlAttributes& attributes = {});
    // An element without content or end tag (<meta>, <img>).
    HtmlBuilder& empty(const QString& tag, const HtmlAttributes& attributes = {});
    HtmlBuilder& raw(const QString& markup); // already valid markup, such as a style sheet
    HtmlBuilder& lineBreak();

    // The document so far, with every element still open closed.
    QString finish();

private:
    void startTag(const QString& tag, const HtmlAttributes& attributes);
    QString out_;
    std::vector<QString> open_;
};

QString htmlEscaped(const QString& text);

// The text in the code page; a character the page has no byte for becomes a numeric
// character reference, so nothing is lost. A C1 control, which is what a byte the agency's
// page leaves undefined reads as, becomes the replacement character's reference.
QByteArray encodeHtml(const QString& html, const table::CodePage& page);

// Writes the encoded document beside `path` under a temporary name and renames it over `path`.
// Throws UserError naming the file when it cannot be written.
void writeHtmlFile(const QString& path, const QString& html, const table::CodePage& page);

} // namespace office
