/*
 * Cuts the input into blocks, deflates them on several threads and gives the results back in input
 * order as one raw stream. next() drives it all: it draws a block, queues it with the tail of the
 * block before, and returns whatever is at the front of the ready queue. The queue, the size and
 * the checksum are used without a lock, so the collecting callback has to run on the thread that
 * calls next().
 */
#include "platform/office/block_deflate.h"

#include "platform/core/in_order.h"

#include <algorithm>
#include <deque>
#include <new>
#include <thread>
#include <zlib.h>

namespace office {

namespace {

// deflate's window: what a block may refer back to of the one before.
constexpr qsizetype kWindow = 32768;

// hardware_concurrency() may return 0 when the count is unknown, which becomes 1; 16 becomes 8.
std::size_t threads() {
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
}

} // namespace

// `size` and `crc` describe the block before deflating, as crc32_combine() needs them, not the
// bytes held here.
struct BlockDeflate::Deflated {
    QByteArray bytes;
    quint32 crc = 0;
    qint64 size = 0;
};

// The blocks being deflated and those deflated, waiting to be given in order.
class BlockDeflate::Pending {
public:
    // Keeps references to the owner's totals, so the owner must outlive it. crc32_combine()
    // depends on order: results must arrive in input order or the checksum is wrong.
    Pending(qint64& size, quint32& crc)
        : running_(threads(), [this, &size, &crc](Deflated& d) {
              crc = static_cast<quint32>(crc32_combine(crc, d.crc, static_cast<z_off_t>(d.size)));
              size += d.size;
              ready_.push_back(std::move(d.bytes));
          }) {}

    // The last block ends the stream; the others end at a byte boundary (a sync flush), so
    // the next block's can follow.
    void add(QByteArray block, QByteArray dictionary, int level, bool last) {
        running_.add([block = std::move(block), dictionary = std::move(dictionary), level, last] {
            return deflated(block, dictionary, level, last ? Z_FINISH : Z_SYNC_FLUSH);
        });
    }
    void finish() { running_.finish(); }
    std::deque<QByteArray>& ready() { return ready_; }

private:
    // Works only on its arguments and locals, so several calls can run at once.
    static Deflated deflated(const QByteArray& block, const QByteArray& dictionary, int level,
                             int flush) {
        z_stream z{};
        // Negative window bits mean raw deflate, with no zlib header or trailer; 15 bits give the
        // 32768 bytes of kWindow.
        if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::bad_alloc();
        // Frees zlib's state on every way out, including a throw while the output grows.
        struct End {
            z_stream& z;
            ~End() { deflateEnd(&z); }
        } end{z};
        // Must come before the first deflate(). A reader has already unpacked these bytes when it
        // reaches this block, so references into them resolve.
        if (!dictionary.isEmpty())
            deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.constData()),
                                 static_cast<uInt>(dictionary.size()));
        Deflated out;
        out.size = block.size();
        out.crc = static_cast<quint32>(crc32(crc32(0, nullptr, 0),
                                             reinterpret_cast<const Bytef*>(block.constData()),
                                             static_cast<uInt>(block.size())));
        out.bytes.resize(
            static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(block.size()))) + 64);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(block.constData()));
        z.avail_in = static_cast<uInt>(block.size());
        qsizetype written = 0;
        // Finishing is done at Z_STREAM_END, a sync flush once output room is left over. Otherwise
        // the buffer doubles and the pointers are set again, since resizing may move the bytes.
        for (;;) {
            z.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + written);
            z.avail_out = static_cast<uInt>(out.bytes.size() - written);
            const int result = deflate(&z, flush);
            if (result == Z_STREAM_ERROR)
                throw std::bad_alloc();
            written = out.bytes.size() - static_cast<qsizetype>(z.avail_out);
            if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_out != 0 && z.avail_in == 0)
                break;
            out.bytes.resize(out.bytes.size() * 2);
        }
        out.bytes.resize(written);
        return out;
    }

    std::deque<QByteArray> ready_;
    core::InOrder<Deflated> running_; // last: its pieces still running end before ready_ goes
};

// A level outside zlib's range is pulled in: 0 becomes 1, 12 becomes 9.
BlockDeflate::BlockDeflate(int level, Input input)
    : level_(std::clamp(level, 1, 9)), input_(std::move(input)),
      pending_(std::make_unique<Pending>(size_, crc_)) {
    crc_ = static_cast<quint32>(crc32(0, nullptr, 0));
}

// Defined here because Pending must be a complete type when the unique_ptr deletes it.
BlockDeflate::~BlockDeflate() = default;

// Input of exactly two full blocks makes three: drawn_ is set only when an empty piece is seen, so
// the third, empty block carries Z_FINISH. Empty input likewise gives a valid stream of one empty
// block.
QByteArray BlockDeflate::next() {
    std::deque<QByteArray>& ready = pending_->ready();
    while (ready.empty()) {
        if (ended_)
            return {};
        if (drawn_) {
            pending_->finish();
            ended_ = true;
            continue;
        }
        // The last block may be empty: the input ended with the block before.
        QByteArray block = drawBlock();
        // Blocks before the last are full, so the tail of one block is enough for the whole
        // window.
        QByteArray dictionary = std::exchange(dictionary_, block.right(kWindow));
        pending_->add(std::move(block), std::move(dictionary), level_, drawn_);
    }
    QByteArray out = std::move(ready.front());
    ready.pop_front();
    return out;
}

// With 1 MiB blocks, a piece of 2.5 MiB gives 1 MiB, then 1 MiB, then 0.5 MiB that further pieces
// fill up. carried_ is overwritten only after it has been used up, because a leftover that fills
// the block skips the loop.
QByteArray BlockDeflate::drawBlock() {
    // First what is left of a piece longer than a block, then pieces while they fit.
    QByteArray block;
    if (carriedAt_ < carried_.size()) {
        const qsizetype take = std::min(kBlock, carried_.size() - carriedAt_);
        block = carriedAt_ == 0 && take == carried_.size() ? std::exchange(carried_, {})
                                                           : carried_.sliced(carriedAt_, take);
        carriedAt_ += take;
        if (carriedAt_ >= carried_.size()) {
            carried_.clear();
            carriedAt_ = 0;
        }
    }
    while (block.size() < kBlock && !drawn_) {
        QByteArray piece = input_();
        if (piece.isEmpty()) {
            drawn_ = true;
            break;
        }
        const qsizetype room = kBlock - block.size();
        if (piece.size() > room) {
            block += QByteArrayView(piece).first(room);
            carried_ = std::move(piece);
            carriedAt_ = room;
        } else if (block.isEmpty() && piece.size() == room) {
            block = std::move(piece);
        } else {
            // Pieces short of a block are gathered in one allocation.
            if (block.capacity() < kBlock)
                block.reserve(kBlock);
            block += piece;
        }
    }
    return block;
}

} // namespace office
