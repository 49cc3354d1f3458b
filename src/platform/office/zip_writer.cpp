#include "platform/office/zip_writer.h"

#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/zip_error.h"

#include <QFile>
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

// A part read from its pieces as libzip asks for bytes; a job asked to stop stops at the next
// piece. What the pieces throw is kept and thrown again once libzip has given up: it must not
// pass through libzip's frames.
class PieceSource {
public:
    PieceSource(const ZipPackage::Pieces& next, const core::Progress& progress)
        : next_(next), progress_(progress) {
        zip_error_init(&error_);
    }
    ~PieceSource() { zip_error_fini(&error_); }
    PieceSource(const PieceSource&) = delete;
    PieceSource& operator=(const PieceSource&) = delete;

    const std::exception_ptr& fault() const { return fault_; }

    static zip_int64_t call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        return static_cast<PieceSource*>(state)->command(data, length, cmd);
    }

private:
    zip_int64_t command(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
        switch (cmd) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        case ZIP_SOURCE_OPEN:
            piece_.clear();
            at_ = 0;
            ended_ = false;
            return 0;
        case ZIP_SOURCE_READ:
            return read(static_cast<char*>(data), length);
        case ZIP_SOURCE_STAT: {
            // Its size is known only at its end.
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &error_);
            if (!st)
                return -1;
            zip_stat_init(st);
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

    zip_int64_t read(char* out, zip_uint64_t length) {
        zip_uint64_t given = 0;
        while (given < length && !ended_) {
            if (at_ == piece_.size()) {
                try {
                    progress_.check();
                    piece_ = next_();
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
        return static_cast<zip_int64_t>(given);
    }

    ZipPackage::Pieces next_; // a copy: each save starts from the pieces as added
    const core::Progress& progress_;
    QByteArray piece_;
    qsizetype at_ = 0;
    bool ended_ = false;
    zip_error_t error_;
    std::exception_ptr fault_;
};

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

void ZipPackage::save(const QString& path, const core::Progress& progress) const {
    core::TempTarget target(path);
    progress.stage(kPackageStage);
    FileSink sink(target.file());
    std::vector<std::unique_ptr<PieceSource>> pieces;
    auto refuse = [&](const zip_error_t* why) {
        for (const auto& source : pieces)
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
        zip_source_t* source = nullptr;
        if (const auto* bytes = std::get_if<QByteArray>(&part.bytes)) {
            // libzip reads the bytes only at zip_close; parts_ holds them until then.
            source = zip_source_buffer(archive.get(), bytes->constData(),
                                       static_cast<zip_uint64_t>(bytes->size()), 0);
        } else if (const auto* file = std::get_if<FromFile>(&part.bytes)) {
            source =
                zip_source_file(archive.get(), QFile::encodeName(file->path).constData(), 0, -1);
        } else {
            auto& state = pieces.emplace_back(
                std::make_unique<PieceSource>(std::get<Pieces>(part.bytes), progress));
            source = zip_source_function(archive.get(), &PieceSource::call, state.get());
        }
        if (!source)
            throw refuse(zip_get_error(archive.get()));
        const zip_int64_t index = zip_file_add(archive.get(), part.name.toUtf8().constData(),
                                               source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            throw refuse(zip_get_error(archive.get()));
        }
        const bool stored = level_ <= 0;
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                     stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     stored ? 0 : static_cast<zip_uint32_t>(std::min(level_, 9))) <
            0)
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
