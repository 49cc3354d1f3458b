/*
 * Opens a DBF table, fixes its layout, code page and record count once, and then serves records
 * and field values from them. Bytes come up from readAt through readChunk, which turns a short
 * read into an error, to readRecord and to the scan template in the header. The record bytes then
 * go to value(), which decodes one field. A memo field takes a second step: its block number leads
 * into the memo file, which is opened on the first such read and kept.
 */
#include "platform/table/dbf_reader.h"

#include "platform/table/field_decode.h"
#include "platform/table/file_lookup.h"
#include "platform/table/regular_file.h"
#include "platform/table/table_error.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace table {

DbfReader::DbfReader(const QString& path, const std::optional<CodePage>& page)
    : path_(path), file_(std::make_unique<QFile>()), codePage_(CodePage::windows1250()),
      pageGiven_(page.has_value()), readLock_(std::make_unique<std::mutex>()) {
    // Unbuffered, because readAt goes straight to the descriptor on Unix and callers bring their
    // own buffer.
    const QString refused =
        openRegularFile(*file_, path, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!refused.isEmpty())
        throw TableError(QStringLiteral("Nie można otworzyć tabeli %1: %2.").arg(path, refused));
    std::int64_t size = file_->size();
    QByteArray head = file_->read(32);
    // Twelve bytes are enough to hold the header length, low byte first: 0x61 0x01 gives 353, so
    // 321 more bytes are read. A shorter file, or a length beyond the file's size, goes to
    // parseDbfHeader with just the first bytes.
    if (head.size() >= 12) {
        int headerLength = static_cast<unsigned char>(head[8]) | static_cast<unsigned char>(head[9])
                                                                     << 8;
        if (headerLength > 32 && headerLength <= size)
            head += file_->read(headerLength - 32);
    }
    layout_ = parseDbfHeader(std::string_view(head.constData(), static_cast<size_t>(head.size())),
                             size, fileName());
    codePage_ = page ? *page : CodePage::fromMark(layout_.codePageMark);
    // The division drops an incomplete last record: with 903 bytes after the header and records of
    // 50, 18 are present, even if the header counts 19. It needs a record length above zero from
    // parseDbfHeader.
    std::int64_t present = (size - layout_.headerLength) / layout_.recordLength;
    recordCount_ = std::min<std::int64_t>(layout_.headerRecordCount, present);
}

DbfReader::~DbfReader() = default;
// A move hands over the file, memo and lock pointers, so the source has no open file and must not
// be read from again.
DbfReader::DbfReader(DbfReader&&) noexcept = default;
DbfReader& DbfReader::operator=(DbfReader&&) noexcept = default;

QString DbfReader::fileName() const {
    return QFileInfo(path_).fileName();
}

// The first match wins if two fields have the same name.
int DbfReader::fieldIndex(QStringView name) const {
    for (size_t i = 0; i < layout_.fields.size(); ++i) {
        if (layout_.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int DbfReader::requireField(QStringView name) const {
    int i = fieldIndex(name);
    if (i < 0)
        throw TableError(QStringLiteral("Tabela %1 nie ma pola %2.").arg(fileName(), name));
    return i;
}

std::vector<Column> DbfReader::columns() const {
    std::vector<Column> out;
    out.reserve(layout_.fields.size());
    for (const auto& f : layout_.fields)
        out.push_back(f.column());
    return out;
}

// The range must lie within recordCount_; the callers see to that. The buffer is resized, not
// replaced, so a scan can reuse it from chunk to chunk.
std::int64_t DbfReader::readChunk(std::int64_t first, std::int64_t count,
                                  QByteArray& buffer) const {
    const std::int64_t recLen = layout_.recordLength;
    buffer.resize(static_cast<qsizetype>(count * recLen));
    const std::int64_t got =
        readAt(layout_.headerLength + first * recLen, buffer.data(), buffer.size());
    // The message names the first record that is not whole: starting at 100 with 120 bytes of
    // 50-byte records, two arrived, so it is 100 + 2 + 1 = 103. A failed read can return -1, which
    // counts as 0 here.
    if (got != buffer.size())
        throw TableError(QStringLiteral("Tabela %1 została skrócona w czasie odczytu: brak "
                                        "rekordu %2 z %3 podanych przy otwarciu.")
                             .arg(fileName())
                             .arg(first + std::max<std::int64_t>(got, 0) / recLen + 1)
                             .arg(recordCount_));
    return count;
}

std::int64_t DbfReader::readAt(std::int64_t offset, char* into, std::int64_t size) const {
#ifdef Q_OS_UNIX
    std::int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(file_->handle(), into + done, static_cast<size_t>(size - done),
                                  static_cast<off_t>(offset + done));
        // A signal may interrupt the call before any byte is read; that is no error, so the same
        // place is tried again. The loop also covers reads that return less than asked.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    return done;
#else
    // Seek and read share the file position, so the lock must span both or another thread's seek
    // could slip in between.
    const std::lock_guard lock(*readLock_);
    if (!file_->seek(offset))
        return -1;
    return file_->read(into, size);
#endif
}

void DbfReader::badDeletionMark(std::int64_t index) const {
    throw TableError(QStringLiteral("Tabela %1 jest uszkodzona albo zmieniana w czasie odczytu: "
                                    "rekord %2 z %3 nie zaczyna się znacznikiem usunięcia.")
                         .arg(fileName())
                         .arg(index + 1)
                         .arg(recordCount_));
}

void DbfReader::endMarkInside(std::int64_t index) const {
    throw TableError(QStringLiteral("Tabela %1 jest uszkodzona: znak końca pliku w miejscu "
                                    "rekordu %2 z %3.")
                         .arg(fileName())
                         .arg(index + 1)
                         .arg(recordCount_));
}

bool DbfReader::codePageAssumed() const {
    return !pageGiven_ && layout_.codePageMark != 0 && !CodePage::isKnownMark(layout_.codePageMark);
}

// The buffer is filled even when the answer is false for a deleted record. An end mark in the
// flag's place also gives false here, while a scan throws for it.
bool DbfReader::readRecord(std::int64_t index, QByteArray& buffer) const {
    if (index < 0 || index >= recordCount_)
        return false;
    readChunk(index, 1, buffer);
    if (buffer[0] != ' ' && buffer[0] != '*' && buffer[0] != '\x1A')
        badDeletionMark(index);
    return buffer[0] == ' ';
}

// memo_ is set only after the file has been found and opened, so a call that throws leaves it
// empty and the next one tries again. The complete base name keeps inner dots: a.b.dbf leads to
// a.b.fpt or a.b.dbt.
const MemoFile& DbfReader::memo() const {
    if (!memo_) {
        bool fox = layout_.memoIsFoxPro();
        QFileInfo info(path_);
        QString memoName =
            info.completeBaseName() + (fox ? QStringLiteral(".fpt") : QStringLiteral(".dbt"));
        QString found = findFile(info.absolutePath(), memoName);
        if (found.isEmpty())
            throw TableError(
                QStringLiteral("Brak pliku memo %1 tabeli %2.").arg(memoName, fileName()));
        auto format =
            fox ? MemoFile::Format::Fpt
                : (layout_.fileType == 0x8B || layout_.fileType == 0xCB ? MemoFile::Format::DbtIV
                                                                        : MemoFile::Format::DbtIII);
        memo_ = std::make_unique<MemoFile>(found, format);
    }
    return *memo_;
}

// The record must point at a whole record of this table, and the index must be a valid field
// position; neither is checked.
Value DbfReader::value(const char* record, int index) const {
    const DbfField& f = layout_.fields[static_cast<size_t>(index)];
    if (f.letter == 'M') {
        if (isNullInRecord(layout_, f, record))
            return {};
        const std::optional<std::uint32_t> block = memoBlock(f, record);
        if (!block)
            throw TableError(
                QStringLiteral("Tabela %1 jest uszkodzona: pole %2 wskazuje "
                               "niepoprawny blok pliku memo (\"%3\").")
                    .arg(fileName(), f.name,
                         QString::fromLatin1(raw(record, index).data(), f.length).trimmed()));
        // Block 0 means no text was stored. Returning before memo() lets such a record be read
        // even when the memo file is absent.
        if (*block == 0)
            return Value::text(QString());
        auto bytes = memo().read(*block);
        if (!bytes)
            return {};
        if (f.binary) // stored without code-page translation
            return Value::text(QString::fromLatin1(*bytes));
        return Value::text(codePage_.decode(
            std::string_view(bytes->constData(), static_cast<size_t>(bytes->size()))));
    }
    return decodeField(layout_, f, record, codePage_);
}

} // namespace table
