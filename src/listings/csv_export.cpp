#include "listings/csv_export.h"

#include "platform/table/environment.h"
#include "platform/table/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace listings {

namespace {

// A valid date as dd-mm-yyyy at p, by hand rather than through the general formatter: a listing
// has a date in every row. Years outside four digits go as snprintf's ten characters. Returns
// the end of the text.
char* writeDate(char* p, QDate d) {
    const int y = d.year();
    if (y < 0 || y > 9999) {
        std::snprintf(p, 11, "%02d-%02d-%04d", d.day(), d.month(), y);
        return p + 10;
    }
    const int parts[3] = {d.day(), d.month(), y};
    for (int i = 0; i < 3; ++i) {
        int v = parts[i];
        const int digits = i == 2 ? 4 : 2;
        for (int k = digits - 1; k >= 0; --k, v /= 10)
            p[k] = static_cast<char>('0' + v % 10);
        p += digits;
        if (i < 2)
            *p++ = '-';
    }
    return p;
}

using table::trimEnd;

QString cell(const table::Column& column, const table::Value& v) {
    switch (v.kind()) {
    case table::Value::Kind::Null:
        return {};
    case table::Value::Kind::Text:
        return trimEnd(v.toText());
    case table::Value::Kind::Number:
        return QString::number(v.toNumber(), 'f', column.decimals);
    case table::Value::Kind::Date: {
        const QDate d = v.toDate();
        if (!d.isValid())
            return {};
        char buf[11];
        return QString::fromLatin1(buf, writeDate(buf, d) - buf);
    }
    case table::Value::Kind::Logical:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case table::Value::Kind::DateTime: {
        QDateTime dt = v.toDateTime();
        return dt.isValid() ? table::Environment::formatDate(dt.date()) + QLatin1Char(' ') +
                                  dt.time().toString(QStringLiteral("HH:mm:ss"))
                            : QString();
    }
    }
    return {};
}

// Appends one field as UTF-8, quoted when it holds a separator, a quote or a line break.
void appendField(QByteArray& out, const QString& text) {
    const QByteArray u = text.toUtf8();
    const bool plain = std::none_of(u.begin(), u.end(), [](char c) {
        return c == ';' || c == '"' || c == '\n' || c == '\r';
    }); // one pass over the text, not four
    if (plain) {
        out.append(u);
        return;
    }
    out.append('"');
    for (char c : u) {
        if (c == '"')
            out.append('"');
        out.append(c);
    }
    out.append('"');
}

bool needsQuotes(char c) {
    return c == ';' || c == '"' || c == '\n' || c == '\r';
}

// The output written through a cursor: room is made in large steps and the bytes put in place,
// instead of an append (and its checks) for each piece of each cell.
class Sink {
public:
    explicit Sink(QByteArray& out) : out_(out), used_(out.size()) {}
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    ~Sink() { out_.resize(used_); }

    // Room for at least n more bytes; advance() says how many were written.
    char* room(qsizetype n) {
        if (used_ + n > out_.size())
            out_.resize(std::max(used_ + n, out_.size() * 2 + 4096));
        return out_.data() + used_;
    }
    void advance(char* end) { used_ = end - out_.data(); }
    void put(char c) { *room(1) = c, ++used_; }
    void put(const QByteArray& bytes) {
        char* p = room(bytes.size());
        std::memcpy(p, bytes.constData(), static_cast<size_t>(bytes.size()));
        used_ += bytes.size();
    }

private:
    QByteArray& out_;
    qsizetype used_;
};

// A byte of the narrow page as UTF-8, with what the CSV needs to know of its character.
struct NarrowByte {
    char utf8[3];
    std::uint8_t length;
    bool space;   // trimmed off the end of a text
    bool special; // makes the field quoted
};

std::array<NarrowByte, 256> narrowBytes(const table::NarrowText& page) {
    std::array<NarrowByte, 256> bytes{};
    for (int b = 0; b < 256; ++b) {
        const QChar c(page.character(static_cast<unsigned char>(b)));
        const QByteArray u = QString(c).toUtf8();
        NarrowByte& n = bytes[static_cast<size_t>(b)];
        n.length = static_cast<std::uint8_t>(std::min<qsizetype>(u.size(), 3));
        std::memcpy(n.utf8, u.constData(), n.length);
        n.space = c.isSpace();
        n.special = u.size() == 1 && needsQuotes(u[0]);
    }
    return bytes;
}

const std::array<NarrowByte, 256>& standardBytes() {
    static const std::array<NarrowByte, 256> bytes = narrowBytes(table::NarrowText::standard());
    return bytes;
}

void putNarrowText(Sink& sink, std::string_view stored, const std::array<NarrowByte, 256>& map) {
    size_t n = stored.size();
    while (n > 0 && map[static_cast<unsigned char>(stored[n - 1])].space)
        --n;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    const bool quoted =
        std::any_of(bytes, bytes + n, [&](unsigned char b) { return map[b].special; });
    char* p = sink.room(static_cast<qsizetype>(n) * 3 + 2);
    if (quoted)
        *p++ = '"';
    for (size_t i = 0; i < n; ++i) {
        const NarrowByte& c = map[bytes[i]];
        if (quoted && c.length == 1 && c.utf8[0] == '"')
            *p++ = '"';
        std::memcpy(p, c.utf8, 3); // the slack of 3 a byte allows the whole copy
        p += c.length;
    }
    if (quoted)
        *p++ = '"';
    sink.advance(p);
}

// A stored number with its column's decimals, as QString::number(v, 'f', decimals) gives it:
// both write the exact decimal value rounded at the last digit asked for.
void putNumber(Sink& sink, double v, int decimals) {
    if (!std::isfinite(v)) {
        sink.put(QString::number(v, 'f', decimals).toUtf8());
        return;
    }
    constexpr qsizetype kRoom = 400; // 309 digits before the point, the sign, the decimals
    char* p = sink.room(kRoom + decimals);
    const auto r = std::to_chars(p, p + kRoom + decimals, v, std::chars_format::fixed, decimals);
    sink.advance(r.ptr);
}

void putDate(Sink& sink, QDate d) {
    if (!d.isValid())
        return;
    char* p = sink.room(11);
    sink.advance(writeDate(p, d));
}

void putField(Sink& sink, const QString& text) {
    QByteArray field;
    appendField(field, text);
    sink.put(field);
}

} // namespace

QByteArray listingCsvHeading(const table::WorkTable& szkielet) {
    QByteArray out;
    for (int r = 0; r < szkielet.rowCount(); ++r) {
        if (r > 0)
            out.append(';');
        appendField(out, szkielet.value(r, QStringLiteral("opis")).toText().trimmed());
    }
    out.append('\n');
    return out;
}

void appendListingCsvRows(QByteArray& out, const table::WorkTable& result) {
    // How each column is read is chosen once: its stored bytes, numbers and days go straight
    // to text; a column kept as plain values goes through its values.
    enum class Read { Narrow, Number, Date, Value };
    const int columns = result.columnCount();
    std::vector<Read> reads(static_cast<size_t>(columns), Read::Value);
    for (int c = 0; c < columns; ++c) {
        const table::ColumnStore& store = result.columnStore(c);
        Read& read = reads[static_cast<size_t>(c)];
        if (store.isNarrowText() && &store.narrowText() == &table::NarrowText::standard())
            read = Read::Narrow;
        else if (store.isNumbers())
            read = Read::Number;
        else if (store.isDates())
            read = Read::Date;
    }
    const auto& map = standardBytes();
    Sink sink(out);
    for (int r : result.visibleRows()) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                sink.put(';');
            switch (reads[static_cast<size_t>(c)]) {
            case Read::Narrow:
                putNarrowText(sink, result.textBytes(r, c), map);
                break;
            case Read::Number:
                putNumber(sink, result.number(r, c), result.column(c).decimals);
                break;
            case Read::Date:
                putDate(sink, result.date(r, c));
                break;
            case Read::Value:
                putField(sink, cell(result.column(c), result.value(r, c)));
                break;
            }
        }
        sink.put('\n');
    }
}

QByteArray listingCsv(const table::WorkTable& result, const table::WorkTable& szkielet) {
    QByteArray out = listingCsvHeading(szkielet);
    appendListingCsvRows(out, result);
    return out;
}

} // namespace listings
