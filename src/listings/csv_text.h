#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace table {
class NarrowText;
}

namespace listings::csv {

// The pieces of a listing's CSV fields, shared by the writer of a result's cells and the
// writer of rows straight from their records, so that both give the same bytes.

// Room is made in large steps and the bytes put in place through a cursor, instead of an
// append (and its checks) for each piece of each cell. The output is cut to what was written
// when the sink ends.
class Sink {
public:
    explicit Sink(QByteArray& out) : out_(out), used_(out.size()) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    ~Sink() { out_.resize(used_); }

    // Room for at least n more bytes; advance() says how many were written.
    char* room(qsizetype n) {
        if (used_ + n > out_.size()) {
            // Within the room reserved the text is never moved; past it, it doubles.
            const qsizetype want = used_ + n;
            out_.resize(want <= out_.capacity() ? out_.capacity()
                                                : std::max(want, out_.size() * 2 + 4096));
        }
        return out_.data() + used_;
    }
    void advance(char* end) { used_ = end - out_.data(); }
    void put(char c) { *room(1) = c, ++used_; }
    void put(std::string_view bytes) {
        char* p = room(static_cast<qsizetype>(bytes.size()));
        std::memcpy(p, bytes.data(), bytes.size());
        used_ += static_cast<qsizetype>(bytes.size());
    }

private:
    QByteArray& out_;
    qsizetype used_;
};

// A byte of a narrow page as UTF-8, with what the CSV needs to know of its character.
struct NarrowByte {
    char utf8[3];
    std::uint8_t length;
    bool space;   // trimmed off the end of a text
    bool special; // makes the field quoted
    bool itself;  // written as the byte itself
};
using NarrowBytes = std::array<NarrowByte, 256>;

NarrowBytes narrowBytes(const table::NarrowText& page);
// Marks the bytes written as themselves, for a table made or changed by hand.
void markBytesWrittenAsThemselves(NarrowBytes& bytes);
// Of the standard page work tables keep their text in; built once.
const NarrowBytes& standardBytes();

// A text of narrow bytes without its trailing blanks, quoted when it needs to be.
void putNarrowText(Sink& sink, std::string_view stored, const NarrowBytes& map);
// A number with its column's decimals, as QString::number(v, 'f', decimals) gives it.
void putNumber(Sink& sink, double v, int decimals);
// dd-mm-yyyy; nothing for an invalid date.
void putDate(Sink& sink, QDate d);
// Any other text as UTF-8, quoted when it holds a separator, a quote or a line break.
void putText(Sink& sink, const QString& text);

} // namespace listings::csv
