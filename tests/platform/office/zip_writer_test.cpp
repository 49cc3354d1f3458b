/*
 * Saves packages with ZipPackage and reads them back, the contents through readZip and the storage
 * method through libzip itself. Parts come from memory, from a file or from a function that is
 * called for piece after piece until it returns an empty one. The later tests save over an
 * existing file and break the save off by a throwing function, a missing part file or a cancelled
 * job. After each of these the old bytes must still be there, with no temporary file beside them.
 */
#include "platform/core/job.h"
#include "platform/core/safe_file.h"
#include "platform/core/user_error.h"
#include "platform/office/zip_reader.h"
#include "platform/office/zip_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <zip.h>

namespace {

// Text that deflates well, varied enough that the levels differ.
QByteArray rowsOfXml(int rows) {
    // The same count gives the same bytes, so a test can build its expected value once and
    // compare. The products stay within int for the counts used here: 60000 * 7919 is about 475
    // million.
    QByteArray out;
    for (int i = 0; i < rows; ++i)
        out += "<w:tr><w:tc><w:p><w:r><w:t>Kowalski " + QByteArray::number(i * 7919 % 100003) +
               "</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>" + QByteArray::number(i * 31 % 977) +
               ",00</w:t></w:r></w:p></w:tc></w:tr>\n";
    return out;
}

// The pieces of `bytes` in lengths that cross any buffer libzip reads with: one byte, odd
// sizes, pieces bigger than a megabyte.
struct Cut {
    QByteArray bytes;
    qsizetype at = 0;
    int turn = 0;
    // Moves on by the size of the piece really cut, not by the length asked for, so the last short
    // piece lands exactly at the end. The next mid() there is empty, which ends the part. The
    // first pieces start at 0, 1, 4094, 74094 and 2171246, then the lengths begin again with one
    // byte.
    QByteArray operator()() {
        static constexpr qsizetype kLengths[] = {1, 4093, 70000, 1 << 21, 17};
        const qsizetype length = kLengths[turn++ % std::size(kLengths)];
        const QByteArray piece = bytes.mid(at, length);
        at += piece.size();
        return piece;
    }
};

struct Stat {
    zip_uint16_t method = 0;
    zip_uint64_t compressed = 0;
};

// How each part is stored, by libzip's own reading.
std::vector<Stat> stats(const QString& path) {
    int error = 0;
    // ZIP_CHECKCONS makes the opening itself fail on an archive whose records disagree, so this
    // also checks the structure. zip_discard closes without writing anything, and unique_ptr does
    // not call it for a null archive.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
        &zip_discard);
    EXPECT_TRUE(archive) << error;
    std::vector<Stat> out;
    // The archive is tested first so that a failed opening gives an empty list instead of passing
    // null to libzip. The caller's check of the size then stops the test.
    for (zip_int64_t i = 0; archive && i < zip_get_num_entries(archive.get(), 0); ++i) {
        zip_stat_t st;
        zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &st);
        out.push_back({st.comp_method, st.comp_size});
    }
    return out;
}

// A file that is missing or cannot be opened reads as empty, so comparing with a non-empty text
// also proves that the file is there.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves only this function, not the test that called it. The file is closed on
// return, so its bytes are on disk before the test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ZipPackage, PartsInMemoryFromAFileAndInPiecesReadBackWholeAtEveryLevel) {
    QTemporaryDir dir;
    const QByteArray big = rowsOfXml(60000); // about 6 MB
    const QByteArray onDisk = rowsOfXml(3000);
    const QString partFile = dir.filePath(QStringLiteral("part.xml"));
    writeFile(partFile, onDisk);

    std::vector<qint64> sizes;
    for (int level : {0, 1, 6, 9}) {
        SCOPED_TRACE(level);
        const QString path = dir.filePath(QStringLiteral("pakiet %1.docx").arg(level));
        office::ZipPackage package;
        package.setCompressionLevel(level);
        package.add(QStringLiteral("[Content_Types].xml"), "<Types/>");
        package.addPieces(QStringLiteral("word/document.xml"), Cut{big});
        package.addFile(QStringLiteral("word/część.xml"), partFile);
        package.add(QStringLiteral("word/empty.xml"), QByteArray());
        package.addPieces(QStringLiteral("word/none.xml"), [] { return QByteArray(); });
        package.save(path);

        const office::ZipParts parts = office::readZip(path);
        ASSERT_EQ(parts.size(), 5u);
        EXPECT_EQ(parts[0],
                  (std::pair{QStringLiteral("[Content_Types].xml"), QByteArray("<Types/>")}));
        EXPECT_EQ(parts[1].first, QStringLiteral("word/document.xml"));
        // Compared inside EXPECT_TRUE so that a failure prints two sizes and not megabytes of XML.
        EXPECT_TRUE(parts[1].second == big) << parts[1].second.size() << " of " << big.size();
        EXPECT_EQ(parts[2], (std::pair{QStringLiteral("word/część.xml"), onDisk}));
        EXPECT_EQ(parts[3], (std::pair{QStringLiteral("word/empty.xml"), QByteArray()}));
        EXPECT_EQ(parts[4], (std::pair{QStringLiteral("word/none.xml"), QByteArray()}));

        const std::vector<Stat> stored = stats(path);
        ASSERT_EQ(stored.size(), 5u);
        EXPECT_EQ(stored[1].method, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
        EXPECT_EQ(stored[2].method, level == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE);
        sizes.push_back(QFileInfo(path).size());
    }
    // Stored, then ever smaller as the level rises.
    EXPECT_GT(sizes[0], big.size());
    EXPECT_LT(sizes[1], big.size() / 4);
    EXPECT_LT(sizes[2], sizes[1]);
    EXPECT_LE(sizes[3], sizes[2]);
}

TEST(ZipPackage, EachSaveDrawsThePiecesAnew) {
    QTemporaryDir dir;
    const QByteArray bytes = rowsOfXml(500);
    office::ZipPackage package;
    package.addPieces(QStringLiteral("a.xml"), [&bytes, done = false]() mutable {
        // A fresh copy of the function each save: `done` starts false every time.
        return std::exchange(done, true) ? QByteArray() : bytes;
    });
    // One package is saved twice. If both saves shared one copy of the function, `done` would
    // still be true at the second and a.xml would come out empty.
    for (const char* name : {"1.docx", "2.docx"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        package.save(path);
        const office::ZipParts parts = office::readZip(path);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_TRUE(parts[0].second == bytes) << name;
    }
}

// A fault while the package is written (pieces that throw, a part's file that is gone) comes
// out of save() as it was thrown; the old file stays and no temporary file is left.
TEST(ZipPackage, AFaultWhileWritingLeavesTheOldFileAndNoTemporary) {
    // A type known only to this test: catching it shows that save() lets the exception through
    // with its own type, not wrapped in another.
    struct Stopped : std::runtime_error {
        Stopped() : std::runtime_error("stopped") {}
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.docx"));
    writeFile(path, "the old document");
    const QByteArray bytes = rowsOfXml(20000);

    // Builds a function that hands out `pieces` pieces and throws on the next call: with 3 the
    // fourth call throws, with 0 the very first. `fault` is taken as auto, so it is thrown as its
    // own type.
    auto throwingAfter = [&](int pieces, auto fault) {
        return [&bytes, pieces, fault, given = 0]() mutable -> QByteArray {
            if (given++ == pieces)
                throw fault;
            return bytes;
        };
    };
    {
        office::ZipPackage package;
        package.add(QStringLiteral("first.xml"), bytes);
        package.addPieces(QStringLiteral("document.xml"), throwingAfter(3, Stopped{}));
        EXPECT_THROW(package.save(path), Stopped);
    }
    {
        office::ZipPackage package;
        package.addPieces(QStringLiteral("document.xml"),
                          throwingAfter(0, UserError(QStringLiteral("Brak pamięci.\t"))));
        // Caught by hand because the message matters too: it must come back unchanged, down to the
        // tab at its end.
        try {
            package.save(path);
            ADD_FAILURE() << "no fault";
        } catch (const UserError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Brak pamięci.\t"));
        }
    }
    {
        // The missing file must be noticed by save() and not by addFile(), which stands outside
        // the try. The message names the package being saved, not the part's file, and the reason
        // after the colon is left open.
        office::ZipPackage package;
        package.add(QStringLiteral("first.xml"), bytes);
        package.addFile(QStringLiteral("gone.xml"), dir.filePath(QStringLiteral("nie ma.xml")));
        try {
            package.save(path);
            ADD_FAILURE() << "no fault";
        } catch (const UserError& e) {
            EXPECT_TRUE(e.message().startsWith(
                QStringLiteral("Nie można zapisać pliku %1: ").arg(QDir::toNativeSeparators(path))))
                << e.message().toStdString();
        }
    }
    // Checked once after all three failed saves, so a trace left by any of them shows. Hidden
    // files are counted because a temporary file may be one.
    EXPECT_EQ(contentsOf(path), QByteArray("the old document"));
    EXPECT_FALSE(core::hasTemporaryFile(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Stopping the job while libzip packs a part ends the packing there: the job ends cancelled,
// the old file stays and no temporary file is left.
TEST(ZipPackage, AJobStoppedWhilePackingLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.docx"));
    writeFile(path, "the old document");
    const QByteArray bytes = rowsOfXml(2000);
    int drawn = 0;
    // The function giving the pieces needs the job, but the job is built later from a function
    // that uses the package. The pointer closes this circle and must be set before run().
    core::Job* running = nullptr;
    office::ZipPackage package;
    package.addPieces(QStringLiteral("word/document.xml"), [&]() -> QByteArray {
        // Asked to stop on the way, as the progress window's Anuluj does from its thread.
        if (++drawn == 5)
            running->cancel();
        // The call that cancels still returns a full piece, so only the cancellation can end the
        // packing early. If it were ignored, the 1000th call would return an empty piece and end
        // the part, and the check on `drawn` would fail instead of the test running forever.
        return drawn < 1000 ? bytes : QByteArray();
    });
    core::Job job([&](const core::Progress& progress) { package.save(path, progress); });
    running = &job;
    job.run();

    EXPECT_EQ(job.outcome(), core::Job::Outcome::Cancelled);
    EXPECT_EQ(job.report().stage, office::kPackageStage);
    EXPECT_LT(drawn, 1000) << "packed to the end";
    EXPECT_EQ(contentsOf(path), QByteArray("the old document"));
    EXPECT_FALSE(core::hasTemporaryFile(path));
}

} // namespace
