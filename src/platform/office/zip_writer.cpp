#include "platform/office/zip_writer.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/block_deflate.h"
#include "platform/office/zip_error.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>
#include <zip.h>

namespace office {

namespace {

// libzip writes the archive through this source into the temporary file: libzip writing to a
// file by name would write a temporary file of its own and rename it, out of reach of the
// safe writing of the file. A new archive is only ever written, never read.
class FileSink {
public:
    explicit FileSink(QFile& file) : file_(file) { zip_error_init(&error_); }
    ~FileSink() { zip_error_fini(&error_); }
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    // The errno of the first write that failed (0: none).
    int fault() const { return fault_; }

    static zip_int64_t call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        return static_cast<FileSink*>(state)->command(data, length, cmd);
    }

private:
    zip_int64_t fail(int zipCode, int code) {
        if (fault_ == 0 && code != 0)
            fault_ = code;
        zip_error_set(&error_, zipCode, code);
        return -1;
    }

    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT: {
            // There, and empty: ZIP_TRUNCATE makes a new archive of it.
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = 0;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_BEGIN_WRITE:
        case ZIP_SOURCE_REMOVE:
            if (!file_.resize(0) || !file_.seek(0))
                return fail(ZIP_ER_WRITE, errno != 0 ? errno : EIO);
            return 0;
        case ZIP_SOURCE_WRITE: {
            errno = 0;
            const qint64 written =
                file_.write(static_cast<const char*>(data), static_cast<qint64>(length));
            if (written != static_cast<qint64>(length))
                return fail(ZIP_ER_WRITE, errno != 0 ? errno : EIO);
            return written;
        }
        case ZIP_SOURCE_SEEK_WRITE: {
            const zip_int64_t at = zip_source_seek_compute_offset(
                static_cast<zip_uint64_t>(file_.pos()), static_cast<zip_uint64_t>(file_.size()),
                data, length, &error_);
            if (at < 0)
                return -1;
            if (!file_.seek(at))
                return fail(ZIP_ER_SEEK, errno != 0 ? errno : EIO);
            return 0;
        }
        case ZIP_SOURCE_TELL_WRITE:
            return file_.pos();
        // Read as the empty file it stands for until written.
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_COMMIT_WRITE:
        case ZIP_SOURCE_ROLLBACK_WRITE:
        case ZIP_SOURCE_FREE:
            return 0;
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    QFile& file_;
    zip_error_t error_;
    int fault_ = 0;
};

// A part read from its pieces as libzip asks for bytes: as they are when stored, else
// deflated here on several threads (libzip takes them as deflated and only copies them).
// A job asked to stop stops at the next piece. What the pieces throw is kept and thrown
// again once libzip has given up: it must not pass through libzip's frames.
class PartSource {
public:
    // `size`: the part's size when known before it is read (-1: not known).
    PartSource(ZipPackage::Pieces input, qint64 size, const core::Progress& progress, int level)
        : input_(std::move(input)), size_(size), progress_(progress), level_(level) {
        zip_error_init(&error_);
    }
    ~PartSource() { zip_error_fini(&error_); }
    PartSource(const PartSource&) = delete;
    PartSource& operator=(const PartSource&) = delete;

    const std::exception_ptr& fault() const { return fault_; }

    static zip_int64_t call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        return static_cast<PartSource*>(state)->command(data, length, cmd);
    }

private:
    bool deflating() const { return level_ > 0; }

    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        case ZIP_SOURCE_OPEN:
            open();
            return 0;
        case ZIP_SOURCE_READ:
            return read(static_cast<char*>(data), length);
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!st)
                return -1;
            stat(*st);
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        default:
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    void open() {
        piece_.clear();
        at_ = 0;
        ended_ = false;
        given_ = 0;
        // A copy: each save starts from the pieces as added.
        next_ = [input = input_, &progress = progress_]() mutable {
            progress.check();
            return input();
        };
        if (deflating())
            deflate_ = std::make_unique<BlockDeflate>(level_, next_);
    }

    // Sizes and checksum are known once the part has been read to its end; a stored part's
    // libzip counts itself.
    void stat(zip_stat_t& st) const {
        zip_stat_init(&st);
        // A size known at the start spares the part a header for large sizes.
        if (size_ >= 0) {
            st.valid |= ZIP_STAT_SIZE;
            st.size = static_cast<zip_uint64_t>(size_);
        }
        if (!deflating())
            return;
        st.valid |= ZIP_STAT_COMP_METHOD;
        st.comp_method = ZIP_CM_DEFLATE;
        if (ended_ && deflate_) {
            st.valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
            st.size = static_cast<zip_uint64_t>(deflate_->size());
            st.comp_size = given_;
            st.crc = deflate_->crc();
        }
    }

    zip_int64_t read(char* out, zip_uint64_t length) {
        zip_uint64_t given = 0;
        while (given < length && !ended_) {
            if (at_ == piece_.size()) {
                try {
                    piece_ = deflate_ ? deflate_->next() : next_();
                } catch (...) {
                    fault_ = std::current_exception();
                    zip_error_set(&error_, ZIP_ER_READ, 0);
                    return -1;
                }
                at_ = 0;
                ended_ = piece_.isEmpty();
                continue;
            }
            const auto take = std::min<zip_uint64_t>(
                length - given, static_cast<zip_uint64_t>(piece_.size() - at_));
            std::memcpy(out + given, piece_.constData() + at_, take);
            given += take;
            at_ += static_cast<qsizetype>(take);
        }
        given_ += given;
        return static_cast<zip_int64_t>(given);
    }

    const ZipPackage::Pieces input_;
    const qint64 size_;
    const core::Progress& progress_;
    const int level_;
    ZipPackage::Pieces next_;
    std::unique_ptr<BlockDeflate> deflate_;
    QByteArray piece_;
    qsizetype at_ = 0;
    bool ended_ = false;
    zip_uint64_t given_ = 0;
    zip_error_t error_;
    std::exception_ptr fault_;
};

// The bytes of a part held in memory, as one piece.
ZipPackage::Pieces piecesOf(const QByteArray& bytes) {
    return [bytes, given = false]() mutable {
        return std::exchange(given, true) ? QByteArray() : bytes;
    };
}

// The bytes of a file, a block at a time; a file that cannot be read is a fault of the
// package being written.
ZipPackage::Pieces piecesOfFile(const QString& file, const QString& target) {
    return [file, target, opened = std::shared_ptr<QFile>()]() mutable {
        if (!opened) {
            opened = std::make_shared<QFile>(file);
            errno = 0;
            if (!opened->open(QIODevice::ReadOnly))
                throw UserError(core::writeFaultMessage(target, errno != 0 ? errno : EIO));
        }
        errno = 0;
        QByteArray block = opened->read(BlockDeflate::kBlock);
        if (block.isEmpty() && opened->error() != QFileDevice::NoError)
            throw UserError(core::writeFaultMessage(target, errno != 0 ? errno : EIO));
        return block;
    };
}

struct ArchiveDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

} // namespace

void ZipPackage::add(const QString& name, QByteArray bytes) {
    parts_.push_back({name, std::move(bytes)});
}

void ZipPackage::addFile(const QString& name, const QString& path) {
    parts_.push_back({name, FromFile{path}});
}

void ZipPackage::addPieces(const QString& name, Pieces next) {
    parts_.push_back({name, std::move(next)});
}

void ZipPackage::save(const QString& path, const core::Progress& progress,
                      const QString& stage) const {
    core::TempTarget target(path);
    progress.stage(stage);
    FileSink sink(target.file());
    std::vector<std::unique_ptr<PartSource>> sources;
    auto refuse = [&](const zip_error_t* why) {
        for (const auto& source : sources)
            if (source->fault())
                std::rethrow_exception(source->fault());
        if (const int fault = core::writeFault(sink.fault(), path); fault != 0)
            return UserError(core::writeFaultMessage(path, fault));
        return UserError(core::cannotWriteMessage(path, zipErrorText(why)));
    };

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* output = zip_source_function_create(&FileSink::call, &sink, &error);
    zip_t* opened = output ? zip_open_from_source(output, ZIP_TRUNCATE, &error) : nullptr;
    if (!opened) {
        const UserError fault = refuse(&error);
        if (output)
            zip_source_free(output);
        zip_error_fini(&error);
        throw fault;
    }
    zip_error_fini(&error);
    std::unique_ptr<zip_t, ArchiveDiscard> archive(opened);

    for (const Part& part : parts_) {
        Pieces input;
        qint64 size = -1;
        if (const auto* bytes = std::get_if<QByteArray>(&part.bytes)) {
            input = piecesOf(*bytes);
            size = bytes->size();
        } else if (const auto* file = std::get_if<FromFile>(&part.bytes)) {
            input = piecesOfFile(file->path, path);
            if (const QFileInfo info(file->path); info.isFile())
                size = info.size();
        } else {
            input = std::get<Pieces>(part.bytes);
        }
        auto& state = sources.emplace_back(std::make_unique<PartSource>(
            std::move(input), size, progress, std::clamp(level_, 0, 9)));
        zip_source_t* source = zip_source_function(archive.get(), &PartSource::call, state.get());
        if (!source)
            throw refuse(zip_get_error(archive.get()));
        const zip_int64_t index = zip_file_add(archive.get(), part.name.toUtf8().constData(),
                                               source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw refuse(zip_get_error(archive.get()));
        }
        // Stored parts are stored; the others come deflated already.
        if (level_ <= 0 && zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                                    ZIP_CM_STORE, 0) < 0)
            throw refuse(zip_get_error(archive.get()));
    }
    // libzip asks between its blocks whether to go on.
    zip_register_cancel_callback_with_state(
        archive.get(),
        [](zip_t*, void* state) {
            return static_cast<const core::Progress*>(state)->cancelled() ? 1 : 0;
        },
        nullptr, const_cast<core::Progress*>(&progress));
    if (zip_close(archive.get()) != 0) {
        if (progress.cancelled())
            throw core::JobCancelled();
        throw refuse(zip_get_error(archive.get()));
    }
    archive.release(); // closed, and freed by zip_close
    progress.check();
    target.commit();
}

} // namespace office
