/*
 * Turns the first bytes of a DBF file into a DbfLayout, the offsets and lengths by which records
 * and fields are found. The fixed 32 bytes are checked first, then the 32-byte field descriptors
 * are walked, and then the lengths they add up to are compared with those the header states.
 * Null-flag bits are handed out last, since the flags column may stand behind the fields it
 * serves. An inconsistency ends in a TableError, so the fields of a returned layout lie inside its
 * record length.
 */
#include "platform/table/dbf_layout.h"

#include "platform/table/table_error.h"

#include <cstring>

namespace table {

namespace {

// Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more cannot turn the
// result negative. The bytes 10 27 00 00 (hex) give 10000.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
int le16(const unsigned char* p) {
    return int(p[0]) | int(p[1]) << 8;
}

bool knownFileType(unsigned char t) {
    switch (t) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xCB:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

constexpr int kBacklinkLength = 263;

QString fail(const QString& file, const QString& what) {
    return QStringLiteral("Tabela %1 jest uszkodzona: %2.").arg(file, what);
}

} // namespace

Column DbfField::column() const {
    Column c;
    c.name = name;
    c.type = type();
    c.width = length;
    c.decimals = decimals;
    c.nullable = nullable;
    return c;
}

// 0xF5 is the type DbfWriter::create gives a table that has a memo field but needs nothing of the
// newer format.
bool DbfLayout::memoIsFoxPro() const {
    return isVisualFoxPro() || fileType == 0xF5 || fileType == 0xFB;
}

// `bytes` may hold less than the header; its size is checked against headerLength before a
// descriptor is read, so the walk below stays inside the buffer. fileSize is the size of the whole
// file and bounds the record count.
DbfLayout parseDbfHeader(std::string_view bytes, std::int64_t fileSize, const QString& file) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    if (bytes.size() < 32 || fileSize < 32)
        throw TableError(fail(file, QStringLiteral("plik jest krótszy niż nagłówek")));
    DbfLayout layout;
    layout.fileType = p[0];
    if (!knownFileType(layout.fileType))
        throw TableError(fail(file, QStringLiteral("nieznany typ pliku 0x%1")
                                        .arg(layout.fileType, 2, 16, QLatin1Char('0'))));
    layout.headerRecordCount = le32(p + 4);
    layout.headerLength = le16(p + 8);
    layout.recordLength = le16(p + 10);
    layout.hasMemoFlag = (p[28] & 0x02) != 0;
    layout.codePageMark = p[29];

    // 33 is the fixed part plus one byte for a terminator.
    if (layout.headerLength < 33)
        throw TableError(fail(
            file, QStringLiteral("długość nagłówka %1 jest za mała").arg(layout.headerLength)));
    if (layout.headerLength > fileSize)
        throw TableError(fail(file, QStringLiteral("nagłówek (%1 B) jest dłuższy niż plik (%2 B)")
                                        .arg(layout.headerLength)
                                        .arg(fileSize)));
    if (layout.recordLength < 1)
        throw TableError(fail(file, QStringLiteral("długość rekordu wynosi 0")));
    if (static_cast<std::int64_t>(bytes.size()) < layout.headerLength)
        throw TableError(fail(file, QStringLiteral("nagłówek jest obcięty")));

    // Field descriptors run until the terminator (0x0D), a NUL where a name should start, or
    // the end of the header, whichever comes first: files without a terminator exist.
    int pos = 32;
    // Byte 0 of a record is the deletion flag, so the first field starts at 1.
    int nextOffset = 1;
    bool vfp = layout.isVisualFoxPro();
    int nullableCount = 0;
    struct Pending {
        DbfField field;
        bool system;
    };
    std::vector<Pending> pending;
    // The bound asks for a whole descriptor, so neither p[pos] nor the 32 bytes behind it reach
    // past the header. With one field and a header of 65 bytes the loop takes pos 32 and stops at
    // 64.
    while (pos + 32 <= layout.headerLength && p[pos] != 0x0D && p[pos] != 0x00) {
        const unsigned char* d = p + pos;
        // One byte longer than the 11 copied into it: the last stays NUL, so strlen ends even when
        // a name fills its place.
        char name[12] = {};
        std::memcpy(name, d, 11);
        DbfField f;
        f.name = QString::fromLatin1(name, static_cast<qsizetype>(std::strlen(name)))
                     .trimmed()
                     .toUpper();
        f.letter = static_cast<char>(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        unsigned char flags = d[18];
        if (!isKnownFieldType(f.letter))
            throw TableError(fail(file, QStringLiteral("pole %1 ma nieznany typ '%2'")
                                            .arg(f.name, QString(QChar::fromLatin1(f.letter)))));
        // A length byte of 44 with a decimals byte of 1 means 44 + 256 = 300 characters. The
        // decimals are then cleared, as they were part of the width.
        if (f.letter == 'C' && !vfp && f.decimals > 0 && layout.fileType != 0x8B) {
            // Clipper and FoxPro keep widths over 255 of text fields in the decimals byte.
            f.length += 256 * f.decimals;
            f.decimals = 0;
        }
        if (f.length == 0)
            throw TableError(fail(file, QStringLiteral("pole %1 ma długość 0").arg(f.name)));
        // Numbers whose decimals fill the width would print without their integer part.
        if ((f.letter == 'N' || f.letter == 'F') && f.decimals >= f.length)
            throw TableError(
                fail(file, QStringLiteral("pole %1 ma %2 miejsc po przecinku przy szerokości %3")
                               .arg(f.name)
                               .arg(f.decimals)
                               .arg(f.length)));
        // Offsets are summed from the widths, not taken from the descriptor. Fields of 5, 8 and 10
        // bytes start at 1, 6 and 14, and the record length must then be 24.
        f.offset = nextOffset;
        nextOffset += f.length;
        bool system = vfp && (flags & 0x01) != 0;
        if (vfp) {
            f.nullable = (flags & 0x02) != 0;
            f.binary = (flags & 0x04) != 0;
        }
        // System fields stay in this list because their bytes count toward the record length; they
        // are dropped when the bits are assigned.
        pending.push_back({f, system || f.letter == '0'});
        pos += 32;
    }
    if (pending.empty())
        throw TableError(fail(file, QStringLiteral("brak opisu pól")));
    // The header ends right after the field list's terminator, or 263 bytes later in the
    // newer format (its backlink area); any other length puts the records out of step.
    const bool ended = pos < layout.headerLength;
    // Two fields end at pos 96. A header of 97 bytes leaves 0 after the terminator, one of 360
    // leaves 263, and one of 96 has no terminator and also leaves 0.
    const int rest = layout.headerLength - pos - (ended ? 1 : 0);
    if (rest != 0 && !(ended && rest == kBacklinkLength))
        throw TableError(
            fail(file, QStringLiteral("długość nagłówka %1 nie zgadza się z opisem pól (%2)")
                           .arg(layout.headerLength)
                           .arg(pos + (ended ? 1 : 0))));
    if (nextOffset != layout.recordLength)
        throw TableError(
            fail(file, QStringLiteral("długość rekordu %1 nie zgadza się z polami (%2)")
                           .arg(layout.recordLength)
                           .arg(nextOffset)));

    // Null flag bits: one per nullable field, then one per variable-length field, in order.
    for (auto& item : pending) {
        if (item.system) {
            // Names were turned to upper case above, so this matches the "_NullFlags" that
            // DbfWriter::create writes.
            if (item.field.name == QLatin1String("_NULLFLAGS")) {
                layout.nullFlagsOffset = item.field.offset;
                layout.nullFlagsLength = item.field.length;
            }
            continue;
        }
        // The length bit of a field comes before its own null bit. A nullable V field at the front
        // takes bits 0 and 1, and a nullable C field after it takes bit 2.
        if (item.field.letter == 'V' || item.field.letter == 'Q')
            item.field.varLengthBit = nullableCount++;
        if (item.field.nullable)
            item.field.nullBit = nullableCount++;
        layout.fields.push_back(item.field);
    }
    // Without a flags column there is no place to look a bit up, so the fields lose their bits and
    // count as not nullable.
    if (layout.nullFlagsOffset < 0) {
        for (auto& f : layout.fields) {
            f.nullBit = -1;
            f.varLengthBit = -1;
            f.nullable = false;
        }
    } else if (nullableCount > layout.nullFlagsLength * 8) {
        throw TableError(fail(file, QStringLiteral("pole _NullFlags jest za krótkie")));
    }

    // A writer in the middle of an append may leave one incomplete last record, never more.
    const std::int64_t complete = (fileSize - layout.headerLength) / layout.recordLength;
    // With a 97-byte header, 24-byte records and a file of 338 bytes, 10 records are complete: a
    // stated count of 10 or 11 passes, 12 is refused. A count below 10 passes too.
    if (layout.headerRecordCount > complete + 1)
        throw TableError(fail(file, QStringLiteral("nagłówek podaje %1 rekordów, a plik mieści %2")
                                        .arg(layout.headerRecordCount)
                                        .arg(complete)));
    return layout;
}

} // namespace table
