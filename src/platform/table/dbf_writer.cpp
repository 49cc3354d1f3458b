/*
 * Creates DBF tables with their memo files, and appends to or changes existing ones. newFiles
 * builds the starting bytes in memory and create puts them on disk; a DbfWriter then opens a table
 * and keeps its layout, record count and memo block size. Values pass through encodeField into a
 * record's bytes, and memo text is written to the memo file on the way so that the record can hold
 * its block number. Changes to an open table go through writeAt, with the header's count written
 * after the records it covers. keepClearOfDamagedMemos has to run before memo text is added, since
 * writeMemo relies on the blocks it notes.
 */
#include "platform/table/dbf_writer.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/table/environment.h"
#include "platform/table/field_decode.h"
#include "platform/table/regular_file.h"
#include "platform/table/table_error.h"

#include <QDate>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <exception>
#include <thread>

namespace table {

namespace {

constexpr int kRowsPerThread = 4000; // records a thread encodes at the least

// Applies to memo files made here; an opened one brings its own block size, kept in
// memoBlockSize_.
constexpr int kMemoBlockSize = 64;
constexpr int kFptHeaderSize = 512;

// Shifts instead of a memory copy keep the byte order the same on any machine: 353 becomes 61 01
// 00 00 here and 00 00 01 61 in putBe32.
void putLe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putBe32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

// Ten characters leave a NUL in the eleven bytes before the type letter in a field descriptor.
// Plain ASCII letters, digits and underscores also make the later upper-casing and Latin-1
// conversion lossless. A digit may not come first: A1 passes, 1A does not.
bool validFieldName(const QString& name) {
    if (name.isEmpty() || name.size() > 10)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        QChar c = name[i];
        bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                  (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_') ||
                  (i > 0 && c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!ok)
            return false;
    }
    return true;
}

// One such column switches the whole file: the type byte, the header length, the width of memo
// fields and the stored field offsets all follow from this answer.
bool needsNewerFormat(const std::vector<Column>& columns) {
    for (const auto& c : columns) {
        if (c.nullable)
            return true;
        switch (c.type) {
        case FieldType::Integer:
        case FieldType::Currency:
        case FieldType::Double:
        case FieldType::DateTime:
            return true;
        default:
            break;
        }
    }
    return false;
}

// Callers of this class expect TableError, so any other UserError is turned into one with the same
// message.
void writeWhole(const QString& path, const QByteArray& bytes) {
    try {
        core::writeFileSafely(path, bytes);
    } catch (const TableError&) {
        throw;
    } catch (const UserError& e) {
        throw TableError(e.message());
    }
}

// Takes the start of the header and fills bytes 1 to 3. The year is kept as its distance from
// 1900, so 2024 is stored as 124. An invalid date stands for today.
void stampDate(char* header, const QDate& stamp) {
    QDate today = stamp.isValid() ? stamp : QDate::currentDate();
    header[1] = static_cast<char>(today.year() - 1900);
    header[2] = static_cast<char>(today.month());
    header[3] = static_cast<char>(today.day());
}

} // namespace

// The memo extension follows the case of the table's: A.DBF gives A.FPT, while a.dbf, a mixed-case
// extension or none at all gives .fpt.
QString DbfWriter::memoPathFor(const QString& path) {
    QFileInfo info(path);
    QString suffix = info.suffix();
    bool upper = !suffix.isEmpty() && suffix == suffix.toUpper();
    return info.path() + QLatin1Char('/') + info.completeBaseName() +
           (upper ? QStringLiteral(".FPT") : QStringLiteral(".fpt"));
}

// Touches no file, so a refused column list leaves the disk as it was. The memo part stays empty
// when no column is a memo, which is how create tells the two cases apart.
DbfWriter::NewFiles DbfWriter::newFiles(const QString& path, const std::vector<Column>& columns,
                                        const CodePage& page, const QDate& stamp) {
    if (columns.empty())
        throw TableError(QStringLiteral("Tabela %1 musi mieć co najmniej jedno pole.").arg(path));
    const bool vfp = needsNewerFormat(columns);
    bool hasMemo = false;
    int nullable = 0;
    for (const auto& c : columns) {
        if (!validFieldName(c.name))
            throw TableError(
                QStringLiteral("Niepoprawna nazwa pola \"%1\" w tabeli %2.").arg(c.name, path));
        hasMemo = hasMemo || c.type == FieldType::Memo;
        nullable += c.nullable ? 1 : 0;
    }
    // One field descriptor as it will be written, including the system field that no column stands
    // for.
    struct Out {
        QString name;
        char letter;
        int length;
        int decimals;
        unsigned char flags;
    };
    std::vector<Out> out;
    // Types with a fixed size ignore the width asked for; the others keep it and must pass the
    // range check below. A memo field holds a four-byte binary block number in the newer format
    // and ten digits in the older one.
    for (const auto& c : columns) {
        int length = c.width;
        switch (c.type) {
        case FieldType::Date:
            length = 8;
            break;
        case FieldType::Logical:
            length = 1;
            break;
        case FieldType::Integer:
            length = 4;
            break;
        case FieldType::Currency:
        case FieldType::Double:
        case FieldType::DateTime:
            length = 8;
            break;
        case FieldType::Memo:
            length = vfp ? 4 : 10;
            break;
        default:
            break;
        }
        if (length < 1 || length > 254)
            throw TableError(QStringLiteral("Pole %1 tabeli %2 ma niepoprawną szerokość %3.")
                                 .arg(c.name, path)
                                 .arg(c.width));
        out.push_back({c.name.toUpper(), typeLetter(c.type), length,
                       isNumericType(c.type) ? c.decimals : 0,
                       static_cast<unsigned char>(c.nullable ? 0x02 : 0)});
    }
    // One bit per nullable column, rounded up to whole bytes: 9 columns need (9 + 7) / 8 = 2.
    // Coming last, it leaves the positions of the user's fields alone.
    if (vfp && nullable > 0)
        out.push_back({QStringLiteral("_NullFlags"), '0', (nullable + 7) / 8, 0, 0x05});

    // Counted after the null flags were added, so that field uses up one of the allowed places
    // too.
    const int fieldCount = static_cast<int>(out.size());
    if (fieldCount > kMaxFields)
        throw TableError(QStringLiteral("Tabela %1 może mieć najwyżej %2 pól, a ma ich mieć %3.")
                             .arg(QFileInfo(path).fileName())
                             .arg(kMaxFields)
                             .arg(fieldCount));
    // Three fields give 32 + 96 + 1 = 129 bytes, or 392 in the newer format, whose extra bytes
    // stay zero.
    const int headerLength = 32 + 32 * fieldCount + 1 + (vfp ? 263 : 0);
    // Starts at 1 for the deletion flag; the field offsets below start at 1 for the same reason.
    int recordLength = 1;
    for (const auto& o : out)
        recordLength += o.length;

    QByteArray header(headerLength, '\0');
    char* h = header.data();
    h[0] = static_cast<char>(vfp ? 0x30 : (hasMemo ? 0xF5 : 0x03));
    stampDate(h, stamp);
    putLe32(h + 4, 0);
    // Low byte first, as the constructors of reader and writer put it together again: 392 is
    // stored as 0x88 0x01.
    h[8] = static_cast<char>(headerLength & 0xFF);
    h[9] = static_cast<char>(headerLength >> 8);
    h[10] = static_cast<char>(recordLength & 0xFF);
    h[11] = static_cast<char>(recordLength >> 8);
    h[28] = static_cast<char>(vfp && hasMemo ? 0x02 : 0x00);
    h[29] = static_cast<char>(page.mark());
    int offset = 1;
    for (int i = 0; i < fieldCount; ++i) {
        char* d = h + 32 + 32 * i;
        QByteArray name = out[static_cast<size_t>(i)].name.toLatin1();
        // No terminator is copied; the header was filled with zeros, so the rest of the name's
        // space already holds them.
        std::memcpy(d, name.constData(), static_cast<size_t>(std::min<qsizetype>(name.size(), 10)));
        d[11] = out[static_cast<size_t>(i)].letter;
        putLe32(d + 12, vfp ? static_cast<std::uint32_t>(offset) : 0);
        d[16] = static_cast<char>(out[static_cast<size_t>(i)].length);
        d[17] = static_cast<char>(out[static_cast<size_t>(i)].decimals);
        d[18] = static_cast<char>(out[static_cast<size_t>(i)].flags);
        offset += out[static_cast<size_t>(i)].length;
    }
    h[32 + 32 * fieldCount] = 0x0D;
    // The end mark directly after the header makes this a table of no records; the first append
    // overwrites it. The append may move the bytes, so h must not be used from here on.
    header.append('\x1A');

    NewFiles files{header, {}};
    if (hasMemo) {
        // The first free block is 512 / 64 = 8, just after the memo header. Unlike the table's
        // numbers, those of the memo file are stored high byte first.
        files.memo = QByteArray(kFptHeaderSize, '\0');
        putBe32(files.memo.data(), kFptHeaderSize / kMemoBlockSize);
        files.memo[6] = static_cast<char>(kMemoBlockSize >> 8);
        files.memo[7] = static_cast<char>(kMemoBlockSize & 0xFF);
    }
    return files;
}

// The memo file is written before the table, so a new table with memo fields does not appear ahead
// of the file they need. Without memo fields, an old memo file at that path is removed, so it
// cannot be taken for this table's.
void DbfWriter::create(const QString& path, const std::vector<Column>& columns,
                       const CodePage& page, const QDate& stamp, const QString& memoPathGiven) {
    const NewFiles files = newFiles(path, columns, page, stamp);
    const QString memoPath = memoPathGiven.isEmpty() ? memoPathFor(path) : memoPathGiven;
    if (!files.memo.isEmpty())
        writeWhole(memoPath, files.memo);
    else
        QFile::remove(memoPath);
    writeWhole(path, files.header);
}

// The file opened is path, while path_ serves messages only. With shownPath, a caller working on a
// copy can have errors name the table the user knows.
DbfWriter::DbfWriter(const QString& path, const QString& memoPath, const QString& shownPath)
    : path_(shownPath.isEmpty() ? path : shownPath), file_(std::make_unique<QFile>()),
      page_(CodePage::windows1250()) {
    const QString refused =
        openRegularFile(*file_, path, QIODevice::ReadWrite | QIODevice::Unbuffered);
    if (!refused.isEmpty())
        throw TableError(
            QStringLiteral("Nie można otworzyć tabeli %1 do zapisu: %2.").arg(path_, refused));
    std::int64_t size = file_->size();
    QByteArray head = file_->read(32);
    if (head.size() >= 12) {
        int hl = static_cast<unsigned char>(head[8]) | static_cast<unsigned char>(head[9]) << 8;
        if (hl > 32 && hl <= size)
            head += file_->read(hl - 32);
    }
    layout_ = parseDbfHeader(std::string_view(head.constData(), static_cast<size_t>(head.size())),
                             size, QFileInfo(path_).fileName());
    page_ = CodePage::fromMark(layout_.codePageMark);
    // Whole records only, as in the reader. New records go in at count_, so the next append
    // overwrites the remains of an incomplete last record.
    count_ = std::min<std::int64_t>(layout_.headerRecordCount,
                                    (size - layout_.headerLength) / layout_.recordLength);
    bool hasMemo = false;
    for (const auto& f : layout_.fields)
        hasMemo = hasMemo || f.letter == 'M';
    if (hasMemo) {
        memo_ = std::make_unique<QFile>();
        // The default name derives from the file really opened, not from the one shown in
        // messages.
        const QString memoRefused =
            openRegularFile(*memo_, memoPath.isEmpty() ? memoPathFor(path) : memoPath,
                            QIODevice::ReadWrite | QIODevice::Unbuffered);
        if (!memoRefused.isEmpty())
            throw TableError(QStringLiteral("Nie można otworzyć pliku memo tabeli %1: %2.")
                                 .arg(path_, memoRefused));
        QByteArray mh = memo_->read(8);
        if (mh.size() < 8)
            throw TableError(QStringLiteral("Plik memo tabeli %1 jest uszkodzony.").arg(path_));
        memoBlockSize_ =
            (static_cast<unsigned char>(mh[6]) << 8) | static_cast<unsigned char>(mh[7]);
        // writeMemo and the damage check divide or multiply by this size, so it must not stay
        // zero.
        if (memoBlockSize_ == 0)
            memoBlockSize_ = 512;
    }
}

DbfWriter::~DbfWriter() = default;

int DbfWriter::fieldIndex(QStringView name) const {
    for (size_t i = 0; i < layout_.fields.size(); ++i) {
        if (layout_.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Seeks, writes and flushes in one step, so a fault surfaces at the write that caused it and not
// at some later one. errno is cleared first, or a value left by an earlier call could be reported;
// EIO stands in when the system gave no reason.
void DbfWriter::writeAt(std::int64_t pos, const char* data, std::int64_t size, QFile& file) {
    errno = 0;
    if (!file.seek(pos) || file.write(data, size) != size || !file.flush())
        throw TableError(core::writeFaultMessage(&file == memo_.get() ? memoPathFor(path_) : path_,
                                                 errno != 0 ? errno : EIO));
}

// Returns the number of the block where the text starts, or 0 for empty text, which
// DbfReader::value reads back as empty. Each text gets new blocks at the end; the blocks of a
// replaced memo are not used again.
std::uint32_t DbfWriter::writeMemo(const QString& text) {
    if (text.isEmpty())
        return 0;
    if (!memo_)
        throw TableError(QStringLiteral("Tabela %1 nie ma pliku memo.").arg(path_));
    QByteArray data = page_.encodeLossy(text);
    memo_->seek(0);
    QByteArray mh = memo_->read(4);
    std::uint32_t next = (std::uint32_t(static_cast<unsigned char>(mh[0])) << 24) |
                         (std::uint32_t(static_cast<unsigned char>(mh[1])) << 16) |
                         (std::uint32_t(static_cast<unsigned char>(mh[2])) << 8) |
                         std::uint32_t(static_cast<unsigned char>(mh[3]));
    // Never trust a next-free pointer that lies inside what the file already holds.
    std::int64_t endBlock = (memo_->size() + memoBlockSize_ - 1) / memoBlockSize_;
    // The end is rounded up to a whole block: a file of 1000 bytes with blocks of 64 gives block
    // 16, which starts at byte 1024.
    if (next < endBlock)
        next = static_cast<std::uint32_t>(endBlock);
    // Eight bytes of block header come before the text, so 100 bytes of text use 108 and take two
    // blocks of 64.
    std::int64_t used = 8 + data.size();
    std::int64_t blocks = (used + memoBlockSize_ - 1) / memoBlockSize_;
    // Some records already point at these blocks, and text written there would show up in them.
    // One pass is enough because the list is sorted: with next at 16, two blocks needed and 17 and
    // 18 taken, next moves to 18 and then to 19.
    for (std::uint32_t taken : pointedPastEnd_) {
        if (taken >= next && taken < next + blocks)
            next = taken + 1;
    }
    QByteArray block(static_cast<qsizetype>(blocks * memoBlockSize_), '\0');
    putBe32(block.data(), 1);
    // The length counts the text's bytes without the zero padding, so a reader knows where the
    // text stops.
    putBe32(block.data() + 4, static_cast<std::uint32_t>(data.size()));
    std::memcpy(block.data() + 8, data.constData(), static_cast<size_t>(data.size()));
    writeAt(std::int64_t(next) * memoBlockSize_, block.constData(), block.size(), *memo_);
    char nh[4];
    putBe32(nh, static_cast<std::uint32_t>(next + blocks));
    // The free pointer moves on only after the text is in place. If this write fails, the next
    // call still steps past the text, since the file has grown.
    writeAt(0, nh, 4, *memo_);
    return next;
}

// Sets a null bit but does not clear one, so the caller must hand over a record whose bit for this
// field is already 0. The field is blanked first; cases that write nothing thereby leave it empty.
void DbfWriter::encodeField(const DbfField& f, const Value& v, char* record) {
    char* p = record + f.offset;
    const auto len = static_cast<size_t>(f.length);
    std::memset(p, ' ', len);
    // Bit 10 is bit 2 of the second flag byte. A null in a field without such a bit goes on to the
    // switch, where numbers, dates and logicals remain blank.
    if (v.isNull() && f.nullBit >= 0 && layout_.nullFlagsOffset >= 0) {
        record[layout_.nullFlagsOffset + f.nullBit / 8] |= static_cast<char>(1 << (f.nullBit % 8));
        // Blanks in a binary block number would read as 0x20202020, a block far away, so null is
        // stored as 0.
        if (f.letter == 'M' && f.length == 4)
            std::memset(p, 0, 4);
        return;
    }
    switch (f.letter) {
    case 'C':
    case 'V': {
        // Text longer than the field is cut to its width, counted in encoded bytes; shorter text
        // keeps the blanks behind it.
        QByteArray bytes = page_.encodeLossy(v.toText());
        std::memcpy(p, bytes.constData(), std::min(len, static_cast<size_t>(bytes.size())));
        break;
    }
    case 'N':
    case 'F': {
        if (v.isNull())
            break;
        double d = v.toNumber();
        if (!std::isfinite(d))
            break;
        QString s = QString::number(d, 'f', f.decimals);
        // Rounding can leave a minus sign on a zero: -0.001 with two decimals prints as -0.00 and
        // is written as 0.00 instead.
        if (s.toDouble() == 0.0)
            s = QString::number(0.0, 'f', f.decimals);
        // A number is refused, not cut, since lost digits would make it another number: 12345.678
        // with two decimals needs 8 characters and does not fit a field of 7.
        if (s.size() > f.length)
            throw TableError(
                QStringLiteral("Wartość %1 nie mieści się w polu %2 (%3 znaków) tabeli %4.")
                    .arg(Environment::formatNumber(d, f.decimals), f.name)
                    .arg(f.length)
                    .arg(QFileInfo(path_).fileName()));
        QByteArray b = s.toLatin1();
        // Numbers stand at the right edge of the field, with the blanks before them.
        std::memcpy(p + len - static_cast<size_t>(b.size()), b.constData(),
                    static_cast<size_t>(b.size()));
        break;
    }
    case 'D': {
        QDate d = v.toDate();
        // The year limits keep the text at exactly the eight characters copied; a date outside
        // them leaves the field blank.
        if (d.isValid() && d.year() > 0 && d.year() < 10000) {
            QByteArray b = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            std::memcpy(p, b.constData(), 8);
        }
        break;
    }
    case 'L':
        if (!v.isNull())
            *p = v.toBool() ? 'T' : 'F';
        break;
    case 'I': {
        // Rounds to the nearest whole number, halves away from zero: 2.5 is stored as 3.
        auto i = static_cast<std::int32_t>(std::llround(v.toNumber()));
        putLe32(p, static_cast<std::uint32_t>(i));
        break;
    }
    case 'Y': {
        // Stored as a whole number of ten-thousandths, so 12.34 becomes 123400.
        auto i = static_cast<std::int64_t>(std::llround(v.toNumber() * 10000.0));
        std::memcpy(p, &i, 8);
        break;
    }
    case 'B': {
        double d = v.toNumber();
        std::memcpy(p, &d, 8);
        break;
    }
    case 'T': {
        // Zeros replace the blanks, which would otherwise read as a day and a time; an invalid
        // date and time stays all zero.
        std::memset(p, 0, 8);
        QDateTime dt = v.toDateTime();
        if (dt.isValid()) {
            // The day goes into the first four bytes as a Julian day number, the time into the
            // next four as milliseconds since midnight: 06:00 is 21600000.
            putLe32(p, static_cast<std::uint32_t>(dt.date().toJulianDay()));
            putLe32(p + 4, static_cast<std::uint32_t>(dt.time().msecsSinceStartOfDay()));
        }
        break;
    }
    case 'M': {
        // The text reaches the memo file before the record that points to it is written, so a
        // fault here leaves no record pointing at text that was not stored.
        std::uint32_t block = writeMemo(v.toText());
        if (f.length == 4) {
            putLe32(p, block);
        } else if (block != 0) {
            // The older format keeps the block number as right-aligned digits; block 0 leaves the
            // field blank.
            QByteArray b = QByteArray::number(block);
            std::memcpy(p + len - static_cast<size_t>(b.size()), b.constData(),
                        static_cast<size_t>(b.size()));
        }
        break;
    }
    default:
        break;
    }
}

QByteArray DbfWriter::encodeRecord(const std::vector<Value>& values) {
    QByteArray rec(layout_.recordLength, ' ');
    encodeRecordInto(values, rec.data());
    return rec;
}

// Blanking the record also sets its flag to not deleted. The null flags need zeros instead,
// because a blank is 0x20 and would mark a field as null. Fields beyond the end of values get an
// empty Value, and surplus values are ignored.
void DbfWriter::encodeRecordInto(const std::vector<Value>& values, char* rec) {
    std::memset(rec, ' ', static_cast<size_t>(layout_.recordLength));
    if (layout_.nullFlagsOffset >= 0)
        std::memset(rec + layout_.nullFlagsOffset, 0, static_cast<size_t>(layout_.nullFlagsLength));
    for (size_t i = 0; i < layout_.fields.size(); ++i)
        encodeField(layout_.fields[i], i < values.size() ? values[i] : Value(), rec);
}

// Writes bytes 1 to 7 in one go: the date of change and the record count. Byte 0, the file type,
// is skipped, which is why h[0] is left unset.
void DbfWriter::writeCount() {
    char h[8];
    stampDate(h, stamp_);
    putLe32(h + 4, static_cast<std::uint32_t>(count_));
    writeAt(1, h + 1, 7, *file_);
}

// The record goes over the old end mark and brings a new one along. The header's count follows in
// a second write, so after a fault between the two the file still reads as the table it was.
// Returns the new record's position.
std::int64_t DbfWriter::append(const std::vector<Value>& values) {
    QByteArray rec = encodeRecord(values);
    rec.append('\x1A');
    writeAt(layout_.headerLength + count_ * layout_.recordLength, rec.constData(), rec.size(),
            *file_);
    ++count_;
    writeCount();
    return count_ - 1;
}

void DbfWriter::appendAll(const std::vector<std::vector<Value>>& rows) {
    if (rows.empty())
        return;
    const auto length = static_cast<size_t>(layout_.recordLength);
    // One byte more than the records need, for the end mark.
    QByteArray all(static_cast<qsizetype>(rows.size() * length + 1), ' ');
    char* out = all.data();
    const bool memo = std::any_of(layout_.fields.begin(), layout_.fields.end(),
                                  [](const DbfField& f) { return f.letter == 'M'; });
    // Without memo fields a record's bytes depend on its values alone: a large table is
    // encoded in stretches of rows side by side. A value that does not fit is reported for
    // the first such row, as one pass would.
    const int count = static_cast<int>(rows.size());
    // Memo fields force a single thread, since writeMemo moves one file's position and free
    // pointer. Otherwise 10000 rows on 8 cores give min(8, 2) = 2 threads. The lower bound of 1
    // covers short lists and a core count reported as 0.
    const int threads =
        memo ? 1
             : std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()),
                                   count / kRowsPerThread),
                          1, 16);
    // One slot per thread, so no lock is needed. Exceptions have to be caught inside the thread,
    // because one that leaves it would end the program.
    std::vector<std::exception_ptr> failures(static_cast<size_t>(threads));
    auto encode = [&](int part) {
        try {
            // Neighbouring parts share their boundary, so no row is missed or done twice: 10001
            // rows in two parts are 0 to 4999 and 5000 to 10000.
            for (int r = count * part / threads; r < count * (part + 1) / threads; ++r)
                encodeRecordInto(rows[static_cast<size_t>(r)],
                                 out + static_cast<size_t>(r) * length);
        } catch (...) {
            failures[static_cast<size_t>(part)] = std::current_exception();
        }
    };
    {
        std::vector<std::thread> others;
        for (int part = 1; part < threads; ++part)
            others.emplace_back(encode, part);
        encode(0);
        for (auto& t : others)
            t.join();
    }
    // Parts are in row order and each stops at its first failure, so the first one found here
    // belongs to the earliest row. Nothing has been written to the table yet, so it stays as it
    // was.
    for (const auto& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    all[all.size() - 1] = '\x1A';
    writeAt(layout_.headerLength + count_ * layout_.recordLength, all.constData(), all.size(),
            *file_);
    count_ += static_cast<std::int64_t>(rows.size());
    writeCount();
}

// Starts from the record as stored, so the null bits of the other fields survive when the flag
// bytes are written back. The deletion flag is not touched.
void DbfWriter::setValue(std::int64_t index, int field, const Value& value) {
    if (index < 0 || index >= count_ || field < 0 ||
        field >= static_cast<int>(layout_.fields.size()))
        throw TableError(QStringLiteral("Tabela %1 nie ma rekordu %2.").arg(path_).arg(index + 1));
    const DbfField& f = layout_.fields[static_cast<size_t>(field)];
    QByteArray rec(layout_.recordLength, ' ');
    file_->seek(layout_.headerLength + index * layout_.recordLength);
    if (file_->read(rec.data(), rec.size()) != rec.size())
        throw TableError(
            QStringLiteral("Nie można odczytać rekordu %1 tabeli %2.").arg(index + 1).arg(path_));
    // encodeField only sets this bit, so without clearing it a field that was null would stay null
    // after getting a value.
    if (f.nullBit >= 0 && layout_.nullFlagsOffset >= 0)
        rec[layout_.nullFlagsOffset + f.nullBit / 8] &= static_cast<char>(~(1 << (f.nullBit % 8)));
    encodeField(f, value, rec.data());
    // One write of the changed bytes: the field, and the null flags when they changed.
    std::int64_t base = layout_.headerLength + index * layout_.recordLength;
    writeAt(base + f.offset, rec.constData() + f.offset, f.length, *file_);
    if (f.nullBit >= 0 && layout_.nullFlagsOffset >= 0)
        writeAt(base + layout_.nullFlagsOffset, rec.constData() + layout_.nullFlagsOffset,
                layout_.nullFlagsLength, *file_);
}

// Checks the memos of records not marked deleted against the memo file's present size. Returns the
// positions of records with a memo that starts inside the file but runs past its end. Blocks that
// start at or beyond the end are noted in pointedPastEnd_ for writeMemo. It must run before memo
// text is added: once the file grows, bytes of new texts would fill the gap and the damage could
// no longer be seen.
std::vector<std::int64_t> DbfWriter::keepClearOfDamagedMemos() {
    std::vector<std::int64_t> cut;
    if (!memo_)
        return cut;
    const std::int64_t size = memo_->size();
    QByteArray rec(layout_.recordLength, '\0');
    for (std::int64_t i = 0; i < count_; ++i) {
        if (!file_->seek(layout_.headerLength + i * layout_.recordLength) ||
            file_->read(rec.data(), rec.size()) != rec.size())
            break;
        if (rec[0] == '*')
            continue; // a deleted record's memos are never read
        bool cutShort = false;
        for (const auto& f : layout_.fields) {
            if (f.letter != 'M')
                continue;
            const std::optional<std::uint32_t> block = memoBlock(f, rec.constData());
            // A block number that cannot be read, or 0, points at no text, so there is nothing to
            // compare.
            if (!block || *block == 0)
                continue;
            const std::int64_t start = std::int64_t(*block) * memoBlockSize_;
            if (start >= size) {
                pointedPastEnd_.push_back(*block);
                continue;
            }
            char head[8];
            const bool whole = memo_->seek(start) && memo_->read(head, 8) == 8;
            const std::uint32_t length =
                whole ? (std::uint32_t(static_cast<unsigned char>(head[4])) << 24) |
                            (std::uint32_t(static_cast<unsigned char>(head[5])) << 16) |
                            (std::uint32_t(static_cast<unsigned char>(head[6])) << 8) |
                            std::uint32_t(static_cast<unsigned char>(head[7]))
                      : 0;
            // The text must end within the file. In a file of 1000 bytes, a memo at 960 with a
            // length of 32 ends exactly at 1000 and is whole; a length of 40 ends at 1008 and is
            // cut. Fewer than eight bytes at the start count as cut too.
            cutShort = cutShort || !whole || start + 8 + std::int64_t(length) > size;
        }
        if (cutShort)
            cut.push_back(i);
    }
    // writeMemo goes through the list once and needs it in ascending order. Repeated numbers do no
    // harm, as the first has already moved the free block past them.
    std::sort(pointedPastEnd_.begin(), pointedPastEnd_.end());
    return cut;
}

// Changes the flag byte alone. The record's data, its memo text and the count stay, so passing
// false brings the record back.
void DbfWriter::markDeleted(std::int64_t index, bool deleted) {
    if (index < 0 || index >= count_)
        throw TableError(QStringLiteral("Tabela %1 nie ma rekordu %2.").arg(path_).arg(index + 1));
    char flag = deleted ? '*' : ' ';
    writeAt(layout_.headerLength + index * layout_.recordLength, &flag, 1, *file_);
}

} // namespace table
