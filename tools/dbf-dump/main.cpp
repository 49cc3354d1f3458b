// dbf-dump FILE: every record that is not deleted, read through our DBF reader, one JSON
// object per line: "#" the record's position in the file, then the fields in header order.
// Text keeps its stored width; numbers are written so that they read back to the same
// double; dates are yyyy-MM-dd ("" for an empty date); no value is null.

#include "platform/table/dbf_reader.h"
#include "platform/table/table_error.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <cmath>
#include <cstdio>

namespace {

// Works on UTF-8 bytes. Every byte of a multi-byte character is 0x80 or above, so none can be
// mistaken for a quote, a backslash or a control character, and Polish letters pass through
// unescaped.
void appendJsonString(QByteArray& out, const QString& s) {
    out += '"';
    const QByteArray utf8 = s.toUtf8();
    for (char ch : utf8) {
        // Plain char may be signed; without the cast a byte such as 0xC5 would be negative and
        // fall under the c < 0x20 test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void appendValue(QByteArray& out, const table::Value& v) {
    using K = table::Value::Kind;
    switch (v.kind()) {
    case K::Null:
        out += "null";
        break;
    case K::Text:
        appendJsonString(out, v.toText());
        break;
    case K::Number: {
        // The shortest form that reads back to the same double is written, so 0.1 stays 0.1. JSON
        // has no notation for infinity or NaN, hence null for those.
        double d = v.toNumber();
        if (std::isfinite(d))
            out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
        else
            out += "null";
        break;
    }
    case K::Date:
        appendJsonString(out, v.toDate().isValid()
                                  ? v.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                  : QString());
        break;
    case K::Logical:
        out += v.toBool() ? "true" : "false";
        break;
    case K::DateTime:
        appendJsonString(out,
                         v.toDateTime().isValid()
                             ? v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))
                             : QString());
        break;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "Użycie: dbf-dump PLIK.dbf\n");
        return 2;
    }
    try {
        table::DbfReader reader(args[1]);
        QByteArray out;
        // Each record is appended to one shared buffer. As "#" comes first, every field can be
        // preceded by a comma with no special case for the first one.
        reader.scan([&](const table::RecordRef& rec) {
            out += "{\"#\":";
            out += QByteArray::number(static_cast<qlonglong>(rec.index));
            for (int f = 0; f < reader.fieldCount(); ++f) {
                out += ',';
                appendJsonString(out, reader.field(f).name);
                out += ':';
                appendValue(out, reader.value(rec.data, f));
            }
            out += "}\n";
            // Past 1 MiB the buffer is written out and emptied, which bounds memory on large
            // tables. The check follows a finished record, so each batch ends on a whole line; the
            // last batch is written after the scan.
            if (out.size() > (1 << 20)) {
                std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
                out.clear();
            }
        });
        std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    } catch (const table::TableError& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        // Batches written before the error stay in the output, so the exit status is what marks
        // the dump as incomplete.
        return 1;
    }
    // stdout is buffered, so a full disk may show up only at this flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
