/*
 * Reads text memos out of FPT and DBT files, turning a block number into the bytes stored there.
 * Opening takes the file's size and its header's block size once; a read then multiplies the block
 * by that size, checks the range and parses what it finds as the format demands. Two parsing
 * templates serve both an open file and a byte array in memory, each supplying a readAt(position,
 * count) that may return fewer bytes than asked. Block 0 gives an empty array, a picture or object
 * gives nullopt, and detected damage throws a TableError.
 */
#include "platform/table/memo_file.h"

#include "platform/table/regular_file.h"
#include "platform/table/table_error.h"

#include <QFileInfo>

namespace table {

namespace {

// Each byte is widened before its shift: 0x80 or more shifted by 24 as a plain int would run into
// the sign bit. Bytes 00 00 01 02 give 258.
std::uint32_t be32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

// The header ahead of the first block, whatever the block size.
constexpr std::int64_t kHeaderBytes = 512;
// Kinds of FoxPro memo blocks.
constexpr std::uint32_t kPicture = 0, kText = 1, kObject = 2;

QString fail(const QString& file, const QString& what) {
    return QStringLiteral("Plik memo %1 jest uszkodzony: %2.").arg(file, what);
}

// Reading through a callback lets the file and the fuzz target share one parser.
template <class ReadAt>
int headerBlockSize(MemoFile::Format format, ReadAt&& readAt, const QString& name) {
    QByteArray h = readAt(0, 32);
    if (h.size() < 32)
        throw TableError(fail(name, QStringLiteral("brak nagłówka")));
    const auto* p = reinterpret_cast<const unsigned char*>(h.constData());
    int size = 512;
    // FPT keeps the size high byte first, dBase IV low byte first: 00 40 in the one and 40 00 in
    // the other both mean 64. dBase III has no branch, so its blocks stay at 512.
    if (format == MemoFile::Format::Fpt)
        size = int(p[6]) << 8 | int(p[7]);
    else if (format == MemoFile::Format::DbtIV)
        size = int(p[20]) | int(p[21]) << 8;
    // A size of zero would put every block at offset 0, inside the header, and no memo could be
    // read.
    if (size == 0)
        size = 512;
    return size;
}

template <class ReadAt>
std::optional<QByteArray> readBlock(MemoFile::Format format, int blockSize, std::int64_t fileSize,
                                    std::uint32_t block, ReadAt&& readAt, const QString& name) {
    if (block == 0)
        return QByteArray();
    // Widened to 64 bits so that a large block number times the block size cannot overflow. With
    // 64-byte blocks, block 7 starts at 448 and is refused below; block 8, at 512, is the first
    // allowed.
    std::int64_t start = std::int64_t(block) * blockSize;
    if (start >= fileSize)
        throw TableError(
            fail(name, QStringLiteral("wskaźnik do bloku %1 wychodzi poza plik").arg(block)));
    // No memo starts inside the file's header: such a pointer was made for other blocks than
    // the header gives (a block size written over), and what it reads is no memo.
    if (start < kHeaderBytes)
        throw TableError(fail(name, QStringLiteral("blok %1 przy blokach po %2 B wypada w "
                                                   "nagłówku pliku")
                                        .arg(block)
                                        .arg(blockSize)));
    switch (format) {
    case MemoFile::Format::Fpt: {
        QByteArray h = readAt(start, 8);
        if (h.size() < 8)
            throw TableError(fail(name, QStringLiteral("blok %1 jest obcięty").arg(block)));
        const auto* p = reinterpret_cast<const unsigned char*>(h.constData());
        std::uint32_t type = be32(p);
        std::uint32_t length = be32(p + 4);
        // The length counts only the data after the 8-byte head, and is checked before it is used,
        // so a damaged one cannot ask for gigabytes. A block at 640 with length 5 needs a file of
        // at least 653 bytes.
        if (start + 8 + std::int64_t(length) > fileSize)
            throw TableError(
                fail(name, QStringLiteral("blok %1 sięga poza koniec pliku").arg(block)));
        QByteArray data = readAt(start + 8, length);
        if (data.size() != static_cast<qsizetype>(length))
            throw TableError(fail(name, QStringLiteral("blok %1 jest obcięty").arg(block)));
        // Tested after the range checks, so a truncated picture is an error and not a memo without
        // text.
        if (type == kPicture || type == kObject)
            return std::nullopt;
        if (type != kText)
            throw TableError(
                fail(name, QStringLiteral("blok %1 ma nieznany typ %2").arg(block).arg(type)));
        return data;
    }
    case MemoFile::Format::DbtIV: {
        QByteArray h = readAt(start, 8);
        if (h.size() < 8)
            throw TableError(fail(name, QStringLiteral("blok %1 jest obcięty").arg(block)));
        const auto* p = reinterpret_cast<const unsigned char*>(h.constData());
        if (p[0] == 0xFF && p[1] == 0xFF && p[2] == 0x08 && p[3] == 0x00) {
            std::uint32_t length = std::uint32_t(p[4]) | std::uint32_t(p[5]) << 8 |
                                   std::uint32_t(p[6]) << 16 | std::uint32_t(p[7]) << 24;
            // Here the length includes the 8-byte head: 13 means 5 bytes of text. Below 8, the
            // unsigned length - 8 would wrap to a huge count.
            if (length < 8 || start + std::int64_t(length) > fileSize)
                throw TableError(
                    fail(name, QStringLiteral("blok %1 sięga poza koniec pliku").arg(block)));
            QByteArray data = readAt(start + 8, length - 8);
            if (data.size() != static_cast<qsizetype>(length - 8))
                throw TableError(fail(name, QStringLiteral("blok %1 jest obcięty").arg(block)));
            return data;
        }
        [[fallthrough]]; // a dBase III style block in a dBase IV file
    }
    case MemoFile::Format::DbtIII: {
        // Text runs until the first 0x1A; read block by block so a missing mark stops at EOF.
        QByteArray out;
        std::int64_t pos = start;
        // A dBase IV block without the marker is read again from its first byte, since the 8 bytes
        // tested above are then already text.
        while (pos < fileSize) {
            QByteArray chunk = readAt(pos, 512);
            if (chunk.isEmpty())
                break;
            qsizetype end = chunk.indexOf('\x1A');
            if (end >= 0) {
                out.append(chunk.constData(), end);
                return out;
            }
            out.append(chunk);
            pos += chunk.size();
        }
        return out;
    }
    }
    return std::nullopt;
}

} // namespace

MemoFile::MemoFile(const QString& path, Format format)
    : path_(path), format_(format), file_(std::make_unique<QFile>()) {
    const QString refused =
        openRegularFile(*file_, path, QIODevice::ReadOnly | QIODevice::Unbuffered);
    if (!refused.isEmpty())
        throw TableError(
            QStringLiteral("Nie można otworzyć pliku memo %1: %2.").arg(path, refused));
    size_ = file_->size();
    QString name = QFileInfo(path).fileName();
    blockSize_ = headerBlockSize(
        format_,
        [this](std::int64_t at, std::int64_t n) {
            file_->seek(at);
            return file_->read(n);
        },
        name);
}

std::optional<QByteArray> MemoFile::read(std::uint32_t block) const {
    QString name = QFileInfo(path_).fileName();
    return readBlock(
        format_, blockSize_, size_, block,
        [this](std::int64_t at, std::int64_t n) {
            // Seek and read move the one position of file_, so calls on the same object must not
            // overlap, although the method is const.
            file_->seek(at);
            return file_->read(std::min<std::int64_t>(n, size_ - at));
        },
        name);
}

std::optional<QByteArray> MemoFile::readFrom(const QByteArray& bytes, Format format,
                                             std::uint32_t block, const QString& name) {
    auto readAt = [&bytes](std::int64_t at, std::int64_t n) {
        if (at < 0 || at >= bytes.size())
            return QByteArray();
        return bytes.mid(static_cast<qsizetype>(at),
                         static_cast<qsizetype>(std::min<std::int64_t>(n, bytes.size() - at)));
    };
    int blockSize = headerBlockSize(format, readAt, name);
    return readBlock(format, blockSize, bytes.size(), block, readAt, name);
}

} // namespace table
