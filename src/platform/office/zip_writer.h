#pragma once

#include "platform/core/job.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <variant>
#include <vector>

namespace office {

inline const QString kPackageStage = QStringLiteral("Pakowanie pliku dokumentu");

// The parts of a zip package (docx), packed by libzip straight into a temporary file beside
// the target and renamed over it once complete. A part is held in memory, read from a file on
// disk or made in pieces while the package is written, so a big part need never be whole in
// memory; parts are deflated on several threads (BlockDeflate). A part made in pieces, its
// size not known before it is written, carries zip64 sizes in its local header, which every
// zip reader of this century reads.
class ZipPackage {
public:
    // Gives the next piece of a part each call, in order; an empty piece ends the part. It is
    // called while save() writes the package; what it throws (a UserError, a cancelled job)
    // comes out of save(), the target untouched.
    using Pieces = std::function<QByteArray()>;

    static constexpr int kDefaultLevel = 6;

    // The level the parts are deflated at: 1 (fastest) to 9 (smallest); 0 stores them as
    // they are. Applies to every part, whenever added. The default, zlib's own, is the last
    // level before the time grows steeply for little gain: on a listing's document 3 % of
    // its size where level 1 leaves 4 % and 9 takes four times as long for 2.8 %.
    void setCompressionLevel(int level) { level_ = level; }
    int compressionLevel() const { return level_; }

    void add(const QString& name, QByteArray bytes);
    // A part whose bytes are those of the file `path`, read by save(); the file must be there
    // until then.
    void addFile(const QString& name, const QString& path);
    // A part made by `next` while save() writes it; each save() draws the pieces from a fresh
    // copy of `next` as it was added.
    void addPieces(const QString& name, Pieces next);

    // Throws UserError naming the file when it cannot be written (or a file part read).
    // Packing is a stage of `progress` (`stage`); when it is asked to stop, packing ends
    // there and `path` is left as it was (core::JobCancelled).
    void save(const QString& path, const core::Progress& progress = {},
              const QString& stage = kPackageStage) const;

private:
    struct FromFile {
        QString path;
    };
    struct Part {
        QString name;
        std::variant<QByteArray, FromFile, Pieces> bytes;
    };

    std::vector<Part> parts_;
    int level_ = kDefaultLevel;
};

} // namespace office
