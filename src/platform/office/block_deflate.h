#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace office {

// One deflate stream (raw, as a zip part holds it) made of a stream of bytes cut into blocks
// that are deflated side by side on several threads, each block with the end of the one
// before as its dictionary, joined in order at byte boundaries: what one stream would hold,
// a little larger, in a fraction of the time.
class BlockDeflate {
public:
    // Gives the next piece of the bytes each call; an empty piece ends them.
    using Input = std::function<QByteArray()>;

    // `level`: zlib's 1 (fastest) to 9 (smallest).
    BlockDeflate(int level, Input input);
    ~BlockDeflate();
    BlockDeflate(const BlockDeflate&) = delete;
    BlockDeflate& operator=(const BlockDeflate&) = delete;

    // The next piece of the deflated stream, in order; empty once it has all been given.
    // What the input or a block's deflating throws comes out here.
    QByteArray next();

    // Once next() has given everything: the size and the CRC-32 of the bytes deflated.
    qint64 size() const { return size_; }
    quint32 crc() const { return crc_; }

    // The bytes a block holds before it is deflated (the last may hold fewer).
    static constexpr qsizetype kBlock = 1 << 20;

private:
    struct Deflated;
    class Pending;

    // The next block of the input, empty at its end.
    QByteArray drawBlock();

    int level_;
    Input input_;
    std::unique_ptr<Pending> pending_;
    QByteArray carried_; // a piece longer than the room left in a block, from carriedAt_
    qsizetype carriedAt_ = 0;
    QByteArray dictionary_; // the end of the last block
    bool drawn_ = false;    // the input has ended
    bool ended_ = false;    // the end of the stream has been given
    qint64 size_ = 0;
    quint32 crc_ = 0;
};

} // namespace office
