#pragma once

// Builds DBF and memo files byte by byte, so the reader is tested against files made the way
// other programs make them, not only by our own writer.

#include "platform/table/dbf_reader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace rawdbf {

struct Field {
    std::string name;
    char type;
    int length;
    int decimals = 0;
    unsigned char flags = 0;
};

struct Options {
    unsigned char fileType = 0x03;
    unsigned char codePage = 0xC8;
    bool terminator = true;
    bool eofMark = true;
    bool backlink = false;           // the newer format's 263-byte area
    std::int64_t countOverride = -1; // header count to write instead of the real one
    int recordLengthDelta = 0;       // a wrong record length in the header
    int headerLengthDelta = 0;       // a wrong header length
    bool nulPadNames = true;
};

inline void le16(QByteArray& b, int at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
inline void le32(QByteArray& b, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Records are given as the bytes after the deletion flag; `deleted` marks them with '*'.
struct Record {
    std::string bytes;
    bool deleted = false;
};

inline QByteArray build(const std::vector<Field>& fields, const std::vector<Record>& records,
                        const Options& o = {}) {
    int recordLength = 1;
    for (const auto& f : fields)
        recordLength += f.length;
    int headerLength =
        32 + 32 * int(fields.size()) + (o.terminator ? 1 : 0) + (o.backlink ? 263 : 0);
    QByteArray b(headerLength, '\0');
    b[0] = char(o.fileType);
    b[1] = char(124);
    b[2] = 1;
    b[3] = 1;
    le32(b, 4,
         std::uint32_t(o.countOverride >= 0 ? o.countOverride : std::int64_t(records.size())));
    le16(b, 8, headerLength + o.headerLengthDelta);
    le16(b, 10, recordLength + o.recordLengthDelta);
    b[29] = char(o.codePage);
    int offset = 1;
    for (size_t i = 0; i < fields.size(); ++i) {
        int at = 32 + 32 * int(i);
        for (size_t k = 0; k < 11; ++k)
            b[at + int(k)] =
                k < fields[i].name.size() ? fields[i].name[k] : (o.nulPadNames ? '\0' : ' ');
        b[at + 11] = fields[i].type;
        le32(b, at + 12, std::uint32_t(offset));
        b[at + 16] = char(fields[i].length);
        b[at + 17] = char(fields[i].decimals);
        b[at + 18] = char(fields[i].flags);
        offset += fields[i].length;
    }
    if (o.terminator)
        b[32 + 32 * int(fields.size())] = 0x0D;
    for (const auto& r : records) {
        std::string rec = std::string(1, r.deleted ? '*' : ' ') + r.bytes;
        rec.resize(size_t(recordLength), ' ');
        b.append(rec.data(), qsizetype(rec.size()));
    }
    if (o.eofMark)
        b.append('\x1A');
    return b;
}

// An FPT memo file with 64-byte blocks (or those given); the first block is the first whole one
// after the 512-byte header. Returns the block number of each text.
inline QByteArray buildFpt(const std::vector<std::string>& texts,
                           std::vector<std::uint32_t>& blocks, int blockSize = 64) {
    std::uint32_t next = (512 + std::uint32_t(blockSize) - 1) / std::uint32_t(blockSize);
    QByteArray b(qsizetype(next) * blockSize, '\0');
    for (const auto& t : texts) {
        blocks.push_back(next);
        QByteArray blk(8, '\0');
        std::uint32_t len = std::uint32_t(t.size());
        blk[3] = 1;
        blk[4] = char(len >> 24);
        blk[5] = char(len >> 16);
        blk[6] = char(len >> 8);
        blk[7] = char(len);
        blk.append(t.data(), qsizetype(t.size()));
        while (blk.size() % blockSize)
            blk.append('\0');
        b.append(blk);
        next += std::uint32_t(blk.size() / blockSize);
    }
    b[0] = char(next >> 24);
    b[1] = char(next >> 16);
    b[2] = char(next >> 8);
    b[3] = char(next);
    b[6] = char(blockSize >> 8);
    b[7] = char(blockSize & 0xFF);
    return b;
}

// A dBase III memo file: 512-byte blocks, text ended by 0x1A 0x1A.
inline QByteArray buildDbt3(const std::vector<std::string>& texts,
                            std::vector<std::uint32_t>& blocks) {
    QByteArray b(512, '\0');
    std::uint32_t next = 1;
    for (const auto& t : texts) {
        blocks.push_back(next);
        QByteArray blk(t.data(), qsizetype(t.size()));
        blk.append("\x1A\x1A");
        while (blk.size() % 512)
            blk.append('\0');
        b.append(blk);
        next += std::uint32_t(blk.size() / 512);
    }
    le32(b, 0, next);
    return b;
}

// A dBase IV memo file: blocks begin FF FF 08 00 and a length that counts those 8 bytes.
inline QByteArray buildDbt4(const std::vector<std::string>& texts,
                            std::vector<std::uint32_t>& blocks) {
    const int bs = 512;
    QByteArray b(bs, '\0');
    le16(b, 20, bs);
    std::uint32_t next = 1;
    for (const auto& t : texts) {
        blocks.push_back(next);
        QByteArray blk("\xFF\xFF\x08\x00", 4);
        QByteArray len(4, '\0');
        le32(len, 0, std::uint32_t(t.size() + 8));
        blk.append(len);
        blk.append(t.data(), qsizetype(t.size()));
        while (blk.size() % bs)
            blk.append('\0');
        b.append(blk);
        next += std::uint32_t(blk.size() / bs);
    }
    le32(b, 0, next);
    return b;
}

inline void save(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write fixture");
    f.write(bytes);
}

inline std::string padRight(const std::string& s, size_t n) {
    std::string r = s;
    r.resize(n, ' ');
    return r;
}
inline std::string padLeft(const std::string& s, size_t n) {
    return s.size() >= n ? s : std::string(n - s.size(), ' ') + s;
}
inline std::string le32s(std::uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[size_t(i)] = char((v >> (8 * i)) & 0xFF);
    return s;
}
inline std::string le64s(std::uint64_t v) {
    std::string s(8, '\0');
    for (int i = 0; i < 8; ++i)
        s[size_t(i)] = char((v >> (8 * i)) & 0xFF);
    return s;
}

// Every live record of a table, decoded by our reader.
inline std::vector<std::vector<table::Value>> readAll(const table::DbfReader& r) {
    std::vector<std::vector<table::Value>> rows;
    r.scan([&](const table::RecordRef& rec) {
        std::vector<table::Value> row;
        for (int i = 0; i < r.fieldCount(); ++i)
            row.push_back(r.value(rec.data, i));
        rows.push_back(std::move(row));
    });
    return rows;
}
inline std::vector<std::vector<table::Value>> readAll(const QString& path) {
    return readAll(table::DbfReader(path));
}

} // namespace rawdbf
