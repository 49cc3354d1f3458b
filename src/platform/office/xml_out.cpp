/*
 * Builds XML by appending to one byte buffer, with a stack of open element names from which the
 * end tags are written. A start tag stays without its closing bracket until a later call shows
 * whether content follows, so attributes have to come straight after start() or empty(). Starting
 * another element, writing characters or ending an element settles the pending tag. Text passes
 * through appendXmlEscaped(), which escapes and converts UTF-16 to UTF-8 in one pass.
 */
#include "platform/office/xml_out.h"

#include <QString>
#include <algorithm>
#include <cstdio>
#include <utility>

namespace office {

void XmlOut::startDocument() {
    append(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
}

void XmlOut::closeStart() {
    if (inStart_) {
        append(inEmpty_ ? "/>" : ">");
        if (inEmpty_)
            open_.pop_back();
    }
    inStart_ = inEmpty_ = false;
}

void XmlOut::start(std::string_view name) {
    // The parent's pending tag has to be finished before the child begins. This also clears the
    // empty mark, which is why empty() sets it only after start().
    closeStart();
    out_.append('<');
    append(name);
    open_.push_back(name);
    inStart_ = true;
}

void XmlOut::empty(std::string_view name) {
    start(name);
    inEmpty_ = true;
}

void XmlOut::attribute(std::string_view name, QStringView value) {
    out_.append(' ');
    append(name);
    append("=\"");
    escaped(value, true);
    out_.append('"');
}

void XmlOut::attribute(std::string_view name, std::string_view value) {
    out_.append(' ');
    append(name);
    append("=\"");
    for (const char c : value) {
        // Nothing of the value has been written yet, so one character that needs escaping can
        // still send the whole value through escaped(); otherwise the bytes are copied as they
        // are.
        if (c == '<' || c == '>' || c == '&' || c == '"' || static_cast<unsigned char>(c) < 0x20) {
            escaped(QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size())), true);
            out_.append('"');
            return;
        }
    }
    append(value);
    out_.append('"');
}

void XmlOut::attribute(std::string_view name, long long number) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld", number);
    out_.append(' ');
    append(name);
    append("=\"");
    out_.append(digits, length);
    out_.append('"');
}

void XmlOut::characters(QStringView text) {
    closeStart();
    escaped(text, false);
}

void XmlOut::end() {
    // Closing a pending empty element takes it off the stack, so the rest of end() closes its
    // parent: after start("a") and empty("b"), one end() finishes both.
    if (inEmpty_)
        closeStart();
    if (inStart_) {
        // Without content the element closes itself.
        append("/>");
        open_.pop_back();
        inStart_ = inEmpty_ = false;
        return;
    }
    if (open_.empty())
        return;
    append("</");
    append(open_.back());
    out_.append('>');
    open_.pop_back();
}

void XmlOut::endDocument() {
    while (!open_.empty())
        end();
    out_.append('\n');
}

QByteArray XmlOut::take() {
    // The stack and the flags are left alone, so bytes may be taken in the middle of an element: a
    // pending tag gets its bracket in the next bytes.
    QByteArray taken = std::exchange(out_, {});
    out_.reserve(taken.capacity());
    return taken;
}

void XmlOut::escaped(QStringView text, bool inAttribute) {
    appendXmlEscaped(out_, text, inAttribute);
}

void appendXmlEscaped(QByteArray& out, QStringView text, bool inAttribute) {
    // At most six bytes for a unit ("&quot;"), written in place.
    const qsizetype at = out.size();
    const qsizetype most = at + 6 * text.size();
    // At least doubling keeps many short appends from reallocating each time: with 100 bytes held,
    // capacity 120 and 10 units to add, 160 are needed and 240 reserved.
    if (out.capacity() < most)
        out.reserve(std::max(most, 2 * out.capacity()));
    out.resize(most);
    // Taken only after the resize, which may move the buffer.
    char* p = out.data() + at;
    auto put = [&p](std::string_view s) {
        std::copy(s.begin(), s.end(), p);
        p += s.size();
    };
    const char16_t* u = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            switch (c) {
            case u'<':
                put("&lt;");
                break;
            case u'>':
                put("&gt;");
                break;
            case u'&':
                put("&amp;");
                break;
            case u'"':
                put("&quot;");
                break;
            case u'\t':
                inAttribute ? put("&#9;") : void(*p++ = '\t');
                break;
            case u'\n':
                inAttribute ? put("&#10;") : void(*p++ = '\n');
                break;
            case u'\r':
                inAttribute ? put("&#13;") : void(*p++ = '\r');
                break;
            default:
                // Other control characters fall through without a byte written.
                if (c >= 0x20)
                    *p++ = static_cast<char>(c);
                break;
            }
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A pair makes one character of four bytes; a half alone is left out.
            if (c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600, written as F0 9F 98 80.
                const char32_t code =
                    0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
                ++i;
                *p++ = static_cast<char>(0xF0 | (code >> 18));
                *p++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (code & 0x3F));
            }
        } else if (c < 0xFFFE) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    // Cuts off what the worst-case size left unused.
    out.resize(p - out.data());
}

} // namespace office
