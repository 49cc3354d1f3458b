/*
 * Builds an HTML document as one growing string and turns it into the bytes of a chosen code page.
 * The builder's calls append to that string and keep a stack of open tags, which close() pops and
 * finish() empties. Text and attribute values go through htmlEscaped, while tag names, attribute
 * names and raw markup go in as given. writeHtmlFile encodes the finished string with encodeHtml
 * and passes the bytes on to be written.
 */
#include "platform/office/html_writer.h"

#include "platform/core/safe_file.h"
#include "platform/table/code_page.h"

#include <algorithm>

namespace office {

QString htmlEscaped(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void HtmlBuilder::startTag(const QString& tag, const HtmlAttributes& attributes) {
    out_ += u'<' + tag;
    for (const auto& [name, value] : attributes)
        out_ += u' ' + name + QStringLiteral("=\"") + htmlEscaped(value) + u'"';
    out_ += u'>';
}

HtmlBuilder& HtmlBuilder::open(const QString& tag, const HtmlAttributes& attributes) {
    startTag(tag, attributes);
    open_.push_back(tag);
    return *this;
}

HtmlBuilder& HtmlBuilder::close() {
    // With no element open a surplus close() adds nothing, so it cannot write a stray end tag.
    if (!open_.empty()) {
        out_ += QStringLiteral("</") + open_.back() + u'>';
        open_.pop_back();
    }
    return *this;
}

HtmlBuilder& HtmlBuilder::text(const QString& text) {
    out_ += htmlEscaped(text);
    return *this;
}

HtmlBuilder& HtmlBuilder::element(const QString& tag, const QString& text,
                                  const HtmlAttributes& attributes) {
    return open(tag, attributes).text(text).close();
}

HtmlBuilder& HtmlBuilder::empty(const QString& tag, const HtmlAttributes& attributes) {
    // The tag is not put on the stack, so neither close() nor finish() writes an end tag for it.
    startTag(tag, attributes);
    return *this;
}

HtmlBuilder& HtmlBuilder::raw(const QString& markup) {
    out_ += markup;
    return *this;
}

HtmlBuilder& HtmlBuilder::lineBreak() {
    out_ += u'\n';
    return *this;
}

QString HtmlBuilder::finish() {
    while (!open_.empty())
        close();
    return out_;
}

namespace {

constexpr char kReplacementReference[] = "&#65533;"; // U+FFFD

// The C1 controls: no text holds them, but a byte a Windows page leaves undefined (0x81 of
// Windows-1250) decodes to one, and written back as that byte it is one a strict reader of
// the page refuses.
bool standsForNoCharacter(QChar c) {
    return c.unicode() >= 0x80 && c.unicode() <= 0x9F;
}

} // namespace

QByteArray encodeHtml(const QString& html, const table::CodePage& page) {
    const bool undefined = std::any_of(html.begin(), html.end(), standsForNoCharacter);
    // The whole text is tried in one call first; the walk by characters below is for text with a
    // C1 control or a character the page cannot encode.
    if (!undefined) {
        if (auto whole = page.encode(html))
            return *whole;
    }
    QByteArray out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        // A surrogate pair is one character, so its halves are encoded or referenced together:
        // U+1F600 gives one reference with the number 128512, not two for the halves.
        const bool pair =
            html[i].isHighSurrogate() && i + 1 < html.size() && html[i + 1].isLowSurrogate();
        const QStringView one = QStringView(html).mid(i, pair ? 2 : 1);
        if (standsForNoCharacter(html[i]))
            out += kReplacementReference;
        else if (auto bytes = page.encode(one))
            out += *bytes;
        else
            out += "&#" + QByteArray::number(one.toUcs4().value(0)) + ';';
        if (pair)
            ++i;
    }
    return out;
}

void writeHtmlFile(const QString& path, const QString& html, const table::CodePage& page) {
    core::writeFileSafely(path, encodeHtml(html, page));
}

} // namespace office
