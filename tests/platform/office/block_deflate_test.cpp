/*
 * Feeds BlockDeflate pieces of many lengths and checks that what it gives back is one whole raw
 * deflate stream. cut turns a byte array into the input function, which signals its end with an
 * empty piece; drained calls next() until that too gives nothing; inflated undoes the result with
 * zlib alone. Sizes follow kBlock, so the data falls on and around the block borders. The other
 * tests look at references across a border and at an exception from the input.
 */
#include "platform/office/block_deflate.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace {

using office::BlockDeflate;
constexpr qsizetype kBlock = BlockDeflate::kBlock;

// The raw deflate stream inflated by zlib on its own; empty with a failure when it is no
// whole stream.
QByteArray inflated(const QByteArray& stream, qsizetype expected) {
    z_stream z{};
    // Minus 15 means raw deflate, without zlib's header and checksum, and a window of 32768 bytes.
    EXPECT_EQ(inflateInit2(&z, -15), Z_OK);
    // One byte more than expected, so a stream that inflates to too much gives a longer result
    // instead of just filling the buffer.
    QByteArray out(expected + 1, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    EXPECT_EQ(result, Z_STREAM_END) << "the stream does not end where it should";
    EXPECT_EQ(z.avail_in, 0u) << "bytes after the stream's end";
    out.resize(static_cast<qsizetype>(z.total_out));
    inflateEnd(&z);
    return out;
}

QByteArray randomBytes(qsizetype n, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray out(n, Qt::Uninitialized);
    for (char& c : out)
        c = static_cast<char>(random.bounded(256));
    return out;
}

QByteArray text(qsizetype n) {
    QByteArray out;
    for (int i = 0; out.size() < n; ++i)
        out += "<w:tc><w:p><w:r><w:t>" + QByteArray::number(i * 7919 % 100003) +
               " Łódź</w:t></w:r></w:p></w:tc>";
    out.truncate(n);
    return out;
}

// All the deflated stream, its pieces as given.
QByteArray drained(BlockDeflate& deflate) {
    QByteArray out;
    for (QByteArray piece = deflate.next(); !piece.isEmpty(); piece = deflate.next())
        out += piece;
    return out;
}

// The bytes in the given lengths, cycled.
BlockDeflate::Input cut(const QByteArray& bytes, std::vector<qsizetype> lengths) {
    // The closure keeps its place between calls. Lengths must be above zero: a zero would give an
    // empty piece, which reads as the end.
    return [bytes, lengths, at = qsizetype(0), turn = size_t(0)]() mutable {
        const QByteArray piece = bytes.mid(at, lengths[turn++ % lengths.size()]);
        at += piece.size();
        return piece;
    };
}

TEST(BlockDeflate, InflatesToTheBytesGivenWithTheirSizeAndCrc) {
    // About two and five sixths blocks, with the random bytes that hardly compress inside the
    // second.
    const QByteArray mixed = text(kBlock * 3 / 2) + randomBytes(kBlock / 3, 7) + text(kBlock);
    struct Case {
        const char* what;
        QByteArray bytes;
        std::vector<qsizetype> lengths;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {1}},
        {"one byte", "x", {1}},
        {"a block exactly, in one piece", text(kBlock), {kBlock}},
        {"a block exactly, then the end", text(kBlock), {kBlock / 2}},
        {"a block and a byte", text(kBlock + 1), {kBlock}},
        {"blocks from small pieces", mixed, {1, 13000, 4093}},
        {"blocks cut from one big piece", mixed, {mixed.size()}},
        {"pieces longer than a block", mixed, {kBlock + 5, 3}},
    };
    for (int level : {1, 6, 9}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", level " << level);
            BlockDeflate deflate(level, cut(c.bytes, c.lengths));
            const QByteArray stream = drained(deflate);
            EXPECT_TRUE(inflated(stream, c.bytes.size()) == c.bytes);
            EXPECT_EQ(deflate.size(), c.bytes.size());
            EXPECT_EQ(deflate.crc(), crc32(0, reinterpret_cast<const Bytef*>(c.bytes.constData()),
                                           static_cast<uInt>(c.bytes.size())));
            EXPECT_TRUE(deflate.next().isEmpty()) << "more after the end";
        }
    }
}

// A block refers back into the one before: a block repeating the end of the last one costs
// next to nothing, as in one stream.
TEST(BlockDeflate, ABlockRefersBackIntoTheBlockBefore) {
    const QByteArray first = randomBytes(kBlock, 3);
    // Each copy repeats what lies 30000 bytes back, inside deflate's window of 32768. The first
    // copy's source is in the block before, so without references across the border those 30000
    // random bytes would be stored again.
    const QByteArray bytes = first + first.right(30000).repeated(8);
    BlockDeflate deflate(6, cut(bytes, {4096}));
    const QByteArray stream = drained(deflate);
    EXPECT_TRUE(inflated(stream, bytes.size()) == bytes);
    // The random block does not shrink; the second is all references.
    EXPECT_LT(stream.size(), kBlock + kBlock / 100);
}

TEST(BlockDeflate, WhatTheInputThrowsComesOutOfNext) {
    const QByteArray block = text(kBlock);
    int given = 0;
    // Three blocks go in before the fourth call throws, and drained lets the exception through.
    BlockDeflate deflate(1, [&]() -> QByteArray {
        if (++given == 4)
            throw std::runtime_error("no more");
        return block;
    });
    EXPECT_THROW(drained(deflate), std::runtime_error);
}

} // namespace
