/*
 * Splits marked XML into pieces once, then writes them out for each letter with its values filled
 * in. MergeMarks finds a private use character the XML lacks and puts it around a kind and a
 * number. The MergePattern constructor cuts the bytes at that character into fixed bytes and
 * slots, so it has to be given the same marks the XML was written with. write() goes through the
 * pieces in order without changing them, and appendRunContent turns each value into run content.
 */
#include "platform/office/merge_pattern.h"

#include "platform/office/xml_out.h"

#include <stdexcept>

namespace office {

namespace {

constexpr char16_t kFirstMark = 0xE000;
constexpr char16_t kLastMark = 0xF8FF;

// The three UTF-8 bytes of a character of the private use area.
QByteArray utf8Of(char16_t c) {
    // The bit pattern is 1110xxxx 10xxxxxx 10xxxxxx: U+E000 becomes EE 80 80.
    const char bytes[3] = {static_cast<char>(0xE0 | (c >> 12)),
                           static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                           static_cast<char>(0x80 | (c & 0x3F))};
    return QByteArray(bytes, 3);
}

} // namespace

std::optional<MergeMarks> MergeMarks::unusedIn(QByteArrayView xml) {
    for (char16_t c = kFirstMark; c <= kLastMark; ++c)
        if (xml.indexOf(utf8Of(c)) < 0)
            return MergeMarks(c);
    return std::nullopt;
}

QByteArray MergeMarks::utf8() const {
    return utf8Of(character_);
}

QString MergeMarks::mark(char16_t kind, int number) const {
    return QString(QChar(character_)) + QChar(kind) + QString::number(number) + QChar(character_);
}

MergePattern::MergePattern(QByteArrayView marked, const MergeMarks& marks) {
    const QByteArray mark = marks.utf8();
    auto addBytes = [&](QByteArrayView bytes) {
        // Two marks side by side have nothing between them, and no piece is made for that.
        if (bytes.isEmpty())
            return;
        if (!pieces_.empty() && pieces_.back().slot == Slot::Bytes)
            pieces_.back().bytes.append(bytes);
        else
            pieces_.push_back({Slot::Bytes, 0, bytes.toByteArray()});
    };
    qsizetype at = 0;
    while (at < marked.size()) {
        // A byte search cannot hit the middle of another character, because a UTF-8 lead byte
        // never occurs as a continuation byte.
        const qsizetype open = marked.indexOf(mark, at);
        if (open < 0) {
            addBytes(marked.sliced(at));
            break;
        }
        addBytes(marked.sliced(at, open - at));
        const qsizetype inside = open + mark.size();
        const qsizetype close = marked.indexOf(mark, inside);
        // With the two mark characters side by side there would be no kind to read.
        if (close < 0 || close == inside)
            throw std::invalid_argument("a mark without its end");
        const char kind = marked[inside];
        bool ok = false;
        const int number = marked.sliced(inside + 1, close - inside - 1).toByteArray().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("a mark without its number");
        // The letter, between and after marks are refused here as well, so a body has to be cut at
        // them before its parts are made into patterns.
        switch (kind) {
        case 'v':
            pieces_.push_back({Slot::Value, number, {}});
            break;
        case 'r':
            pieces_.push_back({Slot::ValueRun, number, {}});
            break;
        case 'd':
            pieces_.push_back({Slot::Drawing, 0, {}});
            ++drawings_;
            break;
        default:
            throw std::invalid_argument("a mark of an unknown kind");
        }
        at = close + mark.size();
    }
}

void MergePattern::write(QByteArray& out, const std::vector<QString>& values,
                         std::int64_t& drawing) const {
    auto valueOf = [&](int column) {
        return column >= 0 && static_cast<size_t>(column) < values.size()
                   ? QStringView(values[static_cast<size_t>(column)])
                   : QStringView();
    };
    for (const Piece& p : pieces_) {
        switch (p.slot) {
        case Slot::Bytes:
            out.append(p.bytes);
            break;
        case Slot::Value:
            appendRunContent(out, valueOf(p.column));
            break;
        case Slot::ValueRun: {
            // An element with nothing in it is written as an empty one.
            const qsizetype start = out.size();
            out.append("<w:r>");
            const qsizetype content = out.size();
            appendRunContent(out, valueOf(p.column));
            // Nothing was added for a value that is empty or only carriage returns; the start tag
            // is then taken back.
            if (out.size() == content) {
                out.truncate(start);
                out.append("<w:r/>");
            } else {
                out.append("</w:r>");
            }
            break;
        }
        case Slot::Drawing:
            // The counter belongs to the caller, so passing the same variable for the next letter
            // carries the numbering on.
            out.append(QByteArray::number(drawing++));
            break;
        }
    }
}

void appendRunContent(QByteArray& out, QStringView value) {
    bool open = false; // a w:t written up to here
    qsizetype from = 0;
    // Writes the stretch from `from` up to `to`, opening a w:t only when there is text for it, so
    // no empty one appears. The preserve attribute keeps spaces at the ends of the text.
    auto text = [&](qsizetype to) {
        if (to > from) {
            if (!open)
                out.append("<w:t xml:space=\"preserve\">");
            open = true;
            appendXmlEscaped(out, value.mid(from, to - from), false);
        }
    };
    // For a, tab, b, carriage return, line feed, c this writes w:t with a, w:tab, w:t with b,
    // w:br, w:t with c.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c != u'\t' && c != u'\n' && c != u'\r')
            continue;
        text(i);
        from = i + 1;
        if (c == u'\r')
            continue; // left out, the text on both sides of it one
        if (open)
            out.append("</w:t>");
        open = false;
        out.append(c == u'\t' ? "<w:tab/>" : "<w:br/>");
    }
    text(value.size());
    if (open)
        out.append("</w:t>");
}

} // namespace office
